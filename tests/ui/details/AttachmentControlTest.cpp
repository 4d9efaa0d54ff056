// The attachment control on the event editor's attachments page over a real database: files inserted
// against the size limit ("Items"/"AM"), unreadable files and dropped folders, the rows' texts and the
// ribbon's count, a new entry deleted before the save, opening a stored attachment as a private copy
// handed to the desktop, and the changed copy stored back after the question. Also the copies' names.
#include "ui/details/AttachmentCopyFiles.h"
#include "ui/details/CAttachmentControl.h"
#include "ui/details/DetailsCommands.h"
#include "ui/details/FileTypeIcons.h"

#include "ui/editors/database/EventEditorSession.h"
#include "core/paths/Profile.h"
#include "db/CDbTransaction.h"
#include "dbman/CDbManager.h"
#include "items/CAttachmentOpenFiles.h"
#include "platform/files/ProcessLauncher.h"
#include "support/TestSupport.h"
#include "support/db/DbQueries.h"
#include "ui/editors/CCommonAttachmentsDialogBar.h"
#include "ui/editors/EditorCommands.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "featurepack/CMFCRibbonBaseElement.h"
#include "framework/MenuTracking.h"
#include "ui/details/DetailsRawInput.h"
#include "platform/window/WindowPaint.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/editors/EditorLookThemes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using namespace eventeditortest;

namespace {

std::string Bytes(size_t count, char fill = 'x') { return std::string(count, fill); }

// The stream is a temporary that dies at the end of the statement, so the content is flushed and
// the file closed before the caller goes on. An existing file is emptied first, which is how the
// second draft takes the place of the first in an opened copy.
void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// A file that cannot be opened reads as an empty string, so comparing with a non-empty text also
// proves that the file exists.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An event editor session whose attachments page holds the real control. Programs are not started
// but recorded by the launcher, and the files to insert live in a temporary folder of their own.
struct AttachmentControlTest : EventEditorSession {
    AttachmentControlTest()
    {
        // Must come before an editor opens: Control() finds the attachment control only if the
        // page's list was made as one. The destructor takes the factories out again, so they do
        // not reach later tests.
        InstallDetailsPageLists();
        // The limit is pinned to 1024 * 1024 = 1048576 bytes, so a file of that size and one of
        // 1048577 bytes fall on its two sides.
        m_options.Change([](CCoreOptions& options) { options.maxAttachmentBytes = 1048576; });
        // Stands in for the desktop's tools. An xdg-mime call with "filetype" as its third
        // argument is answered with a document type, another xdg-mime call with a program's
        // desktop entry, and other programs such as xdg-open with no output. The size is tested
        // before argv[2] is read.
        launcher.onRun = [](const platform::ArgumentVector& argv, platform::ProcessResult& r) {
            if (argv[0] == "xdg-mime" && argv.size() > 2 && argv[2] == "filetype")
                r.output = "application/msword\n";
            else if (argv[0] == "xdg-mime")
                r.output = "writer.desktop\n";
            return DWORD(0);
        };
    }
    ~AttachmentControlTest() override { SetEditorPageListFactories(nullptr, nullptr); }

    // The event is stored first and then opened by its uid, so attachments saved later belong to
    // an item the database already knows. May return null, which the tests assert against before
    // going on.
    CEventEditWnd* OpenStoredEvent()
    {
        CEventObj event = MakeEvent(On(3, 6, 10), On(3, 6, 11));
        event.SetName(u"Budget review");
        const int uid = Store(event);
        CEventEditWnd* editor = Open(uid);
        if (editor)
            editor->ShowWindow(SW_SHOW);
        return editor;
    }
    // Looks the page up by its dialog id, the second page being kFirstPageId + 1. A missing
    // window, another kind of page or another kind of list all end in null, since dynamic_cast
    // passes a null pointer through.
    static CAttachmentControl* Control(CEventEditWnd& editor)
    {
        auto* page = dynamic_cast<CCommonAttachmentsDialogBar*>(
            CWnd::FromHandlePermanent(::GetDlgItem(editor.m_hWnd, CBaseEditWnd::kFirstPageId + 1)));
        return page ? dynamic_cast<CAttachmentControl*>(&page->GetList()) : nullptr;
    }
    static CString Caption(CEventEditWnd& editor) { return editor.GetRibbonBar()->FindByID(cmd::kAttachments)->GetText(); }
    // Gives the texts of the boxes recorded so far, in order. They add up until m_boxes.Clear(),
    // so a test clears them before it checks the next message on its own.
    std::vector<CString> BoxTexts() const
    {
        std::vector<CString> texts;
        for (const MessageBoxRequest& box : m_boxes.Boxes())
            texts.push_back(box.text);
        return texts;
    }
    // Counts the item's attachment rows straight in the database, so the result does not depend on
    // what the editor or the control believes was saved.
    int StoredAttachments(int itemUid)
    {
        return int(dbtest::QueryInt(manager.GetDbManager().GetConnection(),
                                    "SELECT COUNT(*) FROM ATTACHMENTCONTENT WHERE UID = " + std::to_string(itemUid)));
    }

