/*
 * Keeps the definitions of user-defined contact fields in memory and carries changes to them to a
 * store. Loaded rows fill the predefined and stored lists; a lookup by name that finds nothing can
 * append a definition to the new list, under an id computed from its group and name. Saving has
 * two steps: everything pending is written, and only then are the marks cleared and the new
 * definitions moved to the stored list. Replacing or deleting a single row asks the store first
 * and touches memory only once that has succeeded.
 */
#include "items/CCustomColumnMan.h"

#include "core/log/CLogMan.h"
#include "core/text/CStringTable.h"
#include "core/crypto/Crc32.h"
#include "items/FieldIds.h"
#include "items/ICustomFieldStore.h"
#include "core/windowing/MessageBoxes.h"
#include "platform/window/MessageBoxPresenter.h"
#include "core/paths/PathHelpers.h"
#include "core/text/StringConversions.h"

namespace {

constexpr UINT kIdsPredefinedFieldExists = 59700;
constexpr UINT kIdsCustomFieldExists = 59701;
constexpr UINT kIdsShowHiddenCustomField = 59702;

// The word becomes part of the key that is hashed into the field id, so changing one would give
// every field of that group a different id from the one already saved.
const char16_t* GroupWord(int group)
{
    switch (group) {
    case customfieldgroup::kPhone: return u"PHONE";
    case customfieldgroup::kEmail: return u"EMAIL";
    case customfieldgroup::kWeb: return u"WEB";
    case customfieldgroup::kInstantMessaging: return u"IM";
    case customfieldgroup::kAddress: return u"ADDRESS";
    default: return u"UNKNOWN";
    }
}

// Messenger names are acronyms that title case would spoil.
bool KeepsItsCase(const CString& name)
{
    return name == u"AIM" || name == u"MSN";
}

// The store answers 0 or the code of what failed; the database engine's status codes are positive,
// so FAILED would take them for success.
bool StoreFailed(HRESULT hr)
{
    return hr != S_OK;
}

CString DisplayName(const CString& name)
{
    return KeepsItsCase(name) ? name : ChangeTextCase(name);
}

} // namespace

CCustomColumnMan& CCustomColumnMan::operator=(const CCustomColumnMan& other)
{
    // Without this test, assigning an object to itself would empty the source before it could be
    // copied.
    if (&other == this)
        return *this;
    // Frees the old definitions, so pointers obtained earlier from FindColumn or GetAt on this
    // object are invalid afterwards.
    RemoveAll();
    for (int i = 0; i < 3; ++i)
        for (const auto& column : other.m_lists[i])
            m_lists[i].push_back(std::make_unique<CCustomColumn>(*column));
    return *this;
}

CCustomColumnMan::~CCustomColumnMan()
{
    RemoveAll();
}

void CCustomColumnMan::RemoveAll()
{
    for (Columns& list : m_lists)
        list.clear();
}

void CCustomColumnMan::AddLoadedColumn(UINT fieldId, int objectKind, int group, int fieldType, int inUse,
                                       bool system, const CString& name)
{
    auto column = std::make_unique<CCustomColumn>();
    // The row matches the database at this point, so the next save skips it until something
    // changes it.
    column->m_changed = 0;
    column->m_fieldId = fieldId;
    column->m_objectKind = objectKind;
    column->m_group = group;
    column->m_fieldType = fieldType;
    column->m_inUse = inUse;
    column->m_name = name;
    List(system ? ColumnList::Predefined : ColumnList::Stored).push_back(std::move(column));
}

CString CCustomColumnMan::BuildFieldKey(int group, const CString& name)
{
    // Upper case is applied to a copy, for the key alone. Group 1 with "Work" or "work" gives
    // "CUSTOM:CONTACT:EMAIL:TEXT:WORK" both times, and so the same id.
    CString upper = name;
    upper.MakeUpper();
    CString key;
    key.Format(u"CUSTOM:%s:%s:%s:%s", u"CONTACT", GroupWord(group), u"TEXT", upper.GetString());
    return key;
}

UINT CCustomColumnMan::MakeColumnId(int group, const CString& name)
{
    return CalcCrc32W(BuildFieldKey(group, name).GetString());
}

const CCustomColumnMan::CCustomColumn* CCustomColumnMan::GetAt(ColumnList list, int index) const
{
    const Columns& columns = List(list);
    return index >= 0 && index < int(columns.size()) ? columns[size_t(index)].get() : nullptr;
}

