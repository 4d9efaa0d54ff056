/*
 * Tests the manager of user-defined contact fields, which keeps its definitions in three lists:
 * predefined, stored and new. A field's id is derived from its group and name, so looking up,
 * creating and renaming all depend on that derivation, and a rename moves a field to another id.
 * Saving, renaming and deleting go through a store, here an in-memory table that can be told to
 * fail, and the manager's lists may change only once the store has succeeded. Rename questions and
 * refusals appear in message boxes, which a scripted presenter answers and records.
 */
#include "items/CCustomColumnMan.h"

#include "support/CapturedAppLog.h"
#include "items/FieldIds.h"
#include "items/ICustomFieldStore.h"
#include "platform/window/MessageBoxPresenter.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

using Column = CCustomColumnMan::CCustomColumn;
using ColumnList = CCustomColumnMan::ColumnList;

// The FIELDDESC table of a database, kept in memory with the transaction rules the database
// manager gives the store: a failure anywhere leaves the table as it was.
class FieldDescTable : public ICustomFieldStore {
public:
    struct Row {
        int objectKind, group, fieldType, inUse;
        CString name;
    };
    // The sum is positive, so the SUCCEEDED macro would accept it; the tests therefore compare
    // with this exact code.
    static constexpr HRESULT kFailure = 0x14000000 + 335544345; // a lock conflict

    // The callback writes into a copy of the rows, and the copy replaces the table only when both
    // the callback and the commit succeed. A runtime_error becomes the failure code; other
    // exceptions pass through to the caller.
    HRESULT WriteFieldDescs(const std::function<void(IFieldDescWriter&)>& write) override
    {
        Writer writer(*this);
        try {
            write(writer);
        } catch (const std::runtime_error&) {
            return kFailure;
        }
        if (failCommit)
            return kFailure;
        rows = writer.pending;
        ++commits;
        return S_OK;
    }
    // Moves a definition to its new id: the old row goes and a row of object kind 4, field type 1,
    // in use, takes its place. The old row need not exist, so tests can rename fields that were
    // never written to this table. Names are cut to 63 characters.
    HRESULT ReplaceFieldDesc(UINT oldId, const Column& column) override
    {
        if (failNext)
            return kFailure;
        rows.erase(oldId);
        rows[column.m_fieldId] = {4, column.m_group, 1, 1, column.m_name.Left(63)};
        return S_OK;
    }
    // A result of 1 keeps the row but marks it unused; other results remove it. When the call
    // fails, the result argument is left untouched.
    HRESULT DeleteFieldDesc(UINT fieldId, int& result) override
    {
        if (failNext)
            return kFailure;
        // The test decides the outcome beforehand, because the table itself has no contacts that
        // could still be using the field.
        result = deleteResult;
        if (result != 1)
            rows.erase(fieldId);
        else
            rows[fieldId].inUse = 0;
        return S_OK;
    }

    std::map<UINT, Row> rows;
    // A negative value turns this failure off.
    int failAfterWrites = -1; // the write after this many fails
    bool failCommit = false;
    // Affects replacing and deleting, and stays set until the test clears it; WriteFieldDescs
    // looks at failAfterWrites and failCommit instead.
    bool failNext = false;
    int deleteResult = 0;
    int commits = 0;

private:
    class Writer : public IFieldDescWriter {
    public:
        // Starts from the present rows, so a commit keeps the rows the callback did not touch.
        explicit Writer(FieldDescTable& table) : m_table(table), pending(table.rows) {}
        void WriteFieldDesc(const Column& c) override
        {
            // The counter goes up after the comparison: with a limit of 1, the first write sees 0
            // and passes, the second sees 1 and throws.
            if (m_table.failAfterWrites >= 0 && m_writes++ >= m_table.failAfterWrites)
                throw std::runtime_error("write failed");
            pending[c.m_fieldId] = {c.m_objectKind, c.m_group, c.m_fieldType, c.m_inUse, c.m_name};
        }

