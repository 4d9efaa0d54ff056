/*
 * Exercises how a note is created, copied, converted from other items and brought up to date from
 * a change record. The conversion cases pass tasks, contacts, events and notes to ConvertFrom and
 * look at which texts, identifiers and attachments arrive. The update cases give ApplyUpdate a
 * record that points at a second note holding the new values, with bit masks that select what to
 * take. Each test builds its own items, so nothing carries over from one test to the next.
 */
#include "items/CNoteObj.h"

#include "items/CContactObj.h"
#include "items/CEventObj.h"
#include "items/CItemChangeRecord.h"
#include "items/CTaskObj.h"
#include "core/dates/RecurrenceFlags.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::Date;
using testsupport::NullDate;

TEST(CNoteObj, NewNotesHaveKindFiveAndANullDate)
{
    CNoteObj note(42);
    EXPECT_EQ(note.GetKind(), itemkind::kNote);
    EXPECT_EQ(note.GetUid(), 42);
    EXPECT_EQ(note.GetNoteDate().GetStatus(), COleDateTime::null);
    EXPECT_EQ(note.GetRecurrence(), nullptr);
    EXPECT_EQ(note.GetAlarm(), nullptr);
    // The checksum is 0 although the uid is 42, so the uid alone does not enter it.
    EXPECT_EQ(note.ComputeCrc(), 0u);
}

TEST(CNoteObj, CopiesTakeTheNoteDateAndRefuseOtherKinds)
{
    CNoteObj note(7);
    note.SetName(u"Shopping");
    note.SetNoteDate(Date(2024, 3, 10));
    std::unique_ptr<CBaseObj> clone(note.Clone());
    // A fatal check, because the next line dereferences the result of AsNote.
    ASSERT_NE(clone->AsNote(), nullptr);
    EXPECT_EQ(clone->AsNote()->GetNoteDate(), Date(2024, 3, 10));
    // A clone keeps the uid, whereas ConvertFrom resets it to 0 even for a note.
    EXPECT_EQ(clone->GetUid(), 7);

    CNoteObj target;
    CContactObj contact;
    // CopyFrom goes by the kind of its source: it refuses the contact and accepts the note below.
    EXPECT_FALSE(target.CopyFrom(contact));
    EXPECT_TRUE(target.CopyFrom(note));
    EXPECT_EQ(target.GetStoredName(), CString(u"Shopping"));
}

TEST(CNoteObj, ConvertingAnotherKindKeepsTheTextsButNoTitle)
{
    CTaskObj task;
    task.SetName(u"Call");
    task.SetNotesText(u"Ask about the invoice", 1000);
    task.GetCategories().Add(5);
    CContactObj contact;
    contact.SetName(u"Anna");
    contact.SetNotesText(u"Met at the fair", 1000);
    CEventObj event;
    event.SetName(u"Meeting");
    event.SetNotesText(u"Bring slides", 1000);

    const struct {
        CBaseObj* source;
        const char16_t* notes;
    } cases[] = {{&task, u"Ask about the invoice"}, {&contact, u"Met at the fair"}, {&event, u"Bring slides"}};
    for (const auto& c : cases) {
        // A fresh note for each source, so no text from the previous row can satisfy the checks.
        CNoteObj note;
        EXPECT_TRUE(note.ConvertFrom(*c.source, NullDate(), FALSE));
        // Each source has a name, so an empty title shows that it was dropped and not merely
        // missing.
        EXPECT_EQ(note.GetStoredName(), CString()) << c.source->GetKind();
        EXPECT_EQ(note.GetNotesText(), CString(c.notes));
    }
}

TEST(CNoteObj, ConvertingANoteMakesANewNote)
{
    CNoteObj source(12);
    source.SetGuid(u"{A}");
    source.SetName(u"Title");
    source.SetNoteDate(Date(2024, 1, 2));
    CNoteObj note;
    // A null date means that no single occurrence is asked for.
    note.ConvertFrom(source, NullDate(), FALSE);
    EXPECT_EQ(note.GetUid(), 0);
    EXPECT_EQ(note.GetGuid(), CString());
    EXPECT_EQ(note.GetStoredName(), CString(u"Title"));
    EXPECT_EQ(note.GetNoteDate(), Date(2024, 1, 2));
}

