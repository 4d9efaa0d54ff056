// CFindReplaceDialogEx: the framework's find and replace dialog that opens where the user left it the
// last time ("Window"/"FR": the stored placement, taken only while its rectangle lies on a monitor)
// and keeps its place when it closes, unless the session is ending abnormally.
#pragma once

#include "framework/CFindReplaceDialog.h"
#include "ui/common/LibraryExport.h"

class QRVN_UICOMMON_EXPORT CFindReplaceDialogEx : public CFindReplaceDialog {
public:
    BOOL OnInitDialog() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void RestorePlacement();
    void SavePlacement();
};