    private:
        FieldDescTable& m_table;
        int m_writes = 0;

    public:
        std::map<UINT, Row> pending;
    };
};

// A manager as loaded from a database with one predefined phone field, two stored fields (a shown
// phone "Car 2" and a hidden phone "Fax 3") and a stored e-mail field.
void Load(CCustomColumnMan& man)
{
    // The arguments after the id are object kind, group, field type, in-use flag, predefined flag
    // and name. This id is not derived from the name, so "Radio" can be found by comparing names
    // but not by computing an id.
    man.AddLoadedColumn(0x11111111, 4, customfieldgroup::kPhone, 1, 1, true, u"Radio");
    man.AddLoadedColumn(CCustomColumnMan::MakeColumnId(0, u"Car 2"), 4, 0, 1, 1, false, u"Car 2");
    man.AddLoadedColumn(CCustomColumnMan::MakeColumnId(0, u"Fax 3"), 4, 0, 1, 0, false, u"Fax 3");
    man.AddLoadedColumn(CCustomColumnMan::MakeColumnId(1, u"school"), 4, 1, 1, 1, false, u"school");
}

} // namespace

TEST(CCustomColumnMan, FieldIdIsTheChecksumOfTheUpperCaseKey)
{
    EXPECT_EQ(CCustomColumnMan::BuildFieldKey(0, u"Pager"), CString(u"CUSTOM:CONTACT:PHONE:TEXT:PAGER"));
    // The literal pins the checksum itself. Stored definitions are found by this id, so a change
    // to the key's layout or the checksum would cut existing fields off from their names.
    EXPECT_EQ(CCustomColumnMan::MakeColumnId(0, u"Pager"), 0x8CF77F07u);
    EXPECT_EQ(CCustomColumnMan::MakeColumnId(0, u"pAGER"), 0x8CF77F07u);
    EXPECT_NE(CCustomColumnMan::MakeColumnId(1, u"Pager"), 0x8CF77F07u);
    // Groups outside 0 to 4 share the word UNKNOWN, so the same name in groups 5 and -1 gives the
    // same key and the same id.
    const struct { int group; const char16_t* key; } keys[] = {
        {1, u"CUSTOM:CONTACT:EMAIL:TEXT:X"}, {2, u"CUSTOM:CONTACT:WEB:TEXT:X"}, {3, u"CUSTOM:CONTACT:IM:TEXT:X"},
        {4, u"CUSTOM:CONTACT:ADDRESS:TEXT:X"}, {5, u"CUSTOM:CONTACT:UNKNOWN:TEXT:X"},
        {-1, u"CUSTOM:CONTACT:UNKNOWN:TEXT:X"},
    };
    for (const auto& k : keys)
        EXPECT_EQ(CCustomColumnMan::BuildFieldKey(k.group, u"x"), CString(k.key)) << k.group;
}

TEST(CCustomColumnMan, FindsByNameWithoutRegardToCaseAndCreatesOnRequest)
{
    CCustomColumnMan man;
    Load(man);
    // An empty name yields 0 even though creation is asked for.
    EXPECT_EQ(man.GetOrCreateColumnId(0, u"", true, true), 0u);
    EXPECT_EQ(man.GetOrCreateColumnId(0, u"RADIO", false, false), 0x11111111u);
    EXPECT_EQ(man.GetOrCreateColumnId(0, u"car 2", false, false), CCustomColumnMan::MakeColumnId(0, u"Car 2"));
    EXPECT_EQ(man.GetOrCreateColumnId(1, u"car 2", false, false), 0u); // another group
    EXPECT_EQ(man.GetOrCreateColumnId(0, u"Pager", false, false), 0u);
    EXPECT_EQ(man.GetCount(ColumnList::New), 0);

    // The third argument marks a found field as used and the fourth allows creating a missing one;
    // 0 means that no field was found or made.
    const UINT pager = man.GetOrCreateColumnId(0, u"Pager", false, true);
    EXPECT_EQ(pager, 0x8CF77F07u);
    ASSERT_EQ(man.GetCount(ColumnList::New), 1);
    const Column* created = man.GetAt(ColumnList::New, 0);
    EXPECT_EQ(created->m_changed, 1);
    EXPECT_EQ(created->m_objectKind, 4);
    EXPECT_EQ(created->m_fieldType, 1);
    EXPECT_EQ(created->m_inUse, 1);
    EXPECT_EQ(man.GetOrCreateColumnId(0, u"PAGER", false, true), pager); // found, not made twice
    EXPECT_EQ(man.GetCount(ColumnList::New), 1);

    // Marking a hidden stored field as used shows it again under the spelling asked for.
    const UINT fax = man.GetOrCreateColumnId(0, u"FAX 3", true, false);
    const Column* stored = man.FindColumn(fax);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->m_inUse, 1);
    EXPECT_EQ(stored->m_changed, 1);
    EXPECT_EQ(stored->m_name, CString(u"FAX 3"));
}

