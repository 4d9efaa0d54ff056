// CPickerSheet: a top-level window with the themed value pickers an event editor uses (start time
// with shifts allowed, reminder period, date, categories, the calendar folder over a small folder tree
// of its own) in the flat manager's theme. The gallery shows it;
// the journeys drive it display-less and read what its owner heard.
#pragma once

#include "framework/CWnd.h"
#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "ui/controls/CCustomComboBoxCategoriesCtrl.h"
#include "ui/controls/CCustomComboBoxFoldersCtrl.h"
#include "ui/controls/CCustomComboBoxPeriodCtrl.h"
#include "ui/controls/CCustomComboBoxTimeCtrl.h"
#include "ui/controls/CCustomDateTimeCtrl.h"

#include <vector>

class CVLMFCVisualManagerFlat;

class CPickerSheet : public CWnd {
public:
    struct TimeChange {
        int kind;
        int minutes;
    };

    // At the screen position (device pixels), shown at once; makes the flat visual manager when none
    // is active.
    CPickerSheet(int dpi, POINT origin);
    ~CPickerSheet() override;

    CCustomComboBoxTimeCtrl m_time;
    CCustomComboBoxPeriodCtrl m_reminder;
    CCustomDateTimeCtrl m_date;
    CCategoryMan m_categoryList; // a few categories of events, with and without colours
    CCustomComboBoxCategoriesCtrl m_categories;
    // Personal Folders > Calendar > Work > Projects > Launch, and Calendar > Holidays; Notes.
    CDbTreeFolderStorage m_folderTree;
    FILETIME m_folderStamp{1, 0};
    CCustomComboBoxFoldersCtrl m_folder;
    int m_categoryChanges = 0;
    int m_folderChoices = 0;
    std::vector<TimeChange> m_timeChanges;
    int m_reminderChanges = 0;
    int m_dateCommits = 0;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CVLMFCVisualManagerFlat* m_manager = nullptr;
    bool m_ownsManager = false;
    HFONT m_font = nullptr;
};
