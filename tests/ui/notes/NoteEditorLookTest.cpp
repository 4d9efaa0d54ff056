// The note editor's look for the eye: filled, read-only and deleted notes, the attachments page and the
// ribbon collapsed, in the white and the dark theme at 96 and 144 DPI (build/look/editors/); the filled
// note at 96 DPI, white and dark, is a golden.
#include "ui/controls/ThemedControlsFixture.h"

#include "dbman/SessionTestSupport.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CNewObjContainer.h"
#include "items/CNoteObj.h"
#include "items/ItemFlags.h"
#include "core/windowing/WindowHelpers.h"
#include "platform/window/Display.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "ui/common/UiImageResources.h"
#include "ui/controls/FolderTreeSource.h"
#include "ui/editors/IEditorHost.h"
#include "ui/notes/CNoteEditWnd.h"
#include "ui/extensions/MainCommands.h"
#include "ui/editors/EditorCommands.h"

#include <string>

using namespace themedtest;

namespace {

const char kNoteText[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Segoe UI;}}"
    "\\f0\\fs20 Things to pack for the weekend in \\b Lisbon\\b0 :\\par "
    "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf0{\\pntxtb\\'b7}}\\fi-360\\li360 Passports and tickets\\par "
    "{\\pntext\\'b7\\tab}Camera, charger\\par "
    "{\\pntext\\'b7\\tab}Gr\\u252?\\u223?e an \\u1046?\\u1077?\\u1085?\\u1103?\\par "
    "\\pard Call the hotel on Monday.}";

// The note's folder and categories come from a real database, as in the program.
class LookHost : public IEditorHost {
public:
    CItemObjMan* GetItemManager() override { return manager; }
    // The pictures save nothing, so change notices need no handling here.
    void UpdateObjects(CUpdateObjectsParams&) override {}
    HWND GetMainFrameWindow() override { return nullptr; }
    CItemObjMan* manager = nullptr;
};