TEST(CCustomColumnMan, RefusedDefinitionGivesNoId)
{
    testsupport::CapturedAppLog log;
    CCustomColumnMan man;
    Load(man);
    // An id that belongs to a field of another object kind (same key, so the same id) is taken.
    man.AddLoadedColumn(CCustomColumnMan::MakeColumnId(2, u"Blog"), 5, 2, 1, 1, false, u"Blog");
    // The lookup misses the loaded field because its object kind is 5 and not 4, but creating one
    // would need the same id, so the request is refused and nothing is added.
    EXPECT_EQ(man.GetOrCreateColumnId(2, u"Blog", false, true), 0u);
    EXPECT_EQ(man.GetCount(ColumnList::New), 0);
    // The id is logged as a signed number, so an id with its top bit set appears negative.
    EXPECT_TRUE(log.Contains(std::to_string(int(CCustomColumnMan::MakeColumnId(2, u"Blog"))) + " Blog Blog"));

    EXPECT_FALSE(man.AddNewColumn(fieldid::kPager, 0, u"x"));
    EXPECT_FALSE(man.AddNewColumn(0xF58F0E65, 0, u"x"));
    // Despite the name, the check answers yes for ids of loaded and newly added user fields too;
    // it tells whether an id is taken.
    EXPECT_TRUE(man.IsBuiltInFieldId(CCustomColumnMan::MakeColumnId(0, u"Car 2")));
    EXPECT_FALSE(man.IsBuiltInFieldId(0x11111111)); // the predefined list is not consulted
    EXPECT_TRUE(man.AddNewColumn(0x12345678, 3, u"x"));
    EXPECT_TRUE(man.IsBuiltInFieldId(0x12345678));
}

