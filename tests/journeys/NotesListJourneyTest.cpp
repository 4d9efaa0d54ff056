// The notes in a list, as a person sees them in the real program (its own start-up on a fresh account
// and database, display-less): a note stored in the Notes folder, the Notes section and each of its
// list views from the ribbon; where the list has a Folder column, the row's cell shows the folder's
// name (not an empty box).
#include "journeys/JourneyProgram.h"
#include "journeys/ShownItems.h"

#include "core/paths/Profile.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CNoteObj.h"
#include "items/FieldIds.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/MainCommands.h"
#include "featurepack/CMFCRibbonBar.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/tables/CBaseTableReport.h"
#include "ui/views/CBaseViewWnd.h"

#include <gtest/gtest.h>

namespace {

using journey::JourneyProgram;

// Returns void because a fatal ASSERT leaves its function with a plain return; the caller has to
// look for that failure itself.
void SaveNote(CItemObjMan& items, const char16_t* name)
{
    CNoteObj note;
    note.SetCurrentUser(items.GetDbManager().GetSessionUserName());
    // The current user must be set first: the owner and the user list are both filled by reading
    // it back from the note.
    note.SetUserOwner(note.GetCurrentUser());
    note.AddUser(note.GetCurrentUser());
    // The test looks up this same default notes folder for the name it expects in the cell.
    note.SetFolderUid(items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kNote));
    note.SetName(name);
    ASSERT_EQ(items.SaveNote(note, 0, 0), 0);
}

} // namespace

TEST(NotesListJourney, TheFolderColumnShowsTheFoldersName)
{
    // Declared before the program, so it is destroyed after the program, as are the message box
    // objects.
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CItemObjMan& items = program.app.GetItemManager();
    // A fatal failure inside the helper ends only the helper; this wrapper ends the test too, so
    // it never goes on without the stored note.
    ASSERT_NO_FATAL_FAILURE(SaveNote(items, u"Groceries"));
    const CDbTreeFolderElem* folder =
        items.GetFolderTreeStorage().FindByUid(items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kNote));
    ASSERT_TRUE(folder);
    const CString folderName = folder->GetName();
    // With an empty name the drawn-text check below would have nothing to look for.
    ASSERT_FALSE(folderName.IsEmpty());

    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, 1600, 1000, SWP_NOZORDER);
    program.Pump();
    window->ActivateSection(section::kNotes, FALSE, nullptr);
    program.Pump();
    // The section opens in the snippets, and their button shows it checked.
    program.Idle();
    const CMFCRibbonBaseElement* snippets = window->GetRibbon()->FindByID(cmd::kNoteSnippetView);
    ASSERT_TRUE(snippets);
    EXPECT_TRUE(snippets->IsChecked()) << "the shown view's button is checked";
    // The detailed list shows the Folder column among its own (chosen once, kept in the profile).
    ASSERT_TRUE(program.ClickRibbon(*window, cmd::kNoteDetailedView));
    // If the active view or its table is of another type, the layout is left as it is and nothing
    // fails here.
    if (auto* detailed = window->GetActiveView() ? dynamic_cast<CBaseViewWnd*>(window->GetActiveView()->GetViewWnd())
                                                 : nullptr)
        if (auto* table = dynamic_cast<CBaseTableReport*>(detailed->GetActiveTable())) {
            CDisplayingColumnInfoArray layout{{fieldid::kTitle, 200}, {fieldid::kFolder, 160}, {fieldid::kModified, 150}};
            table->SetColumnLayout(layout);
            // The loop below shows two other views before it comes back to the detailed one, so
            // the layout has to outlast those switches.
            table->SaveSettings();
        }
    // Counted over all three views: a view without the column passes quietly, so a run that never
    // met the column must fail at the end.
    int folderColumns = 0;
    for (const UINT view : {cmd::kNoteSnippetView, cmd::kNoteSimpleView, cmd::kNoteDetailedView}) {
        SCOPED_TRACE(view);
        ASSERT_TRUE(program.ClickRibbon(*window, view));
        program.Idle();
        // Exactly one of the three buttons may be checked: with the simple view shown, the
        // expected states are false, true, false.
        for (const UINT other : {cmd::kNoteSnippetView, cmd::kNoteSimpleView, cmd::kNoteDetailedView})
            EXPECT_EQ(window->GetRibbon()->FindByID(other)->IsChecked(), other == view) << other;
        // Fetched anew on each round, since the click before it changes the shown view.
        auto* viewWnd = window->GetActiveView() ? dynamic_cast<CBaseViewWnd*>(window->GetActiveView()->GetViewWnd()) : nullptr;
        ASSERT_TRUE(viewWnd);
        auto* table = dynamic_cast<CBaseTableReport*>(viewWnd->GetActiveTable());
        // Only report tables have the header that the column check reads; other views end their
        // round here.
        if (!table)
            continue;
        int row = -1;
        // Matches on part of the display text, and row stays -1 when nothing matches.
        for (int i = 0; i < table->GetVisualItemCount(); ++i)
            if (table->GetVisualItem(i)->GetDisplayText().Find(u"Groceries") >= 0)
                row = i;
        ASSERT_GE(row, 0) << "the note is listed";
        CHeaderCtrlEx& header = table->GetHeader();
        for (int column = 0; column < header.GetItemCount(); ++column) {
            if (header.GetColumnSortInfo(column).fieldId != fieldid::kFolder)
                continue;
            ++folderColumns;
            // The cell is where column and row cross: left and right come from the header item,
            // moved into the table's coordinates, top and bottom from the row. A header item
            // spanning 200 to 360 there and a row from 44 to 64 give the cell 200, 44, 360, 64.
            RECT cell{}, line{};
            header.GetItemRect(column, &cell);
            ::MapWindowPoints(header.m_hWnd, table->m_hWnd, reinterpret_cast<POINT*>(&cell), 2);
            table->GetItemRect(row, line);
            cell.top = line.top;
            cell.bottom = line.bottom;
            // The view's command number in the last argument keeps it different for each view.
            EXPECT_TRUE(journey::DrawnIn(table->m_hWnd, folderName, cell, "notes-list-folder-" + std::to_string(view)))
                << CStringA(folderName).GetString() << " in the Folder cell";
        }
    }
    EXPECT_GT(folderColumns, 0) << "a notes list shows the Folder column";
    SetWorkerCompletionPause(2000);
}
