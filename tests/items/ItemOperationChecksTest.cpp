#include "items/ItemOperationChecks.h"

#include "core/log/ResultCodesProgram.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace eventtest;

namespace {

constexpr FILETIME kShown{100, 1};
constexpr FILETIME kLater{200, 1};
constexpr FILETIME kUnknown{0, 0};

// A daily series at 09:00 from 3 March 2025 whose occurrence of 5 March was deleted.
void MakeSeriesWithDeletedOccurrence(CEventObj& event)
{
    SetTimed(event, Date(2025, 3, 3, 9), Date(2025, 3, 3, 10), UtcZone());
    SetDaily(event, Date(2025, 3, 3, 9));
    CEventInstance deleted;
    deleted.MarkDeleted(Date(2025, 3, 5, 9));
    event.InsertException(deleted);
}

CLoadItemParams OneOccurrence(const COleDateTime& date)
{
    return CLoadItemParams(date.m_dt, nullptr, 1);
}

// CheckItemOperation on a reloaded item, case by case: its answer, what it counted and whether the
// views get a copy.
TEST(ItemOperationChecks, TheReloadedItemDecidesWhetherTheOperationGoesOn)
{
    struct Case {
        const char* name;
        std::function<void(CEventObj&)> shape; // the reloaded event
        int operation;
        FILETIME known;
        COleDateTime occurrence; // null: the series is addressed
        HRESULT answer;
        std::vector<int CRefusalCounters::*> counted;
        bool refreshed;
    };
    const auto deleted = [](CEventObj& e) { e.SetStateFlags(itemstate::kDeleted); };
    const auto unchanged = [](CEventObj&) {};
    const auto locked = [](CEventObj& e) { e.SetStateFlags(itemstate::kLocked); };
    const auto series = [](CEventObj& e) { MakeSeriesWithDeletedOccurrence(e); };
    const Case cases[] = {
        {"deleting what is already deleted: silent, but the views catch up", deleted, itemop::kDelete, kShown,
         COleDateTime(), QRVN_E_ITEMS_REFUSED, {}, true},
        {"restoring a deleted item goes on", deleted, itemop::kRestore, kShown, COleDateTime(), 0, {}, false},
        {"saving a deleted item is refused", deleted, itemop::kSave, kShown, COleDateTime(), QRVN_E_ITEMS_REFUSED,
         {&CRefusalCounters::deleted}, true},
        {"an unknown shown time never refuses", unchanged, itemop::kSave, kUnknown, COleDateTime(), 0, {}, false},
        {"opening an item changed elsewhere goes on", unchanged, itemop::kOpen, kShown, COleDateTime(), 0, {},
         false},
        {"saving an item changed elsewhere is refused", unchanged, itemop::kSave, kShown, COleDateTime(),
         QRVN_E_ITEMS_REFUSED, {&CRefusalCounters::modifiedElsewhere}, true},
        {"locking a locked item changed elsewhere goes on", locked, itemop::kLock, kShown, COleDateTime(), 0, {},
         false},
        {"categories on a locked item changed elsewhere are refused", locked, itemop::kCategories, kShown,
         COleDateTime(), QRVN_E_ITEMS_REFUSED, {&CRefusalCounters::locked, &CRefusalCounters::modifiedElsewhere}, true},
        {"an occurrence deleted elsewhere is refused", series, itemop::kSave, kShown, Date(2025, 3, 5, 9),
         QRVN_E_ITEMS_REFUSED, {&CRefusalCounters::occurrenceDeleted}, true},
        {"a reminder on an occurrence still in the pattern goes on", series, itemop::kReminder, kShown,
         Date(2025, 3, 6, 9), 0, {}, false},
        {"a reminder on a date the pattern no longer has is refused", series, itemop::kReminder, kShown,
         Date(2025, 3, 6, 11), QRVN_E_ITEMS_REFUSED, {&CRefusalCounters::modifiedElsewhere}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEventObj event;
        c.shape(event);
        event.SetModified(kLater);
        CRefusalCounters counters;
        CItemRefreshList refresh;
        const CLoadItemParams request = OneOccurrence(c.occurrence);
        const CLoadItemParams* addressed = c.occurrence.m_dt != 0 ? &request : nullptr;
        EXPECT_EQ(CheckItemOperation(0, &refresh, counters, addressed, c.operation, event, c.known), c.answer);
        CRefusalCounters expected;
        for (int CRefusalCounters::*counter : c.counted)
            expected.*counter = 1;
        EXPECT_EQ(counters.deleted, expected.deleted);
        EXPECT_EQ(counters.modifiedElsewhere, expected.modifiedElsewhere);
        EXPECT_EQ(counters.occurrenceDeleted, expected.occurrenceDeleted);
        EXPECT_EQ(counters.locked, expected.locked);
        EXPECT_EQ(refresh.GetSize(), c.refreshed ? 1 : 0);
    }
}

TEST(ItemOperationChecks, ALockedItemChangedElsewhereCountsBothReasonsAndTheChangeIsNamed)
{
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scope(boxes);
    CTaskObj task;
    task.SetStateFlags(itemstate::kLocked);
    task.SetModified(kLater);
    CRefusalCounters counters;
    EXPECT_EQ(CheckItemOperation(0, nullptr, counters, nullptr, itemop::kSave, task, kShown), QRVN_E_ITEMS_REFUSED);
    EXPECT_EQ(counters.locked, 1);
    EXPECT_EQ(counters.modifiedElsewhere, 1);
    ReportItemOperationResult(QRVN_E_ITEMS_REFUSED, counters, itemop::kSave, TRUE, TRUE, nullptr);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, CString(u"The item has been modified."));
}

TEST(ItemOperationChecks, LoadAndOperationCodesAreSortedIntoTheirCounters)
{
    struct Case {
        HRESULT code;
        bool fromLoad; // CheckItemOperation, else ClassifyItemOperationError
        int operation;
        HRESULT answer;
        int CRefusalCounters::*counted;
        bool markedGone;
    };
    const Case cases[] = {
        {HRESULT(0x80040604), true, itemop::kSave, QRVN_E_ITEMS_REFUSED, &CRefusalCounters::locked, false},
        {HRESULT(0x80040603), true, itemop::kSave, QRVN_E_ITEMS_REFUSED, &CRefusalCounters::noReadAccess, true},
        {HRESULT(0x80040605), true, itemop::kSave, QRVN_E_ITEMS_REFUSED, &CRefusalCounters::privateItem, false},
        {HRESULT(0x800405B2), true, itemop::kSave, QRVN_E_ITEMS_REFUSED, &CRefusalCounters::inUse, false},
        {HRESULT(0x800405C0), true, itemop::kSave, QRVN_E_ITEMS_REFUSED, &CRefusalCounters::deleted, true},
        {HRESULT(0x800405C0), true, itemop::kDelete, QRVN_E_ITEMS_REFUSED, nullptr, true},
        {HRESULT(0x80040510), true, itemop::kSave, QRVN_E_ITEMS_REFUSED, nullptr, false},
        {HRESULT(0x80004005), true, itemop::kSave, HRESULT(0x80004005), nullptr, false},
        {HRESULT(0x80040603), false, itemop::kMoveToFolder, QRVN_E_ITEMS_REFUSED, &CRefusalCounters::noMovePermission, false},
        {HRESULT(0x80040603), false, itemop::kDropMove, QRVN_E_ITEMS_REFUSED, &CRefusalCounters::noMovePermission, false},
        {HRESULT(0x80040603), false, itemop::kSave, QRVN_E_ITEMS_REFUSED, &CRefusalCounters::cannotSave, false},
        {HRESULT(0x800405C0), false, itemop::kSave, QRVN_E_ITEMS_REFUSED, &CRefusalCounters::deleted, true},
        {HRESULT(0x800405C1), false, itemop::kDelete, QRVN_E_ITEMS_REFUSED, &CRefusalCounters::deleted, false},
        {HRESULT(0x800405C5), false, itemop::kSave, QRVN_E_ITEMS_REFUSED, &CRefusalCounters::modifiedElsewhere, false},
        {HRESULT(1), false, itemop::kSave, QRVN_E_ITEMS_REFUSED, nullptr, false},
        {HRESULT(0), false, itemop::kSave, HRESULT(0), nullptr, false},
        {HRESULT(0x80004005), false, itemop::kSave, HRESULT(0x80004005), nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code << (c.fromLoad ? " load" : " operation") << " kind "
                                        << std::dec << c.operation);
        CTaskObj task;
        CRefusalCounters counters;
        CItemRefreshList refresh;
        const HRESULT answer = c.fromLoad
                                   ? CheckItemOperation(c.code, &refresh, counters, nullptr, c.operation, task, kShown)
                                   : ClassifyItemOperationError(c.code, &refresh, counters, c.operation, &task);
        EXPECT_EQ(answer, c.answer);
        CRefusalCounters expected;
        if (c.counted)
            expected.*c.counted = 1;
        for (int CRefusalCounters::*counter :
             {&CRefusalCounters::locked, &CRefusalCounters::noReadAccess, &CRefusalCounters::privateItem,
              &CRefusalCounters::inUse, &CRefusalCounters::deleted, &CRefusalCounters::noMovePermission,
              &CRefusalCounters::cannotSave, &CRefusalCounters::modifiedElsewhere})
            EXPECT_EQ(counters.*counter, expected.*counter);
        EXPECT_EQ(task.HasStateFlags(itemstate::kDeleted) && task.HasLoadFlags(itemload::kGone), c.markedGone);
        EXPECT_EQ(refresh.GetSize(), c.markedGone ? 1 : 0);
    }
}

TEST(ItemOperationChecks, TheReportNamesTheFirstReasonSumsUpOrOnlyBeeps)
{
    struct Case {
        const char* name;
        int CRefusalCounters::*counted;
        int operation;
        BOOL single;
        BOOL show;
        const char16_t* text; // nullptr: a beep and no box
    };
    const Case cases[] = {
        {"one deleted item", &CRefusalCounters::deleted, itemop::kSave, TRUE, TRUE, u"The item has been deleted."},
        {"another user's private item, deleting", &CRefusalCounters::privateItem, itemop::kDelete, TRUE, TRUE,
         u"You don't have permission to delete the item."},
        {"another user's private item, categories", &CRefusalCounters::privateItem, itemop::kCategories, TRUE, TRUE,
         u"You don't have permission to modify the item."},
        {"several items", &CRefusalCounters::inUse, itemop::kMoveToFolder, FALSE, TRUE,
         u"Some items have not been moved."},
        {"refused and already signalled", &CRefusalCounters::signalledRefusals, itemop::kPaste, TRUE, TRUE,
         u"The item has not been pasted."},
        {"one occurrence to another folder", &CRefusalCounters::occurrenceMove, itemop::kMoveToFolder, TRUE, TRUE,
         u"Cannot move the event. You cannot move one occurrence of a recurring event to a different folder. To "
         u"move a recurring event, you must move the original event or copy the single occurrence and move the "
         u"copy."},
        {"undo, whatever the reason", &CRefusalCounters::locked, itemop::kUndo, FALSE, TRUE,
         u"Some modifications cannot be undone.\n(The items might have been modified or deleted.)"},
        {"opening several: no word, only a beep", &CRefusalCounters::deleted, itemop::kOpen, FALSE, TRUE, nullptr},
        {"no message asked for, even for one item", &CRefusalCounters::deleted, itemop::kSave, TRUE, FALSE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScriptedMessageBoxPresenter boxes;
        CScopedMessageBoxPresenter scope(boxes);
        CRefusalCounters counters;
        counters.*c.counted = 1;
        EXPECT_EQ(ReportItemOperationResult(QRVN_E_ITEMS_REFUSED, counters, c.operation, c.single, c.show, nullptr), 1);
        if (c.text) {
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].text, CString(c.text));
            EXPECT_TRUE(boxes.Boxes()[0].type & MB_ICONWARNING);
            EXPECT_TRUE(boxes.Beeps().empty());
        } else {
            EXPECT_TRUE(boxes.Boxes().empty());
            EXPECT_EQ(boxes.Beeps(), std::vector<UINT>{MB_ICONWARNING});
        }
    }
}