TEST(CCustomColumnMan, NamesAndListsForMenus)
{
    CCustomColumnMan man;
    Load(man);
    man.GetOrCreateColumnId(3, u"aim", false, true);
    man.GetOrCreateColumnId(3, u"AIM", false, true);  // the same field
    man.GetOrCreateColumnId(3, u"MSN", false, true);
    man.GetOrCreateColumnId(3, u"my messenger", false, true);
    // This field has an id not derived from its name, so it can stand beside the new "aim"
    // although the names differ only in case.
    man.AddLoadedColumn(0x22222222, 4, 3, 1, 1, false, u"AIM");

    CArray<CCustomColumnMan::SELECTOR_MENU_INFO> fields;
    man.GetFieldNamesOfType(3, fields, false);
    std::vector<CString> names;
    for (const auto& f : fields)
        names.push_back(f.name);
    // Stored fields come before new ones, and the new ones are given capitals for display, so "my
    // messenger" becomes "My Messenger".
    EXPECT_EQ(names, (std::vector<CString>{u"AIM", u"Aim", u"MSN", u"My Messenger"}));

    man.GetFieldNamesOfType(0, fields, false); // the hidden "Fax 3" is left out
    // Four entries shrink to two, so the call replaces the array's contents. "Radio" before "Car
    // 2" shows list order, predefined first, and not the alphabet.
    ASSERT_EQ(fields.GetSize(), 2);
    EXPECT_EQ(fields[0].name, CString(u"Radio"));
    EXPECT_EQ(fields[1].name, CString(u"Car 2"));
    man.GetFieldNamesOfType(0, fields, true);
    ASSERT_EQ(fields.GetSize(), 1);

    const UINT aim = CCustomColumnMan::MakeColumnId(3, u"aim");
    // The second argument asks for the display form; without it the stored spelling comes back
    // unchanged.
    EXPECT_EQ(man.GetFieldName(aim, false), CString(u"aim"));
    EXPECT_EQ(man.GetFieldName(aim, true), CString(u"Aim"));
    EXPECT_EQ(man.GetFieldName(CCustomColumnMan::MakeColumnId(1, u"school"), true), CString(u"school"));
    EXPECT_EQ(man.GetFieldName(0x99, true), CString());

    EXPECT_EQ(man.IsFieldInUse(CCustomColumnMan::MakeColumnId(0, u"Fax 3")), 0);
    EXPECT_EQ(man.IsFieldInUse(0x11111111), 1);
    // A built-in field counts as in use although the manager holds no definition for it, while the
    // unknown id below does not.
    EXPECT_EQ(man.IsFieldInUse(fieldid::kPager), 1);
    EXPECT_EQ(man.IsFieldInUse(0x99), 0);

    CUIntArray used;
    // The 5 must vanish: the array is cleared before it is filled. What remains are the shown
    // stored fields, without the predefined "Radio", the hidden "Fax 3" and the fields not yet
    // saved.
    used.Add(5);
    man.GetUsedUserFieldIds(used);
    EXPECT_EQ(used.Std(), (std::vector<UINT>{CCustomColumnMan::MakeColumnId(0, u"Car 2"),
                                             CCustomColumnMan::MakeColumnId(1, u"school"), 0x22222222}));

    EXPECT_EQ(CCustomColumnMan::NormalizeImportedName("hOME fAX"), CString(u"Home fax"));
    // The input is UTF-8, where C3 A9 is a small e with acute, so the first letter is raised as a
    // character and not as a byte. The literal is split because the C of "COLE" would otherwise be
    // read as another hex digit.
    EXPECT_EQ(CCustomColumnMan::NormalizeImportedName("\xC3\xA9" "COLE"), CString(u"\u00C9cole"));
    EXPECT_EQ(CCustomColumnMan::NormalizeImportedName(""), CString());

    // Names that differ only in case are ordered by id, so b with 1 comes before a with 2;
    // otherwise the name decides, whatever the ids.
    const CCustomColumnMan::SELECTOR_MENU_INFO a{2, u"alpha"}, b{1, u"ALPHA"}, c{1, u"beta"};
    EXPECT_EQ(CompareFieldNames(a, c), -1);
    EXPECT_EQ(CompareFieldNames(c, a), 1);
    EXPECT_EQ(CompareFieldNames(b, a), -1);
    EXPECT_EQ(CompareFieldNames(a, b), 1);
}

TEST(CCustomColumnMan, CopiesAreDeep)
{
    CCustomColumnMan man;
    Load(man);
    man.GetOrCreateColumnId(0, u"Pager", false, true);
    CCustomColumnMan copy;
    copy = man;
    ASSERT_EQ(copy.GetCount(ColumnList::Predefined), 1);
    ASSERT_EQ(copy.GetCount(ColumnList::Stored), 3);
    ASSERT_EQ(copy.GetCount(ColumnList::New), 1);
    // Different addresses show that the copy owns its own column objects; sharing them would let a
    // change or removal in one manager reach the other.
    EXPECT_NE(copy.GetAt(ColumnList::New, 0), man.GetAt(ColumnList::New, 0));
    man.FindColumn(CCustomColumnMan::MakeColumnId(0, u"Car 2"))->m_name = u"changed";
    EXPECT_EQ(copy.GetFieldName(CCustomColumnMan::MakeColumnId(0, u"Car 2"), false), CString(u"Car 2"));
    // Self-assignment must not empty the lists before reading them.
    copy = copy;
    EXPECT_EQ(copy.GetCount(ColumnList::Stored), 3);
    man.RemoveAll();
    EXPECT_EQ(man.GetCount(ColumnList::Stored), 0);
}

