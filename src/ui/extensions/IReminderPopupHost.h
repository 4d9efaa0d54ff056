// IReminderPopupHost: what the reminder pop-up of the notification area needs of the application: its
// state (a main window, reminders switched on, the database connected), today's reminders, and the
// colours of categories and folders. The hidden application frame implements it.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"
#include "ui/extensions/LibraryExport.h"

#include <vector>

// One of today's reminders as the pop-up lists it.
struct QRVN_UIEXTENSIONS_EXPORT ReminderPopupItem {
    int kind = 3;              // item kind (3 event)
    const void* item = nullptr; // the reminder's item: the key for removal
    UINT folder = 0;
    int category = 0;          // the item's first category
    COleDateTime time;         // when the reminder is due
    CString subject;
};

// The colours of a row: fill, frame and text.
struct QRVN_UIEXTENSIONS_EXPORT ReminderRowColors {
    COLORREF fill = 0;
    COLORREF frame = 0;
    COLORREF text = 0;
};

class QRVN_UIEXTENSIONS_EXPORT IReminderPopupHost {
public:
    virtual ~IReminderPopupHost() = default;
    virtual bool HasMainFrame() const = 0;
    virtual bool AreRemindersOn() const = 0;
    virtual bool IsConnected() const = 0;
    virtual std::vector<ReminderPopupItem> GetTodaysReminders() const = 0;
    // The category's own colours; false when it has none.
    virtual bool GetCategoryColors(int category, ReminderRowColors& colors) const = 0;
    // The folder's colours; false unless both its background and its text colour are set.
    virtual bool GetFolderColors(UINT folder, ReminderRowColors& colors) const = 0;
};