TEST(ItemOperationChecks, NothingCountedIsSilentAndAHardErrorShowsItsOwnMessage)
{
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scope(boxes);
    CRefusalCounters none;
    ReportItemOperationResult(QRVN_E_ITEMS_REFUSED, none, itemop::kSave, TRUE, TRUE, nullptr);
    ReportItemOperationResult(0, none, itemop::kSave, TRUE, TRUE, nullptr);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(boxes.Beeps().empty());

    CRefusalCounters counted;
    counted.deleted = 1;
    ReportItemOperationResult(HRESULT(0x800405A2), counted, itemop::kSave, TRUE, TRUE, nullptr);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text, CString(u"The item has been deleted.")) << "the code's own text, not a reason";
}

// The order of a command's rows, pair by pair: an answer for each order of the two rows, and 0 (not an
// arbitrary 1) for rows of the same place, so that a stable sort keeps the selection's own order.
TEST(ItemOperationChecks, ExportRowOrderIsATotalOrderThatKeepsEqualRowsTogether)
{
    auto key = [](int kind, int uid, bool exception = false, COleDateTime date = COleDateTime()) {
        CExportRowKey k;
        k.kind = kind;
        k.uid = uid;
        k.exception = exception;
        k.date = date;
        return k;
    };
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    struct Case {
        const char* name;
        CExportRowKey a, b;
        int answer;
    };
    const Case cases[] = {
        {"the same row", key(3, 4), key(3, 4), 0},
        {"two rows of one series", key(3, 4, false, Date(2025, 3, 3, 9)), key(3, 4, false, Date(2025, 3, 10, 9)), 0},
        {"events by id", key(3, 4), key(3, 5), -1},
        {"a series before an exception row", key(3, 9), key(3, 2, true, Date(2025, 3, 3, 9)), -1},
        {"exception rows by date, not by id", key(3, 9, true, Date(2025, 3, 3, 9)), key(3, 2, true, Date(2025, 3, 4, 9)), -1},
        {"exception rows of one date", key(3, 9, true, Date(2025, 3, 3, 9)), key(3, 2, true, Date(2025, 3, 3, 9)), 0},
        {"an exception row without a date goes last", key(3, 1, true, invalid), key(3, 9, true, Date(2025, 3, 3, 9)), 1},
        {"events before tasks whatever the ids", key(3, 90), key(6, 1), -1},
        {"tasks by id", key(6, 2), key(6, 1), 1},
        {"tasks before the other kinds", key(6, 90), key(5, 1), -1},
        {"an event before a note with a smaller id", key(3, 90), key(5, 1), -1},
        {"notes and contacts by id", key(5, 3), key(4, 7), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareExportRows(c.a, c.b), c.answer) << c.name;
        EXPECT_EQ(CompareExportRows(c.b, c.a), -c.answer) << c.name << " (turned round)";
    }

    // Every three rows agree with each other, so that any sort of a mixed selection is well defined.
    std::vector<CExportRowKey> rows;
    for (const Case& c : cases) {
        rows.push_back(c.a);
        rows.push_back(c.b);
    }
    for (const CExportRowKey& a : rows)
        for (const CExportRowKey& b : rows)
            for (const CExportRowKey& c : rows)
                if (CompareExportRows(a, b) <= 0 && CompareExportRows(b, c) <= 0) {
                    EXPECT_LE(CompareExportRows(a, c), 0);
                }
}

} // namespace

