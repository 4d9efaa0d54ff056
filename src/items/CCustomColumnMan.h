// CCustomColumnMan: the definitions of the user-defined contact fields (further phone numbers,
// e-mail, web and messenger addresses, postal addresses, each with a name the user chose), not
// their values, which the contacts hold. Every field gets a 32-bit field id: the plain CRC-32 of the
// UTF-16LE key "CUSTOM:CONTACT:<group>:TEXT:<NAME IN UPPER CASE>", so names that differ only in
// case are one field, and ids stay the same in every database. Definitions live in three lists,
// always searched in this order: the predefined ones and the user-defined ones of the database
// (FIELDDESC rows), then those created since the last write. The application keeps one manager for
// the open database; import threads work on a copy.
// Writing goes through ICustomFieldStore (the database manager) so that this model stays free of
// the database layer.
#pragma once

#include "items/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"
#include "items/ItemFlags.h"
#include "platform/base/PlatformTypes.h"

#include <memory>
#include <vector>

class IFieldDescWriter;
class ICustomFieldStore;

// FGROUP: what a user-defined field holds.
namespace customfieldgroup {
constexpr int kPhone = 0;
constexpr int kEmail = 1;
constexpr int kWeb = 2;
constexpr int kInstantMessaging = 3;
constexpr int kAddress = 4;
} // namespace customfieldgroup

class QRVN_ITEMS_EXPORT CCustomColumnMan {
public:
    // One definition (a FIELDDESC row).
    class CCustomColumn {
    public:
        int m_changed = 0;                          // 1: must be written
        UINT m_fieldId = 0;                         // FID
        int m_objectKind = itemkind::kContact;      // OBJ
        int m_group = customfieldgroup::kPhone;     // FGROUP
        int m_fieldType = kTextFieldType;           // FTYPE
        int m_inUse = 1;                            // VAL: 0 hidden, 1 shown and offered
        CString m_name;                             // NAME, as the user typed it
    };
    // An entry of a field menu: a field id and its display name.
    struct SELECTOR_MENU_INFO {
        UINT fieldId = 0;
        CString name;
    };
    // The three lists.
    enum class ColumnList { Predefined, Stored, New };

    static constexpr int kTextFieldType = 1;
    // RenameField's new id when the name belonged to a hidden field that is now shown again.
    static constexpr UINT kShownAgainId = 0xFFFFFFFF;

    CCustomColumnMan() = default;
    CCustomColumnMan(const CCustomColumnMan& other) { *this = other; }
    // A deep copy of all three lists; nothing for itself.
    CCustomColumnMan& operator=(const CCustomColumnMan& other);
    ~CCustomColumnMan();

    // Deletes every definition of the three lists.
    void RemoveAll();
    // One FIELDDESC row while loading: appended unchanged to the predefined list when system is
    // set, else to the stored list.
    void AddLoadedColumn(UINT fieldId, int objectKind, int group, int fieldType, int inUse, bool system,
                         const CString& name);

    // "CUSTOM:CONTACT:<group word>:TEXT:<NAME>"; a group outside 0..4 gives the word "UNKNOWN".
    static CString BuildFieldKey(int group, const CString& name);
    // The field id of a group and name: plain CRC-32 over the key's UTF-16LE bytes.
    static UINT MakeColumnId(int group, const CString& name);

    // Appends a new definition (changed, kind 4, type 1, in use) to the new list and returns 1; an
    // id that is taken (IsBuiltInFieldId) is refused with a log entry and gives 0.
    BOOL AddNewColumn(UINT fieldId, int group, const CString& name);
    // The field id of the group's field of that name (case ignored) in any list; markUsed shows a
    // hidden one again. Not found: with create, a new definition's id. 0 for an empty name, when
    // nothing is found and create is off, and when the new definition was refused.
    UINT GetOrCreateColumnId(int group, const CString& name, bool markUsed, bool create);

    // The name of the first definition with the id; in display form a name of the new list is in
    // title case ("AIM" and "MSN" stay). Empty for an unknown id.
    CString GetFieldName(UINT fieldId, bool displayForm) const;
    // The definition with the id in the stored list, or null.
    CCustomColumn* FindColumn(UINT fieldId) const;
    // The in-use value of the first definition with the id; for an unknown id whether it is one of
    // the program's own fields.
    int IsFieldInUse(UINT fieldId) const;
    // Taken ids: the program's named contact fields, the six reserved ones, and every id of the
    // stored and new lists.
    bool IsBuiltInFieldId(UINT fieldId) const;
    // Empties the list and appends the id of every stored contact definition in use.
    void GetUsedUserFieldIds(CUIntArray& ids) const;
    // Empties the list and fills it with the group's fields in use: the predefined ones first (names
    // as stored) unless userDefinedOnly, then the stored and new ones in title case ("AIM" and "MSN"
    // stay).
    void GetFieldNamesOfType(int group, CArray<SELECTOR_MENU_INFO>& fields, bool userDefinedOnly) const;
    // A field name made of an imported 8-bit text (UTF-8): lower case with a capital first letter.
    static CString NormalizeImportedName(const char* text);

    // Writes the changed and the new definitions in the writer's (the caller's) transaction, then
    // unmarks them and moves the new ones to the stored list. Returns the number of new ones. A
    // failing write throws and leaves every definition as it was.
    int SaveChanged(IFieldDescWriter& writer);
    // SaveChanged in a transaction of its own; 0 or the failure's code (logged by the store). The
    // definitions change only after the commit.
    HRESULT SaveCustomFields(ICustomFieldStore& store);
    // Renames a stored field; the new name gives it a new id (newId). Names of other fields are
    // refused with a message to the user (newId 0); the name of a hidden field of the group offers
    // to show that field again (newId kShownAgainId on Yes). Returns 0 or a database failure's code;
    // on failure nothing changes in memory.
    HRESULT RenameField(HWND owner, ICustomFieldStore& store, UINT fieldId, const CString& newName, UINT& newId);
    // Deletes a stored field from the database; when the database still needs it (answer 1) it is
    // only hidden, else removed from the list. 1 when the stored list had the field, 0 when not, or a
    // database failure's code.
    HRESULT DeleteField(ICustomFieldStore& store, UINT fieldId);

    int GetCount(ColumnList list) const { return int(List(list).size()); }
    // Null outside the range.
    const CCustomColumn* GetAt(ColumnList list, int index) const;

private:
    using Columns = std::vector<std::unique_ptr<CCustomColumn>>;

    Columns& List(ColumnList list) { return m_lists[int(list)]; }
    const Columns& List(ColumnList list) const { return m_lists[int(list)]; }
    // The first definition with the id in the three lists (and its list), or null.
    CCustomColumn* FindAny(UINT fieldId, ColumnList* list = nullptr) const;
    // Writes what SaveChanged writes, without touching the definitions.
    void WriteChanged(IFieldDescWriter& writer) const;
    // Unmarks what WriteChanged wrote and moves the new definitions to the stored list; returns
    // their number.
    int MarkSaved();
    // Shows the hidden definition again under the name and writes it; the definition is restored when
    // the write fails.
    HRESULT ShowHiddenField(ICustomFieldStore& store, CCustomColumn& hidden, const CString& name);

    Columns m_lists[3];
};

// Orders menu entries by name without regard to case, equal names by id: -1 or 1, never 0.
QRVN_ITEMS_EXPORT int CompareFieldNames(const CCustomColumnMan::SELECTOR_MENU_INFO& first,
                      const CCustomColumnMan::SELECTOR_MENU_INFO& second);