// Searches in the order of the enum, and the first match wins. The list argument is written only
// on a match, so callers must test the returned pointer before they read it.
CCustomColumnMan::CCustomColumn* CCustomColumnMan::FindAny(UINT fieldId, ColumnList* list) const
{
    for (int i = 0; i < 3; ++i) {
        for (const auto& column : m_lists[i]) {
            if (column->m_fieldId == fieldId) {
                if (list)
                    *list = ColumnList(i);
                return column.get();
            }
        }
    }
    return nullptr;
}

bool CCustomColumnMan::IsBuiltInFieldId(UINT fieldId) const
{
    // The program's named contact texts, and the ids it keeps for itself without a column.
    if (IsPredefinedHashedFieldId(fieldId) || IsReservedFieldId(fieldId))
        return true;
    // Hidden definitions count as well: m_inUse is not looked at, so a field keeps its id taken
    // while it is hidden.
    for (const Columns* columns : {&List(ColumnList::Stored), &List(ColumnList::New)})
        for (const auto& column : *columns)
            if (column->m_fieldId == fieldId)
                return true;
    return false;
}

BOOL CCustomColumnMan::AddNewColumn(UINT fieldId, int group, const CString& name)
{
    if (IsBuiltInFieldId(fieldId)) {
        CString text;
        // Logs the refused id, the wanted name and the name of the definition that already has the
        // id, which is empty when no list holds one.
        text.Format(u"%d %s %s", int(fieldId), name.GetString(), GetFieldName(fieldId, false).GetString());
        QLOG_LINE(text, 3);
        return FALSE;
    }
    auto column = std::make_unique<CCustomColumn>();
    column->m_changed = 1;
    column->m_fieldId = fieldId;
    column->m_objectKind = itemkind::kContact;
    column->m_group = group;
    column->m_fieldType = kTextFieldType;
    column->m_inUse = 1;
    column->m_name = name;
    List(ColumnList::New).push_back(std::move(column));
    return TRUE;
}

UINT CCustomColumnMan::GetOrCreateColumnId(int group, const CString& name, bool markUsed, bool create)
{
    if (name.IsEmpty())
        return 0;
    for (int i = 0; i < 3; ++i) {
        for (const auto& column : m_lists[i]) {
            // The group is part of the match, so a phone field and an e-mail field may share a
            // name and still be two fields with two ids.
            if (column->m_objectKind != itemkind::kContact || column->m_group != group ||
                column->m_fieldType != kTextFieldType || column->m_name.CompareNoCase(name) != 0)
                continue;
            // A field already in use is left alone, so a plain lookup does not cause a write at
            // the next save.
            if (markUsed && !column->m_inUse) {
                column->m_inUse = 1;
                column->m_changed = 1;
                // Takes over the caller's spelling, which can differ from the old one only in
                // case, so the id still fits the name. Predefined names stay as loaded.
                if (ColumnList(i) != ColumnList::Predefined)
                    column->m_name = name;
            }
            // A hidden field's id is returned even without markUsed; RenameField relies on this to
            // find hidden fields.
            return column->m_fieldId;
        }
    }
    if (!create)
        return 0;
    const UINT id = MakeColumnId(group, name);
    // A refused id belongs to another field: handing it out would file the value under that field.
    return AddNewColumn(id, group, name) ? id : 0;
}

CString CCustomColumnMan::GetFieldName(UINT fieldId, bool displayForm) const
{
    ColumnList list;
    const CCustomColumn* column = FindAny(fieldId, &list);
    if (!column)
        return CString();
    if (displayForm && list == ColumnList::New)
        return DisplayName(column->m_name);
    return column->m_name;
}

CCustomColumnMan::CCustomColumn* CCustomColumnMan::FindColumn(UINT fieldId) const
{
    for (const auto& column : List(ColumnList::Stored))
        if (column->m_fieldId == fieldId)
            return column.get();
    return nullptr;
}

int CCustomColumnMan::IsFieldInUse(UINT fieldId) const
{
    // A hidden definition answers 0 here; the fallback is reached only when none of the lists has
    // the id.
    if (const CCustomColumn* column = FindAny(fieldId))
        return column->m_inUse;
    return IsPredefinedFieldId(fieldId) ? 1 : 0;
}

