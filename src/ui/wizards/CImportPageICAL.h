// CImportPageICAL: the iCalendar page of the import wizard (30899): the file, the two reading choices
// (reminders, ages of yearly events; both reach the run) and the calendar the events go to. Finish
// checks the file and the destination, stores them and the remembered path ("ics").
#pragma once

#include "ui/wizards/CImportTargetPage.h"

class QRVN_UIWIZARDS_EXPORT CImportPageICAL : public CImportTargetPage {
public:
    static constexpr int kImportReminders = 1814;
    static constexpr int kCalculateAge = 1815;

    explicit CImportPageICAL(CImportSheet& sheet);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;

protected:
    bool OnButton(int id) override;
};