    // Declared before scopedLauncher, which is constructed with it: members are built in this
    // order and destroyed in reverse, so the launcher outlives the scope that refers to it.
    platform::CRecordingProcessLauncher launcher;
    platform::CScopedProcessLauncher scopedLauncher{launcher};
    testsupport::TempDir files;
};

} // namespace

TEST_F(AttachmentControlTest, InsertedFilesMeetTheSizeLimitAndUnreadableFilesAreTold)
{
    CEventEditWnd* editor = OpenStoredEvent();
    ASSERT_NE(editor, nullptr);
    CAttachmentControl* control = Control(*editor);
    ASSERT_NE(control, nullptr) << "the page hosts the attachment control";
    editor->SendMessage(WM_COMMAND, cmd::kAttachments);

    WriteFile(files.File("limit.bin"), Bytes(1048576));
    WriteFile(files.File("over.bin"), Bytes(1048577));
    WriteFile(files.File("notes.txt"), "ten bytes!");
    WriteFile(files.File("plan.txt"), "plan");
    // A link to a file that does not exist: the name is there in the folder, but opening it fails.
    std::filesystem::create_symlink(files.File("nowhere.txt"), files.File("gone.txt"));
    std::filesystem::create_directory(files.File("folder"));

    // InsertPaths returns the number of rows it added, so 1 means accepted and 0 refused. With
    // false as the second argument the file's content is taken in; with true, as for plan.txt
    // further down, the row is a link.
    EXPECT_EQ(control->InsertPaths({files.WFile("limit.bin")}, false, false), 1) << "exactly the limit";
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(control->InsertPaths({files.WFile("over.bin")}, false, false), 0) << "one byte more";
    EXPECT_EQ(BoxTexts(), std::vector<CString>{CString(u"The attachment size exceeds the allowable limit.")});
    m_boxes.Clear();

    // The unreadable file stands in the middle on purpose: the one after it must still be
    // inserted, giving 2 of 3, and a single message covers the call.
    EXPECT_EQ(control->InsertPaths({files.WFile("notes.txt"), files.WFile("gone.txt"), files.WFile("plan.txt")}, false,
                                   false),
              2);
    EXPECT_EQ(BoxTexts(), std::vector<CString>{CString(u"Unable to open some files.")});
    m_boxes.Clear();
    EXPECT_EQ(control->InsertPaths({files.WFile("folder")}, true, true), 0) << "a dropped folder";
    EXPECT_TRUE(BoxTexts().empty()) << "is passed over silently";
    // The same file as already inserted above, now as a link: the earlier row for plan.txt does
    // not prevent a second one.
    EXPECT_EQ(control->InsertPaths({files.WFile("plan.txt")}, true, false), 1);

    CListCtrl& list = control->GetList();
    // The rows follow the order of insertion: 0 limit.bin, 1 notes.txt, 2 plan.txt, 3 the link to
    // plan.txt. The refused file, the broken link and the folder left none. The indexes below
    // depend on this.
    ASSERT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(list.GetItemText(0, 0), CString(u"limit.bin"));
    // 1048576 / 1024 = 1024, still shown in KB and not as 1 MB; the 10 bytes of notes.txt stay in
    // bytes.
    EXPECT_EQ(list.GetItemText(0, 2), CString(u"1024 KB"));
    EXPECT_EQ(list.GetItemText(1, 2), CString(u"10 B"));
    EXPECT_EQ(list.GetItemText(3, 0), CString(u"plan.txt [") + files.WFile("plan.txt") + u"]");
    EXPECT_EQ(list.GetItemText(3, 2), CString(u"<link>"));
    EXPECT_EQ(list.GetItemText(3, 1), CString()) << "a link shows no time";
    EXPECT_EQ(Caption(*editor), CString(u"Attachments (4)"));

    // The icon and small-icon views place the rows side by side; a point finds its row. (The list view's
    // cells are as wide as its widest label, the link's whole path: the list is made wide enough for two.)
    RECT listRect{};
    list.GetClientRect(&listRect);
    ::SetWindowPos(list.GetSafeHwnd(), nullptr, 0, 0, 1600, listRect.bottom - listRect.top, SWP_NOMOVE | SWP_NOZORDER);
    // Side by side means an equal top edge and a second row that starts no further left than the
    // first one ends. The middle of the second row's rectangle must then hit row 1.
    for (int view : {CAttachmentControl::kViewIcons, CAttachmentControl::kViewSmallIcons, CAttachmentControl::kViewList}) {
        control->SetViewMode(view);
        RECT first{};
        RECT second{};
        ASSERT_TRUE(list.GetItemRect(0, &first, LVIR_BOUNDS));
        ASSERT_TRUE(list.GetItemRect(1, &second, LVIR_BOUNDS));
        EXPECT_EQ(second.top, first.top) << view;
        EXPECT_GE(second.left, first.right) << view;
        EXPECT_EQ(list.HitTest(POINT{(second.left + second.right) / 2, (second.top + second.bottom) / 2}), 1) << view;
    }
    control->SetViewMode(CAttachmentControl::kViewDetails);
    // The view mode is kept in the profile. The default of -1 differs from the expected mode, so a
    // missing entry fails the check.
    EXPECT_EQ(GetProfileInt(u"Items", u"AV", -1), UINT(CAttachmentControl::kViewDetails));

    // Save As works on stored copies: one selected link has nothing to save.
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_FALSE(control->IsCommandEnabled(cmd::kAttachmentSaveAs));
    // Row 3 stays selected, so this is a mixed selection: one row with content of its own is
    // enough to enable the command.
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(control->IsCommandEnabled(cmd::kAttachmentSaveAs));
    // Both rows are deselected again, because DeleteSelected() below must find row 1 alone.
    list.SetItemState(3, 0, LVIS_SELECTED);
    list.SetItemState(0, 0, LVIS_SELECTED);

    // The new entry deleted before the save never reaches the database.
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Removes notes.txt, row 1, before it was ever saved: the caption falls from 4 to 3 at once,
    // while the database is not touched until the save.
    control->DeleteSelected();
    EXPECT_EQ(Caption(*editor), CString(u"Attachments (3)"));
    EXPECT_TRUE(editor->IsModified());
    editor->SendMessage(WM_COMMAND, cmd::kSave);
    EXPECT_FALSE(editor->IsModified()) << env.Log();
    const int uid = editor->GetEvent()->GetUid();
    // The three left are limit.bin, plan.txt and the link: a link has its row in the database as
    // well.
    EXPECT_EQ(StoredAttachments(uid), 3);
    // The leading % lets the name match with or without a folder before it, so notes.txt would be
    // found in either form.
    EXPECT_EQ(dbtest::QueryInt(manager.GetDbManager().GetConnection(),
                               "SELECT COUNT(*) FROM ATTACHMENTS A JOIN ATTACHMENTCONTENT C ON C.UID_ATTACH = A.UID "
                               "WHERE C.UID = " + std::to_string(uid) + " AND A.NAME LIKE '%notes.txt'"),
              0);
}

