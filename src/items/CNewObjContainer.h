// CNewObjContainer: makes a new, empty item of a kind and holds it until someone takes it (Detach);
// whatever it still holds it deletes. The creators start from a kind, a section of the main window,
// a table row, another item, or one occurrence of a calendar table, and take over what identifies
// the item there, so that an editor or a save can go on from the new object (the creator from a table
// row is the views' NewObjFromRow). When an item cannot be
// allocated the container stays empty: callers test GetObj.
#pragma once

#include "items/LibraryExport.h"
#include "platform/dates/COleDateTime.h"
#include "platform/dates/Clock.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class CBaseObj;
class CContactObj;
class CEventObj;
class CNoteObj;
class CTaskObj;

// One item occurrence as a calendar table holds it.
struct QRVN_ITEMS_EXPORT CCalendarOccurrenceRecord {
    int kind = 0;
    int uid = 0;
    int folderUid = 0;
    UINT categoryUid = 0;
    FILETIME modified{};
    DWORD flags = 0;               // calendaroccurrenceflag bits
    COleDateTime start;
    COleDateTimeSpan duration;
    COleDateTime completed;        // tasks
    CString location;
    CString name;
    CString notes;                 // plain text
};

// Flags of a calendar occurrence record.
namespace calendaroccurrenceflag {
constexpr DWORD kTaskCompleted = 0x00000008;
constexpr DWORD kReminder = 0x00008000;
constexpr DWORD kLocked = 0x00010000;
constexpr DWORD kPrivate = 0x00020000;
constexpr DWORD kSharedWithAll = 0x00040000;
constexpr DWORD kSharedWithSeveral = 0x00080000;
constexpr DWORD kHasAttachments = 0x00200000;
constexpr DWORD kOwner = 0x00400000;
constexpr DWORD kAccess = 0x00800000;
} // namespace calendaroccurrenceflag

// The sections of the main window.
namespace mainsection {
constexpr int kCalendar = 0;
constexpr int kContacts = 1;
constexpr int kNotes = 2;
constexpr int kTasks = 3;
} // namespace mainsection

class QRVN_ITEMS_EXPORT CNewObjContainer {
public:
    CNewObjContainer() = default;
    // An empty event (3), contact (4), note (5) or task (6); nothing for any other kind.
    explicit CNewObjContainer(int kind);
    // An empty item of the same kind with the other's uid, folder, GUID, created and modified times
    // and current user.
    explicit CNewObjContainer(const CBaseObj& item);
    // The item of one occurrence of a calendar table (see CNewObjContainer.cpp).
    explicit CNewObjContainer(const CCalendarOccurrenceRecord& record);
    CNewObjContainer(const CNewObjContainer&) = delete;
    CNewObjContainer& operator=(const CNewObjContainer&) = delete;
    virtual ~CNewObjContainer();

    // A new item for a section of the main window: 0 an event, 2 a note, 3 a task, any other a
    // contact. Whatever the container held is deleted.
    void CreateForSection(int section);

    // Gives up the item; the caller owns it. Null when the container is empty.
    CBaseObj* Detach();
    // The held item, or null.
    CBaseObj* GetObj() const;
    // The held item when it is of that kind, else null.
    CContactObj* GetContact() const;
    CEventObj* GetEvent() const;
    CNoteObj* GetNote() const;
    CTaskObj* GetTask() const;

    // Delete the held item and hold a new empty one of the kind; null when it cannot be allocated.
    // NewItem takes any kind (3..6) and the uid; null for another kind.
    CBaseObj* NewItem(int kind, int uid);
    CContactObj* NewContact();
    CEventObj* NewEvent();
    CNoteObj* NewNote();
    CTaskObj* NewTask();

private:
    // Holds a new empty item of the kind (the uid given); false for other kinds and when memory runs
    // out.
    bool Create(int kind, int uid = 0);
    void Reset(CBaseObj* item);
    void FillFromOccurrence(const CCalendarOccurrenceRecord& record);

    CBaseObj* m_item = nullptr;
};
