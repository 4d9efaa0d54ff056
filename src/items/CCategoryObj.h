// CCategoryObj: one category of the database's master list: a named, coloured label with a display
// order of its own for each item kind, the kinds it may label, and the reminder sound of its items.
// Records are copied field by field; the category manager (CCategoryMan) owns them.
#pragma once

#include "items/LibraryExport.h"
#include "platform/dates/Clock.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"



namespace categoryflag {
constexpr DWORD kColor = 0x0001;       // F_CC
constexpr DWORD kShowDefault = 0x0004; // F_SDN
constexpr DWORD kOwner = 0x0020;       // FLAG_OWNER: the connection's user owns the category
constexpr DWORD kHidden = 0x0100;      // F_HIDDEN: not offered in lists
constexpr DWORD kHiddenTwin = 0x0200;  // F_HIDDEN, set together with kHidden
constexpr DWORD kDefault = 0x0400;     // F_DEFAULT
constexpr DWORD kForContacts = 0x1000; // F_CONTACT
constexpr DWORD kForEvents = 0x2000;   // F_EVENT
constexpr DWORD kForNotes = 0x4000;    // F_NOTE
constexpr DWORD kForTasks = 0x8000;    // F_TASK
} // namespace categoryflag

constexpr COLORREF kNoCategoryColor = 0xFF000000;

class QRVN_ITEMS_EXPORT CCategoryObj {
public:
    // Uid, orders, time and flags 0, no colours, empty texts, a sound pause of 30 seconds.
    CCategoryObj() = default;
    CCategoryObj(const CCategoryObj&) = default;
    CCategoryObj& operator=(const CCategoryObj&) = default;
    virtual ~CCategoryObj();

    // Every field (numbers, colours, name, sound settings and sound file).
    void Copy(const CCategoryObj& other) { *this = other; }

    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    // Whether the category may label items of the kind (3, 4, 5, 6); false for other kinds.
    bool IsForKind(int kind) const;
    // The display order for the kind (3, 4, 5, 6); -1 for other kinds.
    int GetOrder(int kind) const;
    // Stores the order for the kind and returns 1; 0 (nothing changed) for other kinds.
    BOOL SetOrder(int kind, int order);
    bool IsHidden() const { return (m_flags & categoryflag::kHidden) != 0; }

    UINT m_uid = 0;
    int m_orderContact = 0;             // ORDN_CONTACT
    int m_orderEvent = 0;               // ORDN_EVENT
    int m_orderNote = 0;                // ORDN_NOTE
    int m_orderTask = 0;                // ORDN_TASK
    FILETIME m_modified{};              // DT_MODIFIED, local time
    DWORD m_flags = 0;
    COLORREF m_darkBackground = kNoCategoryColor; // the background at two thirds of its lightness
    COLORREF m_background = kNoCategoryColor;     // COLOR_BKGR
    COLORREF m_text = kNoCategoryColor;           // COLOR_TEXT
    COLORREF m_lightShade = 0;          // shades of the background for borders and gradients
    COLORREF m_darkShade = 0;
    CString m_name;                     // SZ_CATEGORY (at most 63 characters in the database)
    WORD m_soundFlags = 0;              // SOUND_FLAGS
    BYTE m_soundPauseMinutes = 0;       // SOUND_PAUSE / 60
    BYTE m_soundPauseSeconds = 30;      // SOUND_PAUSE % 60
    CString m_soundFile;                // kept in the profile under the category's name
};

// The record's uid, or 0 for no record.
inline UINT GetIdOrZero(const CCategoryObj* category) { return category ? category->m_uid : 0; }