void CCustomColumnMan::GetUsedUserFieldIds(CUIntArray& ids) const
{
    ids.RemoveAll();
    for (const auto& column : List(ColumnList::Stored))
        if (column->m_objectKind == itemkind::kContact && column->m_inUse)
            ids.Add(column->m_fieldId);
}

void CCustomColumnMan::GetFieldNamesOfType(int group, CArray<SELECTOR_MENU_INFO>& fields, bool userDefinedOnly) const
{
    fields.RemoveAll();
    if (!userDefinedOnly)
        for (const auto& column : List(ColumnList::Predefined))
            if (column->m_group == group && column->m_inUse)
                fields.Add({column->m_fieldId, column->m_name});
    for (ColumnList list : {ColumnList::Stored, ColumnList::New})
        for (const auto& column : List(list))
            if (column->m_group == group && column->m_inUse)
                fields.Add({column->m_fieldId, DisplayName(column->m_name)});
}

CString CCustomColumnMan::NormalizeImportedName(const char* text)
{
    CString name = AnsiToWide(text ? text : "");
    // Lowers the whole text before raising the first character: "wORK pHONE" becomes "Work phone".
    // Null and empty input both end in an empty name.
    name.MakeLower();
    if (name.IsEmpty())
        return name;
    // The first character may be a surrogate pair.
    const int firstLength = (name.GetLength() > 1 && name[0] >= 0xD800 && name[0] <= 0xDBFF) ? 2 : 1;
    CString first = name.Left(firstLength);
    first.MakeUpper();
    return first + name.Mid(firstLength);
}

void CCustomColumnMan::WriteChanged(IFieldDescWriter& writer) const
{
    for (ColumnList list : {ColumnList::Predefined, ColumnList::Stored})
        for (const auto& column : List(list))
            if (column->m_changed)
                writer.WriteFieldDesc(*column);
    // New definitions have no row yet, so they are written whatever their mark says.
    for (const auto& column : List(ColumnList::New))
        writer.WriteFieldDesc(*column);
}

// Call this only after WriteChanged has succeeded: clearing the marks earlier would make the next
// save skip changes that never reached the database.
int CCustomColumnMan::MarkSaved()
{
    for (ColumnList list : {ColumnList::Predefined, ColumnList::Stored})
        for (const auto& column : List(list))
            column->m_changed = 0;
    Columns& added = List(ColumnList::New);
    Columns& stored = List(ColumnList::Stored);
    // Taken before the list is cleared, since the size is 0 afterwards.
    const int count = int(added.size());
    for (auto& column : added) {
        column->m_changed = 0;
        // Only ownership moves, not the object, so pointers to the definition stay valid. The slot
        // left behind is null, and the lookups dereference every slot, so the list must be cleared
        // below.
        stored.push_back(std::move(column));
    }
    added.clear();
    return count;
}

int CCustomColumnMan::SaveChanged(IFieldDescWriter& writer)
{
    WriteChanged(writer);
    return MarkSaved();
}

HRESULT CCustomColumnMan::SaveCustomFields(ICustomFieldStore& store)
{
    // The callback only writes and changes no definition. If the store reports a failure, the
    // marks are still set and a later save tries the same definitions again.
    HRESULT hr = store.WriteFieldDescs([this](IFieldDescWriter& writer) { WriteChanged(writer); });
    if (StoreFailed(hr))
        return hr;
    MarkSaved();
    return S_OK;
}

HRESULT CCustomColumnMan::ShowHiddenField(ICustomFieldStore& store, CCustomColumn& hidden, const CString& name)
{
    // The copy includes m_changed, so a failed save also brings back the earlier mark. The save
    // below writes all pending definitions, not just this one.
    const CCustomColumn before = hidden;
    hidden.m_name = name;
    hidden.m_inUse = 1;
    hidden.m_changed = 1;
    HRESULT hr = SaveCustomFields(store);
    if (StoreFailed(hr))
        hidden = before;
    return hr;
}