TEST(CCustomColumnMan, SavingWritesChangedAndNewDefinitionsAfterTheCommit)
{
    FieldDescTable table;
    CCustomColumnMan man;
    Load(man);
    // Showing the hidden field sets its change mark, so this save has two definitions to write:
    // this one and the new "Pager".
    man.GetOrCreateColumnId(0, u"Fax 3", true, false); // changed
    const UINT pager = man.GetOrCreateColumnId(0, u"Pager", false, true);

    // A failing write, or commit, leaves memory and the table as they were.
    table.failAfterWrites = 1;
    // The first write succeeds and the second throws, so the first must be undone along with it.
    EXPECT_EQ(man.SaveCustomFields(table), FieldDescTable::kFailure);
    // Both writes have to pass now, so that the failure comes from the commit.
    table.failAfterWrites = -1;
    table.failCommit = true;
    EXPECT_EQ(man.SaveCustomFields(table), FieldDescTable::kFailure);
    EXPECT_TRUE(table.rows.empty());
    EXPECT_EQ(man.GetCount(ColumnList::New), 1);
    EXPECT_EQ(man.FindColumn(CCustomColumnMan::MakeColumnId(0, u"Fax 3"))->m_changed, 1);

    table.failCommit = false;
    EXPECT_EQ(man.SaveCustomFields(table), S_OK);
    // Just "Fax 3" and "Pager" are written; the unchanged loaded fields cause no rows.
    EXPECT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows.at(pager).name, CString(u"Pager"));
    EXPECT_EQ(table.rows.at(CCustomColumnMan::MakeColumnId(0, u"Fax 3")).inUse, 1);
    EXPECT_EQ(man.GetCount(ColumnList::New), 0);
    // The three loaded fields plus "Pager", which moved over from the new list after the commit.
    EXPECT_EQ(man.GetCount(ColumnList::Stored), 4);
    EXPECT_EQ(man.FindColumn(pager)->m_changed, 0);

    // Nothing changed: an empty write. In the caller's transaction the count of new ones comes back.
    table.rows.clear();
    EXPECT_EQ(man.SaveCustomFields(table), S_OK);
    EXPECT_TRUE(table.rows.empty());
    man.GetOrCreateColumnId(4, u"Cottage", false, true);
    man.GetOrCreateColumnId(2, u"Shop", false, true);
    // Starts at -1 so that the check below also proves the callback ran.
    int written = -1;
    // Calls SaveChanged directly, as a caller does that writes its definitions together with other
    // changes in one transaction.
    table.WriteFieldDescs([&](IFieldDescWriter& writer) { written = man.SaveChanged(writer); });
    EXPECT_EQ(written, 2);
    EXPECT_EQ(table.rows.size(), 2u);
}

