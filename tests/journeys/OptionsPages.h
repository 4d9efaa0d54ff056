// OptionsPages: a person's click on a page of the options dialog's page list.
#pragma once

class COptionsMainDlg;

namespace journey {

struct JourneyProgram;

// A click in the middle of the page list's row of the page (0 General ... 5 Synchronization).
void ClickOptionsPage(JourneyProgram& program, COptionsMainDlg& dialog, int page);

} // namespace journey