HRESULT CCustomColumnMan::RenameField(HWND owner, ICustomFieldStore& store, UINT fieldId, const CString& newName,
                                      UINT& newId)
{
    // Set first so that each early return with S_OK reports that nothing was renamed; the return
    // value alone does not tell the caller.
    newId = 0;
    if (newName.IsEmpty())
        return S_OK;
    // Searches the stored list only, so a field created since the last save cannot be renamed
    // until it has been saved.
    CCustomColumn* renamed = FindColumn(fieldId);
    if (!renamed) {
        CString text;
        text.Format(u"%d", int(fieldId));
        QLOG_LINE(text, 3);
        return S_OK;
    }

    // Both switches are off, so this lookup neither shows a hidden field nor creates one before
    // the user has answered.
    const UINT existingId = GetOrCreateColumnId(renamed->m_group, newName, false, false);
    // Finding the field itself means that only the case changes, as from "work" to "Work". That
    // goes on to the normal rename below and keeps the id.
    if (existingId != 0 && existingId != fieldId) {
        ColumnList list = ColumnList::Stored;
        CCustomColumn* existing = FindAny(existingId, &list);
        if (!existing || list == ColumnList::Predefined || IsPredefinedFieldId(existingId)) {
            WarningMessageBox(LoadResourceString(kIdsPredefinedFieldExists), owner);
            return S_OK;
        }
        if (existing->m_inUse) {
            WarningMessageBox(LoadResourceString(kIdsCustomFieldExists), owner);
            return S_OK;
        }
        const CString question = LoadResourceString(kIdsShowHiddenCustomField);
        if (ShowMessageBox(owner, question.GetString(), nullptr, MB_YESNOCANCEL | MB_ICONWARNING) != IDYES)
            return S_OK;
        HRESULT hr = ShowHiddenField(store, *existing, newName);
        if (StoreFailed(hr))
            return hr;
        // The field that was to be renamed keeps its name and id in this case; the special value
        // tells the caller that a different field has come back.
        newId = kShownAgainId;
        return S_OK;
    }

    // An id of 0 stands for "no field" in these methods, so a name that hashes to 0 cannot be
    // used.
    const UINT id = MakeColumnId(renamed->m_group, newName);
    if (id == 0)
        return S_OK;
    // The name's id may belong to a field of another kind or to one of the program's own; taking it
    // over would replace that field's definition.
    if (id != fieldId && IsBuiltInFieldId(id)) {
        CString text;
        text.Format(u"%d %s %s", int(id), newName.GetString(), GetFieldName(id, false).GetString());
        QLOG_LINE(text, 3);
        const UINT message = IsPredefinedFieldId(id) ? kIdsPredefinedFieldExists : kIdsCustomFieldExists;
        WarningMessageBox(LoadResourceString(message), owner);
        return S_OK;
    }
    // Works on a copy so that the definition in memory stays as it was if the store fails.
    CCustomColumn replacement = *renamed;
    replacement.m_fieldId = id;
    replacement.m_objectKind = itemkind::kContact;
    replacement.m_fieldType = kTextFieldType;
    replacement.m_inUse = 1;
    replacement.m_name = newName;
    // The row is addressed by its old id, because a new name normally brings a new id with it.
    HRESULT hr = store.ReplaceFieldDesc(fieldId, replacement);
    if (StoreFailed(hr))
        return hr;
    renamed->m_fieldId = id;
    renamed->m_inUse = 1;
    renamed->m_name = newName;
    newId = id;
    return S_OK;
}

HRESULT CCustomColumnMan::DeleteField(ICustomFieldStore& store, UINT fieldId)
{
    int result = 0;
    HRESULT hr = store.DeleteFieldDesc(fieldId, result);
    if (StoreFailed(hr))
        return hr;
    Columns& stored = List(ColumnList::Stored);
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        if ((*it)->m_fieldId != fieldId)
            continue;
        // A definition that is only hidden stays in the list, so its id remains taken and
        // RenameField can later offer to show it again.
        if (result == 1)
            (*it)->m_inUse = 0;
        else
            stored.erase(it);
        // Leaves the loop at once, because erase has made the iterator invalid.
        return 1;
    }
    return 0;
}

int CompareFieldNames(const CCustomColumnMan::SELECTOR_MENU_INFO& first,
                      const CCustomColumnMan::SELECTOR_MENU_INFO& second)
{
    // Names that differ only in case fall through to the id: "Fax" with id 5 comes before "fax"
    // with id 9.
    int byName = first.name.CompareNoCase(second.name);
    if (byName != 0)
        return byName < 0 ? -1 : 1;
    return first.fieldId < second.fieldId ? -1 : 1;
}