// Follows one attachment through its whole round: inserted, saved, opened as a copy, changed
// outside, noticed, asked about and stored back. A second attachment then shows an open that
// fails. The steps build on each other, so their order matters.
TEST_F(AttachmentControlTest, AnOpenedCopyIsPrivateAndItsChangesAreStoredBackAfterYes)
{
    CEventEditWnd* editor = OpenStoredEvent();
    ASSERT_NE(editor, nullptr);
    CAttachmentControl* control = Control(*editor);
    ASSERT_NE(control, nullptr);
    editor->SendMessage(WM_COMMAND, cmd::kAttachments);
    WriteFile(files.File("report.doc"), "first draft");
    ASSERT_EQ(control->InsertPaths({files.WFile("report.doc")}, false, false), 1);
    editor->SendMessage(WM_COMMAND, cmd::kSave);
    const int uid = editor->GetEvent()->GetUid();
    ASSERT_EQ(StoredAttachments(uid), 1) << env.Log();
    // After the save the control's own entry carries the database uid, not only the stored row.
    ASSERT_NE(control->GetAttachments()[0].m_uid, 0);

    control->OpenRow(0);
    // The box's text is read only when the assertion fails, and then there is at least one box, so
    // index 0 exists.
    ASSERT_TRUE(BoxTexts().empty()) << CStringA(BoxTexts()[0]).GetString();
    CAttachmentOpenFiles& openFiles = manager.GetOpenFiles();
    ASSERT_EQ(openFiles.GetCount(), 1);
    // Taken by value, so the path and the item's uid stay usable whatever the list does with its
    // entry later.
    const CAttachmentInfoOpenFile record = openFiles.GetAt(0);
    const std::string copy = CStringA(record.m_path).GetString();
    EXPECT_EQ(ReadFile(copy), "first draft");
    struct stat status {};
    ASSERT_EQ(stat(copy.c_str(), &status), 0);
    // The mask leaves the nine permission bits: 0600 is read and write for the owner and nothing
    // for group and others.
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "the copy is the user's alone";
    bool handed = false;
    // Searches all the recorded starts instead of expecting one at a fixed place. The command must
    // be exactly xdg-open and the copy's path, with no further argument.
    for (const platform::ArgumentVector& argv : launcher.Started())
        handed |= argv.size() == 2 && argv[0] == "xdg-open" && argv[1] == copy;
    EXPECT_TRUE(handed) << "the desktop's program opens the copy";
    EXPECT_EQ(record.m_itemUid, uid);

    // The other program writes the copy: one question, Yes stores it (and, as the program does, the
    // editor is told).
    session.host.onAttachmentSavedBack = [editor](const CAttachmentInfoOpenFile& saved) {
        // Tells the open editor that the stored attachment changed through its own copy. The later
        // save in this test relies on it, or the new content could pass for a change made
        // elsewhere. The editor is captured as a plain pointer and must stay open while files are
        // processed.
        editor->OnAttachmentSavedBack(saved);
    };
    WriteFile(copy, "second draft, longer");
    // The time is moved five seconds on, so it differs from the copy's first time even if both
    // writes fall within one tick of the file system's clock.
    const auto later = std::filesystem::last_write_time(copy) + std::chrono::seconds(5);
    std::filesystem::last_write_time(copy, later);
    // Noticing and asking are two steps: this call looks at the watched files, and
    // ProcessModifiedFiles() then puts the question. The reply has to be queued before that,
    // because the box is answered inside the call.
    openFiles.CheckForChanges();
    m_boxes.QueueReply(IDYES);
    manager.ProcessModifiedFiles();
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], CString(u"Attachment \"report.doc\" has been modified.\nDo you want to save changes to the database?"));
    // The event has one attachment, so the join gives one row. Its size must have gone from the 11
    // bytes of "first draft" to the 20 of "second draft, longer".
    EXPECT_EQ(dbtest::QueryInt(manager.GetDbManager().GetConnection(),
                               "SELECT A.SIZEI FROM ATTACHMENTS A JOIN ATTACHMENTCONTENT C ON C.UID_ATTACH = A.UID "
                               "WHERE C.UID = " + std::to_string(uid)),
              (long long)std::string("second draft, longer").size());
    EXPECT_EQ(openFiles.GetCount(), 1) << "still watched";
    // Back to unchanged after the store, so the same edit does not lead to a second question.
    EXPECT_EQ(openFiles.GetAt(0).m_state, openfilestate::kUnchanged);
    std::filesystem::remove(copy);

    // A folder holding the copy's name: the open is refused and told.
    const std::string blocked = std::filesystem::path(copy).replace_filename("agenda-" + std::to_string(::getpid()) + ".doc");
    // The file to insert has the very name the folder will hold: for process 4321 both are
    // agenda-4321.doc. The process id keeps the name apart from those of other runs.
    WriteFile(files.File(std::filesystem::path(blocked).filename().string()), "agenda");
    ASSERT_EQ(control->InsertPaths({files.WFile(std::filesystem::path(blocked).filename().string())}, false, false), 1);
    editor->SendMessage(WM_COMMAND, cmd::kSave);
    ASSERT_NE(control->GetAttachments()[1].m_uid, 0) << "its own stored-back copy is no change made elsewhere";
    // Made only now, after the insert and the save, so that opening the copy is the one step it
    // can disturb.
    std::filesystem::create_directory(blocked);
    m_boxes.Clear();
    control->OpenRow(1);
    EXPECT_EQ(BoxTexts(), std::vector<CString>{CString(u"Unable to create file.")});
    // The one record left is that of report.doc; the failed open must not add an entry for a copy
    // that was never made.
    EXPECT_EQ(openFiles.GetCount(), 1) << "nothing more is watched";
    std::filesystem::remove(blocked);
}