// Opens a real editor on a note built in memory, with folders and categories from the session's
// database, and puts its windows together into one picture. SetUp installs the host and the folder
// source that the editors look up globally.
class NoteEditorLookTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        RegisterUiImageResources(); // the program's own art, as its start-up registers it
        m_host.manager = &m_session.item;
        m_previousHost = SetEditorHost(&m_host);
        // Both pointers lead into m_session, so TearDown withdraws them before the session is
        // destroyed.
        SetFolderTreeSource(&m_session.item.GetFolderTreeStorage(), &m_session.item.GetFolderTreeStamp());
    }
    void TearDown() override
    {
        SetFolderTreeSource(nullptr, nullptr);
        SetEditorHost(m_previousHost);
        // The test body changes the monitors and the DPI, and both are global.
        SetDisplayMonitors({});
        SetScreenDpi(96, 96);
        ThemedControlsTest::TearDown();
    }
    // Builds the note, opens it, sends the command if there is one, checks the text and writes the
    // picture. The name includes the .png ending and also selects the golden comparison; a command
    // of 0 means none.
    void Shoot(const std::string& name, DWORD state, BOOL readOnly, UINT command, bool empty = false)
    {
        CNewObjContainer holder(itemkind::kNote);
        CNoteObj& note = *holder.GetObj()->AsNote();
        // The condition covers both values: a deleted or read-only note gets a uid as if it were
        // stored, the others keep 0 like a note not saved yet.
        note.SetUid(state || readOnly ? 77 : 0);
        if (!empty) {
            note.SetName(u"Weekend in Lisbon");
            note.SetNotesRtf(kNoteText);
        }
        // A fixed date, so that the picture does not change from day to day.
        note.SetNoteDate(COleDateTime(2031, 6, 14, 0, 0, 0));
        note.SetStateFlags(state);
        note.SetFolderUid(m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kNote));
        note.SetCurrentUser(u"DBA");
        CAttachmentInfo ticket;
        ticket.m_uid = 5;
        ticket.m_name = u"boarding-pass.pdf";
        note.GetAttachments().Add(ticket);
        CEditItemRequest request;
        request.holder = &holder;
        request.readOnly = readOnly;
        // Not deleted in this method: the editor's life ends through DestroyWindow after the
        // picture is written.
        auto* editor = new CNoteEditWnd;
        ASSERT_TRUE(editor->CreateForItem(request));
        editor->RestoreWindowState();
        if (command)
            editor->SendMessage(WM_COMMAND, command);
        CString text;
        editor->GetNotesContainer().m_richEdit.GetText(text, FALSE);
        // Keeps a picture of an editor that lost its text from passing: the filled note must
        // contain the phrase and the empty one must not.
        EXPECT_EQ(text.Find(u"Things to pack") != -1, !empty) << name;
        // The text must stand at its first line; a view scrolled down by loading would spoil the
        // picture.
        int first = int(editor->GetNotesContainer().m_richEdit.SendMessage(EM_GETFIRSTVISIBLELINE));
        EXPECT_EQ(first, 0) << name;
        // Lets the waiting messages run before the window is measured and drawn.
        Pump();
        // The frame with its children, then the text fields, which paint on surfaces of their own.
        RECT area;
        editor->GetWindowRect(&area);
        // The picture is as large as the frame on the screen, and the same screen rectangle is
        // passed on for each window pasted into it.
        cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, RectWidth(area), RectHeight(area));
        cairo_t* cr = cairo_create(out);
        PasteWindow(cr, editor->GetSafeHwnd(), area);
        // The fields go on after the frame, which would otherwise cover them. A field hidden by
        // the command, as when another page is shown, is left out so that it does not cover that
        // page.
        for (HWND field : {editor->GetGeneralPageOfNote().GetTitleField().GetSafeHwnd(),
                           editor->GetNotesContainer().m_richEdit.GetSafeHwnd()})
            if (::IsWindowVisible(field))
                PasteWindow(cr, field, area);
        cairo_destroy(cr);
        EXPECT_EQ(cairo_surface_write_to_png(out, testsupport::LookPath("editors/" + name).c_str()), CAIRO_STATUS_SUCCESS);
        // Only these two pictures are compared; up to 200 pixels may differ by more than the
        // tolerance of 8.
        if (name == "note-filled-white-96.png" || name == "note-filled-dark-96.png")
            EXPECT_LE(testsupport::CompareWithGolden(out, name, 8), 200) << name;
        cairo_surface_destroy(out);
        editor->DestroyWindow();
    }

    // Declared before m_session, which is built on it and has to be destroyed first.
    sessiontest::SessionEnvironment m_env;
    itemmantest::ItemManSession m_session{m_env};
    LookHost m_host;
    IEditorHost* m_previousHost = nullptr;
};

} // namespace

TEST_F(NoteEditorLookTest, TheNoteEditorInThreeThemesAt96And144Dpi)
{
    const struct {
        const char* name;
        // A COLORREF holds blue, green and red from the high byte down, so 0x00C1474E has red 4E,
        // green 47 and blue C1.
        COLORREF base;
    } themes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"custom", 0x00C1474E} /* "Majorelle blue" */};
    for (const auto& theme : themes) {
        ApplyTheme(theme.base);
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            // The monitor grows with the DPI, from 1400 to 2100 pixels a side, so the editor has
            // the same logical room in both rounds.
            const int s = MulDiv(1400, dpi, 96);
            SetDisplayMonitors({DisplayMonitor{RECT{0, 0, s, s}, RECT{0, 0, s, s}, true}});
            const std::string suffix = std::string(theme.name) + "-" + std::to_string(dpi) + ".png";
            Shoot("note-filled-" + suffix, 0, FALSE, 0);
            Shoot("note-empty-" + suffix, 0, FALSE, 0, true);
            // The other states are taken at 96 DPI only; at 144 just the filled and the empty note
            // are drawn.
            if (dpi == 96) {
                Shoot("note-read-only-" + suffix, 0, TRUE, 0);
                Shoot("note-deleted-" + suffix, itemstate::kDeleted, FALSE, 0);
                Shoot("note-attachments-" + suffix, 0, FALSE, cmd::kAttachments);
                Shoot("note-linked-items-" + suffix, 0, FALSE, cmd::kLinkedItems);
                Shoot("note-ribbon-collapsed-" + suffix, 0, FALSE, cmd::kCollapseRibbon);
                // The collapse is remembered: the next editor opens collapsed and the command expands it
                // again (remembered too, for the next theme's pictures).
                Shoot("note-ribbon-expanded-again-" + suffix, 0, FALSE, cmd::kCollapseRibbon);
            }
        }
    }
}