TEST(CCustomColumnMan, RenameGivesANewIdOrExplainsWhyNot)
{
    CScriptedMessageBoxPresenter presenter;
    // Message boxes go to the script while this object lives. It is declared after the presenter
    // and so is destroyed before it.
    CScopedMessageBoxPresenter scoped(presenter);
    FieldDescTable table;
    CCustomColumnMan man;
    Load(man);
    const UINT car = CCustomColumnMan::MakeColumnId(0, u"Car 2");
    // A value other than 0 shows that the call really writes its output.
    UINT newId = 5;

    // S_OK with a new id of 0 means that nothing was renamed, so a caller has to look at both
    // values.
    EXPECT_EQ(man.RenameField(nullptr, table, car, u"", newId), S_OK);
    EXPECT_EQ(newId, 0u);
    EXPECT_EQ(man.RenameField(nullptr, table, 0x77, u"x", newId), S_OK); // unknown field
    EXPECT_EQ(newId, 0u);

    // Names of other fields are refused with their messages; nothing changes.
    const struct { const char16_t* name; const char16_t* message; } refusals[] = {
        {u"radio", u"A predefined field with the same name already exists."},
    };
    for (const auto& r : refusals) {
        presenter.Clear();
        // The match ignores case and is made by name, because the id of "Radio" is not derived
        // from its name.
        EXPECT_EQ(man.RenameField(nullptr, table, car, r.name, newId), S_OK);
        EXPECT_EQ(newId, 0u);
        ASSERT_EQ(presenter.Boxes().size(), 1u);
        EXPECT_EQ(presenter.Boxes()[0].text, CString(r.message));
    }
    // "Pager" is still unsaved here; a field in the new list blocks its name just as a stored one
    // does.
    man.GetOrCreateColumnId(0, u"Pager", false, true);
    presenter.Clear();
    EXPECT_EQ(man.RenameField(nullptr, table, car, u"PAGER", newId), S_OK);
    EXPECT_EQ(newId, 0u);
    ASSERT_EQ(presenter.Boxes().size(), 1u);
    EXPECT_EQ(presenter.Boxes()[0].text, CString(u"A custom field with the same name already exists."));
    EXPECT_TRUE(table.rows.empty());
    EXPECT_EQ(man.FindColumn(car)->m_name, CString(u"Car 2"));

    // A successful rename: the row moves to the new id, then memory follows.
    EXPECT_EQ(man.RenameField(nullptr, table, car, u"Car phone", newId), S_OK);
    const UINT carPhone = CCustomColumnMan::MakeColumnId(0, u"Car phone");
    EXPECT_EQ(newId, carPhone);
    // The table was empty until now, so this row proves that the rename wrote to the store at once
    // and did not wait for a save.
    EXPECT_EQ(table.rows.at(carPhone).name, CString(u"Car phone"));
    // The old id no longer leads anywhere, so callers must carry on with the new one.
    EXPECT_EQ(man.FindColumn(car), nullptr);
    EXPECT_EQ(man.FindColumn(carPhone)->m_name, CString(u"Car phone"));

    // A failing database leaves the definition as it was.
    table.failNext = true;
    EXPECT_EQ(man.RenameField(nullptr, table, carPhone, u"Other", newId), FieldDescTable::kFailure);
    EXPECT_EQ(newId, 0u);
    EXPECT_EQ(man.FindColumn(carPhone)->m_name, CString(u"Car phone"));
    table.failNext = false;

    // A new name whose id belongs to one of the program's own fields is refused too.
    man.AddLoadedColumn(0x0BADF00D, 4, 0, 1, 1, false, u"Spare");
    // The loaded name differs from "Telex", so a comparison of names finds nothing; it is the
    // derived id alone that collides.
    const UINT taken = CCustomColumnMan::MakeColumnId(0, u"Telex");
    man.AddLoadedColumn(taken, 5, 0, 1, 1, false, u"telex of a note");
    presenter.Clear();
    EXPECT_EQ(man.RenameField(nullptr, table, 0x0BADF00D, u"Telex", newId), S_OK);
    EXPECT_EQ(newId, 0u);
    EXPECT_EQ(presenter.Boxes().size(), 1u);
    // The refusal comes before the store is called, so no row appears under the taken id.
    EXPECT_EQ(table.rows.count(taken), 0u);
}