// An occurrence's own entries are marked; its hidden series entries (state 6) are neither rows nor
// counted in the ribbon's "Attachments (%d)", before the list is shown as after.
TEST(AttachmentControlRows, AnOccurrencesOwnEntriesAreMarkedAndItsHiddenOnesNotCounted)
{
    // Type 1 is an attachment with its content, type 0 a link. Flag 1 marks an entry of the
    // occurrence itself. A null row text means that the entry must not appear as a row.
    const struct {
        const char16_t* name;
        int type, flags, state, size;
        const char16_t* row;
        const char16_t* sizeText;
    } cases[] = {
        {u"/home/ann/plan.pdf", 1, 0, attachstate::kStored, 2048, u"plan.pdf", u"2 KB"},
        {u"/home/ann/agenda.txt", 1, 1, attachstate::kStored, 10, u"[occurrence only] agenda.txt", u"10 B"},
        {u"/srv/maps/route.png", 0, 1, attachstate::kNew, 99, u"[occurrence only] route.png [/srv/maps/route.png]",
         u"<link>"},
        {u"/home/ann/old.doc", 1, 1, attachstate::kHiddenInOccurrence, 5, nullptr, nullptr},
        {u"/home/ann/gone.doc", 1, 0, attachstate::kRemoved, 5, nullptr, nullptr},
    };
    CAttachmentContainer list;
    for (const auto& c : cases) {
        CAttachmentInfo entry;
        entry.m_name = c.name;
        entry.m_type = c.type;
        entry.m_occurrenceFlags = c.flags;
        entry.m_state = c.state;
        entry.m_size = DWORD(c.size);
        // Each entry goes into the container, also those without a row, so that the control has
        // something to leave out.
        list.Add(entry);
        if (!c.row)
            continue;
        CString name, modified, size;
        CAttachmentControl::RowTexts(entry, name, modified, size);
        EXPECT_EQ(name, CString(c.row));
        EXPECT_EQ(size, CString(c.sizeText)) << CStringA(name).GetString();
    }
    CAttachmentControl control;
    // Five entries go in, and the hidden and the removed one drop out, which leaves 3. No window
    // has been created for this control, so the count has to come from the entries themselves.
    control.SetAttachments(list);
    EXPECT_EQ(control.GetRowCount(), 3) << "the hidden and the removed entry are not counted";
}

