// The watcher of opened attachment copies on real files and a real database: a copy written by another
// program is noticed (the hidden frame gets WM_APP with wParam 8), Yes stores the new content back, No
// forgets the copy; the copies' folder belongs to the user alone.
#include "itemman/CThreadNotifyChangeFile.h"

#include "core/paths/ProgramFolders.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CAttachmentInfoOpenFile.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "platform/files/CFile.h"
#include "platform/files/FileAttributeData.h"
#include "platform/files/FolderChangeWatch.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <future>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace itemmantest;
using namespace sessiontest;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string CopyName() { return "notes-" + std::to_string(::getpid()) + ".txt"; }

// An event with one stored attachment whose content is the text; the opened copy's record, as the
// attachment control makes it when the user opens the attachment, with the copy in the watched folder.
struct OpenedCopy {
    CAttachmentInfoOpenFile record;
    std::string path;
};

OpenedCopy OpenAttachment(ItemManSession& session, SessionEnvironment& env, const std::string& content)
{
    CItemObjMan& manager = session.item;
    const std::string original = env.Dir().File("notes.txt");
    std::ofstream(original) << content;
    CEventObj event;
    event.SetCurrentUser(u"DBA");
    event.SetUserOwner(u"DBA");
    event.AddUser(u"DBA");
    event.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
    event.SetName(u"With notes");
    const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
    EXPECT_TRUE(event.SetTimes(FALSE, COleDateTime(2030, 3, 5, 10, 0, 0), COleDateTime(2030, 3, 5, 11, 0, 0), &zone,
                               &zone, u"", u"", u"UTC", u"UTC"));
    CAttachmentInfo attachment;
    attachment.m_state = attachstate::kNew;
    attachment.m_name = CString(original.c_str());
    event.GetAttachments().Add(attachment);
    EXPECT_EQ(manager.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0) << env.Log();

    OpenedCopy copy;
    const CAttachmentInfo& stored = event.GetAttachments()[0];
    static_cast<CAttachmentInfo&>(copy.record) = stored;
    copy.record.m_itemUid = event.GetUid();
    copy.record.m_itemKind = itemkind::kEvent;
    copy.record.m_state = openfilestate::kUnchanged;
    // The folder is the user's, shared by the tests that run at the same time: a name of this test's own.
    copy.path = std::string(CStringA(manager.GetAttachmentWatcher().GetFolder()).GetString()) + "/" + CopyName();
    copy.record.m_path = CString(copy.path.c_str());
    // As the attachment control writes a copy: with the checks off, and (since file times move in steps of
    // a few milliseconds) dated a while back, so that the other program's write is later.
    CAttachmentOpenFiles& files = manager.GetOpenFiles();
    files.ExchangeChecking(0);
    std::ofstream(copy.path) << content;
    fs::last_write_time(copy.path, fs::last_write_time(copy.path) - std::chrono::seconds(2));
    WIN32_FILE_ATTRIBUTE_DATA data{};
    EXPECT_TRUE(GetFileAttributesExW(copy.record.m_path, GetFileExInfoStandard, &data));
    copy.record.m_copyWritten = data.ftLastWriteTime;
    files.AddOrUpdate(copy.record);
    files.ExchangeChecking(1);
    return copy;
}

std::string StoredContent(CItemObjMan& manager, int attachmentUid, SessionEnvironment& env)
{
    const std::string path = env.Dir().File("stored.bin");
    {
        CFile file;
        EXPECT_TRUE(file.Open(CString(path.c_str()), CFile::modeCreate | CFile::modeReadWrite));
        EXPECT_TRUE(manager.GetDbManager().ReadAttachmentToFile(attachmentUid, file));
    }
    return ReadFile(path);
}

// Another program saves the copy: the watcher tells the hidden frame.
void WriteAndWaitForTheFrame(ItemManSession& session, const std::string& path, const std::string& content)
{
    std::ofstream(path) << content;
    MSG msg{};
    ASSERT_GT(GetMessageW(&msg, session.frame.Window(), kOpenFilesChangedMessage, kOpenFilesChangedMessage), 0);
    EXPECT_EQ(msg.wParam, kOpenFilesChangedCode);
}

} // namespace

