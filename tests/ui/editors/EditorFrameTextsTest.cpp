// The item editors' title, the delete question's name and the save question before closing.
#include "ui/editors/EditorSaveQuestion.h"
#include "ui/editors/EditorTexts.h"

#include "items/ItemFlags.h"
#include "platform/window/MessageBoxPresenter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the texts of an editor's frame and the rule that decides whether the editor may close.
// The text tests hand plain values to functions and compare the strings they return. The closing
// test runs a table of answers and save outcomes through EditorMayClose, with lambdas standing in
// for the save and the drop of the changes. A scripted presenter takes the place of the real
// message box, so a row can queue its answer and then count the boxes shown.
TEST(EditorTexts, TheTitleNamesTheItemItsKindAndWhyNothingMayChange)
{
    const struct {
        const char16_t* name;
        int kind;
        bool deleted;
        bool readOnly;
        const char16_t* title;
    } cases[] = {
        {u"", itemkind::kNote, false, false, u"Untitled - Note"},
        {u"Ideas", itemkind::kNote, false, true, u"Ideas - Note (Read Only)"},
        {u"Ideas", itemkind::kNote, true, false, u"Ideas - Note (Deleted Item)"},
        {u"Team meeting", itemkind::kEvent, true, true, u"Team meeting - Event (Deleted Item)"}, // deleted wins
        {u"", itemkind::kTask, false, false, u"Untitled - Task"},
        {u"Ann", itemkind::kContact, false, false, u"Ann - Contact"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditorTitle(c.name, EditorTitleWord(c.kind), c.deleted, c.readOnly), CString(c.title)) << c.kind;
    // A kind can lack a title word: an event instance yields an empty string, so a caller must not
    // count on text here.
    EXPECT_TRUE(EditorTitleWord(itemkind::kEventInstance).IsEmpty());
}

TEST(EditorTexts, TheDeleteQuestionShowsANameBelow128CharactersWhole)
{
    // 127 characters is the longest name kept whole. At 128 the first 124 stay and three dots
    // follow, which makes 127 again, so the cut name is no longer than the longest whole one.
    const CString name127(std::u16string(127, u'a').c_str());
    const CString name128(std::u16string(128, u'b').c_str());
    EXPECT_EQ(DeleteQuestionName(name127), name127);
    EXPECT_EQ(DeleteQuestionName(name128), CString(std::u16string(124, u'b').c_str()) + u"...");
    // An empty name stays empty here, while the title puts "Untitled" in its place.
    EXPECT_EQ(DeleteQuestionName(CString()), CString());
}

// Each answer to the question and each outcome of the save: whether the editor closes, whether the
// changes were dropped, and that a failed save keeps the editor and its edits.
TEST(EditorSaveQuestion, TheEditorClosesOnlyWhenTheChangesAreStoredOrGivenUp)
{
    const struct {
        const char* what;
        bool modified;
        // 0 means that no reply is queued, for the row that expects no box.
        int answer;
        // What the save callback returns. It matters only in rows where the save runs: the "No"
        // row carries Failed and still closes.
        EditorSaveOutcome outcome;
        bool closes;
        // Whether the save callback was called, not whether it succeeded: it is true for the
        // failing save too.
        bool saved;
        bool dropped;
        size_t boxes;
    } cases[] = {
        {"unchanged closes without a question", false, 0, EditorSaveOutcome::Stored, true, false, false, 0},
        {"Yes and stored", true, IDYES, EditorSaveOutcome::Stored, true, true, false, 1},
        {"Yes, and a question of the save gave the changes up", true, IDYES, EditorSaveOutcome::DroppedByUser, true,
         true, true, 1},
        {"Yes with a failing save stays with its edits", true, IDYES, EditorSaveOutcome::Failed, false, true, false,
         1},
        {"No drops the changes and closes", true, IDNO, EditorSaveOutcome::Failed, true, false, true, 1},
        {"Cancel stays", true, IDCANCEL, EditorSaveOutcome::Stored, false, false, false, 1},
    };
    for (const auto& c : cases) {
        // A new presenter for each row, so the box count starts at zero and no unused reply
        // reaches the next row.
        CScriptedMessageBoxPresenter boxes;
        CScopedMessageBoxPresenter scoped(boxes);
        if (c.answer)
            boxes.QueueReply(c.answer);
        bool saved = false;
        bool dropped = false;
        const bool closes = EditorMayClose(
            c.modified, nullptr,
            [&] {
                saved = true;
                return c.outcome;
            },
            [&] { dropped = true; });
        EXPECT_EQ(closes, c.closes) << c.what;
        EXPECT_EQ(saved, c.saved) << c.what;
        EXPECT_EQ(dropped, c.dropped) << c.what;
        const auto shown = boxes.Boxes();
        ASSERT_EQ(shown.size(), c.boxes) << c.what;
        if (!shown.empty()) {
            EXPECT_EQ(shown[0].text, CString(u"Do you want to save changes?")) << c.what;
            EXPECT_EQ(shown[0].type, UINT(MB_YESNOCANCEL | MB_ICONWARNING)) << c.what;
        }
    }
    EXPECT_TRUE(SaveEndsEditor(EditorSaveOutcome::Stored));
    EXPECT_TRUE(SaveEndsEditor(EditorSaveOutcome::DroppedByUser));
    EXPECT_FALSE(SaveEndsEditor(EditorSaveOutcome::Failed));
}

} // namespace