TEST(CNoteObj, ConvertingOneOccurrenceTakesItsOwnNotesAndAttachments)
{
    CEventObj series;
    series.SetStartEnd(FALSE, Date(2024, 3, 4, 9), Date(2024, 3, 4, 10));
    // The series runs daily with interval 1, so both 6 and 7 March at 9:00 are occurrences; only
    // the 6th gets an exception.
    series.SetRecurrence(recur::kDaily | recur::kIntervalForm, 0, 1, 0, 0, Date(2024, 3, 4), Date(2024, 12, 31));
    series.SetNotesText(u"Series notes", 1000);
    CAttachmentInfo stored;
    stored.m_uid = 9;
    stored.m_name = u"plan.pdf";
    series.GetAttachments().Add(stored);

    CEventInstance exception;
    // The exception is found by this date and time, so it has to equal the one passed to
    // ConvertFrom below.
    exception.SetInstanceDate(Date(2024, 3, 6, 9));
    exception.SetNotesRtf(TRUE, "{\\rtf1 own}");
    exception.SetNotesText(u"Occurrence notes");
    CAttachmentInfo added;
    added.m_state = attachstate::kNew;
    added.m_name = u"/tmp/minutes.txt";
    added.m_occurrenceFlags = 1; // the occurrence's own, as its attachment list makes it
    exception.GetAttachments().Add(added);
    ASSERT_GE(series.InsertException(exception), 0);

    CNoteObj occurrence;
    occurrence.ConvertFrom(series, Date(2024, 3, 6, 9), FALSE);
    EXPECT_EQ(occurrence.GetNotesText(), CString(u"Occurrence notes"));
    EXPECT_EQ(occurrence.GetNotesRtf(), CStringA("{\\rtf1 own}"));
    // Two attachments: plan.pdf from the series and minutes.txt from the occurrence.
    EXPECT_EQ(occurrence.GetAttachmentCount(), 2);
    EXPECT_TRUE(occurrence.HasStateFlags(itemstate::kHasAttachments));

    CNoteObj wholeSeries;
    // With TRUE the whole series is converted, and the exception on the given date is ignored.
    wholeSeries.ConvertFrom(series, Date(2024, 3, 6, 9), TRUE);
    EXPECT_EQ(wholeSeries.GetNotesText(), CString(u"Series notes"));
    EXPECT_EQ(wholeSeries.GetAttachmentCount(), 1);

    CNoteObj otherDay;
    // No exception exists for 7 March, so the notes of the series are used.
    otherDay.ConvertFrom(series, Date(2024, 3, 7, 9), FALSE);
    EXPECT_EQ(otherDay.GetNotesText(), CString(u"Series notes"));
}

TEST(CNoteObj, ConvertingClearsTheAttachmentFlagWithoutAttachments)
{
    CTaskObj task;
    CNoteObj note;
    // Set beforehand, so the test sees the conversion clear the flag instead of finding it never
    // set.
    note.SetStateFlags(itemstate::kHasAttachments);
    note.ConvertFrom(task, NullDate(), FALSE);
    EXPECT_FALSE(note.HasStateFlags(itemstate::kHasAttachments));
}

TEST(CNoteObj, ApplyUpdateTakesWhatTheChangeSays)
{
    CNoteObj changed(5);
    changed.SetName(u"New title");
    changed.SetNotesRtf("{\\rtf1 new}");
    // 8 is added before 3, and 8 is the primary category expected below: the first one added
    // counts, not the smallest.
    changed.GetCategories().Add(8);
    changed.GetCategories().Add(3);
    changed.SetStateFlags(itemstate::kLocked | itemstate::kDeleted);
    changed.SetNoteDate(Date(2025, 1, 1));
    changed.SetLoadFlags(itemload::kCarriesChange);

    // Each of the first five rows sets one bit and expects one field to change. The last two
    // combine bits that would work alone: 0x50 holds the name bit 0x10 and the date bit 0x40, and
    // 0x911 includes 0x1, 0x10 and 0x800. The change flags override them there, so neither title
    // nor date is taken.
    const struct {
        DWORD fieldMask, changeFlags;
        bool name, rtf, categories, locked, deleted, date;
    } cases[] = {
        {0x10, 0, true, false, false, false, false, false},
        {0, 0x1, false, true, false, false, false, false},
        {0, 0x10, false, false, true, false, false, false},
        {0, 0x800, false, false, false, true, false, false},
        {0x40, 0, false, false, false, false, false, true},
        {0x50, 0x1000, false, false, false, false, true, false}, // the deleted state alone
        {0x50, 0x911, false, false, false, false, false, false}, // a move: nothing more
    };
    for (const auto& c : cases) {
        CNoteObj note(5);
        note.SetName(u"Old");
        CItemChangeRecord change{77, c.fieldMask, c.changeFlags, &changed};
        EXPECT_TRUE(note.ApplyUpdate(change));
        // The folder is taken in every row, whatever the masks say.
        EXPECT_EQ(note.GetFolderUid(), 77);
        EXPECT_EQ(note.GetStoredName() == CString(u"New title"), c.name) << c.fieldMask << " " << c.changeFlags;
        EXPECT_EQ(note.GetNotesRtf() == CStringA("{\\rtf1 new}"), c.rtf);
        EXPECT_EQ(note.GetCategories().GetSize() == 2, c.categories);
        EXPECT_EQ(note.GetPrimaryCategoryUid(), c.categories ? 8u : 0u);
        EXPECT_EQ(note.HasStateFlags(itemstate::kLocked), c.locked);
        EXPECT_EQ(note.HasStateFlags(itemstate::kDeleted), c.deleted);
        EXPECT_EQ(note.GetNoteDate().GetStatus() == COleDateTime::valid, c.date);
    }
}

TEST(CNoteObj, ApplyUpdateNeedsACopyCarryingAChange)
{
    CNoteObj changed;
    changed.SetName(u"New");
    CNoteObj note;
    note.SetFolderUid(3);
    CItemChangeRecord change{9, 0x10, 0, &changed};
    // The record asks for a new name and folder, but the copy lacks kCarriesChange. The call still
    // returns TRUE and leaves the note as it was.
    EXPECT_TRUE(note.ApplyUpdate(change));
    EXPECT_EQ(note.GetFolderUid(), 3);
    EXPECT_EQ(note.GetStoredName(), CString());
}