TEST(ThreadNotifyChangeFile, AWrittenCopyIsOfferedAndYesStoresIt)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    ASSERT_TRUE(manager.GetAttachmentWatcher().IsRunning());
    OpenedCopy copy = OpenAttachment(session, env, "first draft");
    const int uid = copy.record.m_uid;
    ASSERT_NE(uid, 0);

    WriteAndWaitForTheFrame(session, copy.path, "second draft, longer");
    env.Boxes().QueueReply(IDYES);
    manager.ProcessModifiedFiles();
    ASSERT_EQ(env.Boxes().Boxes().size(), 1u);
    const std::string question =
        "Attachment \"" + CopyName() + "\" has been modified.\nDo you want to save changes to the database?";
    EXPECT_EQ(env.Boxes().Boxes()[0].text, CString(question.c_str()));
    ASSERT_EQ(manager.GetOpenFiles().GetCount(), 1) << env.Log();
    const CAttachmentInfoOpenFile kept = manager.GetOpenFiles().GetAt(0);
    EXPECT_EQ(kept.m_state, openfilestate::kUnchanged);
    EXPECT_EQ(StoredContent(manager, kept.m_uid, env), "second draft, longer");

    // Still watched: a later save is offered again.
    WriteAndWaitForTheFrame(session, copy.path, "third draft");
    env.Boxes().QueueReply(IDNO);
    manager.ProcessModifiedFiles();
    EXPECT_EQ(env.Boxes().Boxes().size(), 2u);
    EXPECT_EQ(manager.GetOpenFiles().GetCount(), 0) << "No forgets the copy";
    EXPECT_EQ(StoredContent(manager, kept.m_uid, env), "second draft, longer");
    EXPECT_TRUE(fs::exists(copy.path)) << "the copy stays on disk";
}

// The question waits for the user with the list free (the watcher and the editors go on meanwhile); a
// copy its program deleted before the question is dropped without one.
TEST(ThreadNotifyChangeFile, TheQuestionLeavesTheListFreeAndACopyDeletedBeforeItIsNotAsked)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    OpenedCopy copy = OpenAttachment(session, env, "first draft");
    WriteAndWaitForTheFrame(session, copy.path, "second draft");
    bool listFree = false;
    env.Boxes().onShow = [&](const MessageBoxRequest&) {
        auto other = std::async(std::launch::async, [&] { return manager.GetOpenFiles().GetCount(); });
        listFree = other.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        return IDYES;
    };
    manager.ProcessModifiedFiles();
    env.Boxes().onShow = nullptr;
    EXPECT_EQ(env.Boxes().Boxes().size(), 1u);
    EXPECT_TRUE(listFree) << "another thread took the list while the question was shown";
    EXPECT_EQ(StoredContent(manager, manager.GetOpenFiles().GetAt(0).m_uid, env), "second draft");

    WriteAndWaitForTheFrame(session, copy.path, "third draft");
    fs::remove(copy.path);
    manager.ProcessModifiedFiles();
    EXPECT_EQ(env.Boxes().Boxes().size(), 1u) << "no question for a deleted copy";
    EXPECT_EQ(manager.GetOpenFiles().GetCount(), 0);
}

// At the close every copy written since is asked about once more, then the list is empty.
TEST(ThreadNotifyChangeFile, TheCloseOffersTheCopiesWrittenSince)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    manager.GetAttachmentWatcher().Stop(); // nothing may notice the write before the close does
    OpenedCopy copy = OpenAttachment(session, env, "draft");
    std::ofstream(copy.path) << "final";
    env.Boxes().QueueReply(IDYES);
    EXPECT_EQ(manager.CheckOpenFilesOnClose(), 1);
    EXPECT_EQ(env.Boxes().Boxes().size(), 1u);
    EXPECT_EQ(manager.GetOpenFiles().GetCount(), 0);
    EXPECT_EQ(StoredContent(manager, copy.record.m_uid, env), "final") << env.Log();
}

// The copies' folder lies in the temporary folder every user shares: it is made for the user alone, a
// wider one is narrowed, and a link planted under its name is refused.
TEST(ThreadNotifyChangeFile, TheCopiesFolderIsTheUsersAlone)
{
    testsupport::TempDir dir;
    const std::string fresh = dir.File("fresh");
    ASSERT_TRUE(CreatePrivateFolder(CString(fresh.c_str())));
    struct stat st {};
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const std::string wide = dir.File("wide");
    fs::create_directory(wide);
    fs::permissions(wide, fs::perms::all);
    ASSERT_TRUE(CreatePrivateFolder(CString(wide.c_str())));
    ASSERT_EQ(stat(wide.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const std::string link = dir.File("link");
    fs::create_directory_symlink(wide, link);
    EXPECT_FALSE(CreatePrivateFolder(CString(link.c_str())));
    EXPECT_EQ(GetLastError(), 5u);

    const std::string file = dir.File("file");
    std::ofstream(file) << "x";
    EXPECT_FALSE(CreatePrivateFolder(CString(file.c_str())));

    testsupport::ScopedEnv tmp("TMPDIR", dir.Path());
    const CString folder = GetAttachmentCopyFolder();
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_EQ(std::string(CStringA(folder).GetString()).rfind(dir.Path() + "/Quorvane-", 0), 0u);
}