TEST(AttachmentCopyFiles, StoredNamesLoseTheirFoldersAndControlCharacters)
{
    // Both kinds of slash end a folder part, and only what follows the last one is kept. "a/b/.."
    // leaves "..", which is no usable file name, so it becomes "attachment", as the empty name
    // does. Control characters are dropped, while other characters outside ASCII stay.
    const struct {
        const char16_t* stored;
        const char16_t* copy;
    } cases[] = {
        {u"C:\\Users\\ann\\report.doc", u"report.doc"},
        {u"/home/ann/../../etc/passwd", u"passwd"},
        {u"..", u"attachment"},
        {u"a/b/..", u"attachment"},
        {u"", u"attachment"},
        {u"bad\x01name\x1f.txt", u"badname.txt"},
        {u"\u4e2d\u6587.pdf", u"\u4e2d\u6587.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeAttachmentFileName(c.stored), CString(c.copy)) << CStringA(CString(c.stored)).GetString();
}

TEST(AttachmentCopyFiles, ACopyIsNumberedPastTakenNamesNeverFollowsALinkAndFailsOnAFolder)
{
    testsupport::TempDir folder;
    WriteFile(folder.File("report.doc"), "0");
    // Together with report.doc and the link below, six names are taken: the plain one and -1 to
    // -5. The first free one is therefore report-6.doc.
    for (int i = 1; i <= 4; ++i)
        WriteFile(folder.File("report-" + std::to_string(i) + ".doc"), "taken");
    WriteFile(folder.File("target.txt"), "keep me");
    // The link leads to an existing file, so an open that followed it would write into target.txt.
    // Its unchanged content is checked below.
    std::filesystem::create_symlink(folder.File("target.txt"), folder.File("report-5.doc"));

    CString path;
    // The result is a descriptor open for writing, which the caller must close; path receives the
    // name that was chosen. The server and share in the stored name play no part in it.
    const int fd = CreateAttachmentCopy(folder.WFile(""), u"\\\\server\\share\\report.doc", path);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(path, folder.WFile("report-6.doc")) << "six copies open: the seventh is -6";
    EXPECT_EQ(write(fd, "new", 3), 3);
    close(fd);
    EXPECT_EQ(ReadFile(folder.File("target.txt")), "keep me") << "the link was passed over";
    struct stat status {};
    ASSERT_EQ(stat(folder.File("report-6.doc").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // report-6.doc exists since the call above, so -7 is the next name to try. A folder there ends
    // the attempt with a negative result and an empty path, whereas files and links are passed
    // over.
    std::filesystem::create_directory(folder.File("report-7.doc"));
    EXPECT_LT(CreateAttachmentCopy(folder.WFile(""), u"report.doc", path), 0) << "a folder holds the name";
    EXPECT_TRUE(path.IsEmpty());
}

TEST(AttachmentCopyFiles, ScriptsAndProgramsAreAskedAboutBeforeTheyOpen)
{
    testsupport::TempDir folder;
    WriteFile(folder.File("plain.txt"), "just text");
    WriteFile(folder.File("run.sh"), "#!/bin/sh\necho hi\n");
    WriteFile(folder.File("app.desktop"), "[Desktop Entry]\n");
    WriteFile(folder.File("tool"), "binary");
    // The content and the name of this file say nothing about a program, so the execute permission
    // alone has to raise the question. The script and the desktop entry are the opposite case:
    // they are written without that permission and must be asked about all the same.
    chmod(folder.File("tool").c_str(), 0755);
    const struct {
        const char* name;
        bool asks;
    } cases[] = {{"plain.txt", false}, {"run.sh", true}, {"app.desktop", true}, {"tool", true}};
    for (const auto& c : cases)
        EXPECT_EQ(MayRunWhenOpened(folder.WFile(c.name)), c.asks) << c.name;
}

TEST(FileTypeIcons, TheDesktopsTypeOfTheNameChoosesTheSymbolicIcon)
{
    // A null type or icon means that this part is not checked. "report.PDF" shows that the case of
    // the extension does not matter. A name without an extension and one with an unknown extension
    // both give an empty type and fall back to the plain text icon.
    const struct {
        const char16_t* name;
        const char16_t* type;
        const char16_t* icon;
    } cases[] = {
        {u"report.PDF", u"application/pdf", nullptr},
        {u"notes.txt", u"text/plain", u"text-x-generic-symbolic"},
        {u"photo.png", u"image/png", u"image-x-generic-symbolic"},
        {u"budget.xlsx", nullptr, u"x-office-spreadsheet-symbolic"},
        {u"README", u"", u"text-x-generic-symbolic"},
        {u"data.zzqqx", u"", u"text-x-generic-symbolic"},
    };
    for (const auto& c : cases) {
        if (c.type)
            EXPECT_EQ(MimeTypeOfFileName(c.name), CString(c.type)) << CStringA(CString(c.name)).GetString();
        if (c.icon)
            EXPECT_EQ(FileTypeIconName(c.name), CString(c.icon)) << CStringA(CString(c.name)).GetString();
    }
}

namespace {

// While the View button's menu is up: notes whether it checks the details view, then Up and Enter
// choose its last item ("Details" is checked; the first Up reaches "Details", the second "List").
bool g_viewMenuCheckedDetails = false;
// Runs on a repeating timer. As long as no menu is up it returns and is called again; once it
// finds one it stops the timer first, so the keys go out a single time.
void CALLBACK ChooseListInViewMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND windows[1] = {};
    if (GetTrackedMenuWindows(windows, 1) != 1)
        return;
    ::KillTimer(nullptr, timer);
    // The popup's window is asked for its menu handle, since the check marks belong to the menu
    // and not to the window.
    HMENU menu = HMENU(::SendMessageW(windows[0], MN_GETHMENU, 0, 0));
    g_viewMenuCheckedDetails = (::GetMenuState(menu, cmd::kAttachmentViewDetails, MF_BYCOMMAND) & MF_CHECKED) != 0;
    // Posted, not sent: the callback returns first, and the menu's own message loop then takes the
    // keys in this order.
    for (WPARAM key : {WPARAM(VK_UP), WPARAM(VK_UP), WPARAM(VK_RETURN)})
        ::PostMessageW(windows[0], WM_KEYDOWN, key, 0);
}

} // namespace

// On the dark tool bar the View button's arrow is drawn light (it was black), and the mode chosen in
// its menu, pressed by the pointer, reaches the control (the tool bar kept the choice).
TEST_F(AttachmentControlTest, TheViewButtonsArrowIsLightOnTheDarkBarAndItsMenuSetsTheView)
{
    // Set before the editor opens, so its bars are drawn in this look from the start.
    editorlook::CLookThemes themes;
    themes.Use(editorlook::kLookThemes[1], 96);
    CEventEditWnd* editor = OpenStoredEvent();
    ASSERT_NE(editor, nullptr);
    editor->SendMessage(WM_COMMAND, cmd::kAttachments);
    CAttachmentControl* control = Control(*editor);
    ASSERT_NE(control, nullptr);
    // The starting point for what follows: the menu must show this mode as checked, and the change
    // to the list view can then come only from the menu.
    ASSERT_EQ(control->GetViewMode(), CAttachmentControl::kViewDetails);
    CVLMFCToolBar& bar = control->GetToolBar();
    CMFCToolBarButton* view = nullptr;
    for (int i = 0; i < bar.GetCount(); ++i)
        if (bar.GetButton(i)->m_nID == cmd::kAttachmentViewMenu)
            view = bar.GetButton(i);
    ASSERT_NE(view, nullptr);
    ::RedrawWindow(editor->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const CRect button = view->Rect();
    int brightest = 0;
    // The arrow covers just some of the pixels here, so the brightest one in the strip is sought
    // instead of testing a fixed point.
    for (int x = button.right - 10; x < button.right; ++x) // the arrow's part at 96 DPI
        for (int y = button.top; y < button.bottom; ++y) {
            const COLORREF c = testsupport::ShownPixel(bar.m_hWnd, POINT{x, y});
            // Brightness is the mean of the three channels: 200, 190 and 180 give 570 / 3 = 190,
            // above the 160 asked for below, while black gives 0.
            brightest = std::max(brightest, (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3);
        }
    EXPECT_GT(brightest, 160) << "the arrow shows light on the dark bar";

    g_viewMenuCheckedDetails = false;
    // Started before the click, because the menu runs inside the click and nothing after it would
    // be reached while the menu is up. The timer is ended again below for the case that no menu
    // appeared.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, ChooseListInViewMenu);
    detailsinput::ClickMiddleOf(bar.m_hWnd, button);
    ::KillTimer(nullptr, timer);
    // The flag was cleared before the click, so it also fails when the callback never found a
    // menu.
    EXPECT_TRUE(g_viewMenuCheckedDetails) << "the menu checks the view shown";
    EXPECT_EQ(control->GetViewMode(), CAttachmentControl::kViewList);
    EXPECT_EQ(GetProfileInt(u"Items", u"AV", -1), UINT(CAttachmentControl::kViewList));
    // Closed here while themes still exists; left to the fixture, the editor would outlive this
    // local object.
    editor->DestroyWindow();
}