TEST(CCustomColumnMan, RenameOntoAHiddenFieldOffersToShowIt)
{
    CScriptedMessageBoxPresenter presenter;
    CScopedMessageBoxPresenter scoped(presenter);
    FieldDescTable table;
    CCustomColumnMan man;
    Load(man);
    const UINT car = CCustomColumnMan::MakeColumnId(0, u"Car 2");
    const UINT fax = CCustomColumnMan::MakeColumnId(0, u"Fax 3");
    UINT newId = 5;

    // The reply has to be queued before the call, since the box is answered during the rename.
    presenter.QueueReply(IDNO);
    EXPECT_EQ(man.RenameField(nullptr, table, car, u"fax 3", newId), S_OK);
    EXPECT_EQ(newId, 0u);
    ASSERT_EQ(presenter.Boxes().size(), 1u);
    EXPECT_EQ(presenter.Boxes()[0].text,
              CString(u"A custom field with the same name already exists.\nDo you want to display it?"));
    EXPECT_EQ(presenter.Boxes()[0].type & MB_TYPEMASK, MB_YESNOCANCEL);
    EXPECT_EQ(presenter.Boxes()[0].type & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_EQ(man.FindColumn(fax)->m_inUse, 0);

    // Yes, but the write fails: still hidden, still unchanged.
    table.failCommit = true;
    presenter.QueueReply(IDYES);
    // Agreeing is not enough: the in-use flag, the change mark and the old spelling must all
    // survive when the commit fails. The failure reaches this path through failCommit, so showing
    // a field again uses WriteFieldDescs and not ReplaceFieldDesc.
    EXPECT_EQ(man.RenameField(nullptr, table, car, u"fax 3", newId), FieldDescTable::kFailure);
    EXPECT_EQ(newId, 0u);
    EXPECT_EQ(man.FindColumn(fax)->m_inUse, 0);
    EXPECT_EQ(man.FindColumn(fax)->m_changed, 0);
    EXPECT_EQ(man.FindColumn(fax)->m_name, CString(u"Fax 3"));

    table.failCommit = false;
    presenter.QueueReply(IDYES);
    EXPECT_EQ(man.RenameField(nullptr, table, car, u"fax 3", newId), S_OK);
    // A special id tells the caller that another field was shown again, as opposed to a rename,
    // which returns the edited field's new id.
    EXPECT_EQ(newId, CCustomColumnMan::kShownAgainId);
    EXPECT_EQ(man.FindColumn(fax)->m_inUse, 1);
    // The field takes the spelling the user typed; its id stays the same because case does not
    // count in the key.
    EXPECT_EQ(man.FindColumn(fax)->m_name, CString(u"fax 3"));
    EXPECT_EQ(table.rows.at(fax).inUse, 1);
    // The edited field itself stays as it was.
    EXPECT_EQ(man.FindColumn(car)->m_name, CString(u"Car 2"));
}

TEST(CCustomColumnMan, DeleteHidesAFieldStillInUseAndRemovesOthers)
{
    FieldDescTable table;
    CCustomColumnMan man;
    Load(man);
    const UINT car = CCustomColumnMan::MakeColumnId(0, u"Car 2");
    const UINT school = CCustomColumnMan::MakeColumnId(1, u"school");

    table.deleteResult = 1;
    // The return value is 1 whether the field was hidden or removed; looking the field up
    // afterwards tells the two apart.
    EXPECT_EQ(man.DeleteField(table, car), 1);
    ASSERT_NE(man.FindColumn(car), nullptr);
    EXPECT_EQ(man.FindColumn(car)->m_inUse, 0);

    table.deleteResult = 0;
    EXPECT_EQ(man.DeleteField(table, school), 1);
    EXPECT_EQ(man.FindColumn(school), nullptr);
    // Deleting a field the manager no longer knows returns 0 and not an error.
    EXPECT_EQ(man.DeleteField(table, school), 0);

    table.failNext = true;
    // Store errors come back through the same return value as the counts, so callers must tell 0
    // and 1 from other codes. The definition hidden earlier stays in memory.
    EXPECT_EQ(man.DeleteField(table, car), FieldDescTable::kFailure);
    EXPECT_NE(man.FindColumn(car), nullptr);
}
