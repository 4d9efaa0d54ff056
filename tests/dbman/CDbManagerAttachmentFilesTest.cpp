// The save-back of an opened attachment copy through the database manager, on databases made by the
// program's creation code, with the user's answers scripted.
#include "dbman/CDbManager.h"

#include "db/DbOperationBoundary.h"
#include "items/CAttachmentInfoOpenFile.h"
#include "items/CNoteObj.h"
#include "platform/window/MessageBoxPresenter.h"
#include "procs/DbAttachmentWriters.h"
#include "procs/DbNoteTaskWriters.h"
#include "dbman/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace sessiontest;

namespace {

// The result when the edited copy is not stored: after Cancel, after No for a removed attachment,
// or when the item itself is deleted.
constexpr HRESULT kDeclined = static_cast<HRESULT>(0x80040502);
// The result when the file exceeds the size limit; no question is asked then.
constexpr HRESULT kTooLarge = static_cast<HRESULT>(0x80040501);
// The two texts differ in length so that the stored size alone tells which version the database
// holds.
const std::string kFirst = "first";              // 5 bytes, as stored
const std::string kEdited = "second version";    // 14 bytes, the edited copy

// A manager that knows the other user by her display name, as the session's user list gives it.
class KnownUsersManager : public CDbManager {
public:
    // The message names the person by display name while the database row holds the user name, so
    // ANNA has to be in the list for "modified by Anna" to appear.
    void AddUser(const char16_t* name, const char16_t* displayName)
    {
        CDbUserObj user;
        user.m_userName = name;
        user.m_displayName = displayName;
        m_users.Add(user);
    }
};

// A stored note with one attachment, and the record of that attachment as the watcher keeps it for
// the copy the user opened (the copy already edited).
struct OpenedAttachment {
    int noteUid = 0;
    int attachmentUid = 0;
    // Describes the attachment as it was when opened. A save compares against this state to notice
    // what others did since.
    CAttachmentInfoOpenFile record;
};

// Leaves the database with the 5-byte version and the file on disk with the 14-byte one. Failures
// are reported with EXPECT, so the caller gets a record even if storing went wrong.
OpenedAttachment StoreAndOpen(CDbManager& manager, const testsupport::TempDir& dir)
{
    OpenedAttachment opened;
    CNoteObj note;
    note.SetFolderUid(
        int(QueryInt(manager.GetConnection(), "SELECT UID FROM FOLDERDEFAULT WHERE SZ_USER = 'DBA' AND FTYPE = 5")));
    note.SetCurrentUser(kAdmin);
    note.SetUserOwner(kAdmin);
    note.SetGuid(u"opened-attachment-note");
    note.SetName(u"Receipts");
    // The file must hold the first version before the transaction runs, because the attachment is
    // stored from this path.
    testsupport::WriteFileBytes(dir.File("scan.txt"), kFirst);
    CAttachmentInfoOpenFile stored;
    EXPECT_EQ(RunDbTransaction(manager.GetConnection(), TransactionMode::WriteWait,
                               [&](CDbTransaction& tr) {
                                   DbExec_I_NOTE(&manager.GetConnection(), &tr, note);
                                   // The note has to be inserted first, since the attachment is
                                   // linked to it by the identifier that the insert gives.
                                   stored.m_itemUid = note.GetUid();
                                   stored.m_itemKind = note.GetKind();
                                   stored.m_path = CString(dir.File("scan.txt").c_str());
                                   stored.m_name = stored.m_path;
                                   DbExec_I_ATTACHMENT(&manager.GetConnection(), &tr, stored);
                               },
                               __FILE__, __LINE__),
              0);
    EXPECT_NE(stored.m_uid, 0);
    // Overwritten only after the commit; done earlier, the edited text would be stored as the
    // original.
    testsupport::WriteFileBytes(dir.File("scan.txt"), kEdited);
    opened.noteUid = note.GetUid();
    opened.attachmentUid = stored.m_uid;
    // Copied after the insert, so that the record includes the identifier the attachment received.
    // The name is then shortened from the full path to the file name.
    opened.record = stored;
    opened.record.m_name = u"scan.txt";
    return opened;
}

// The sizes of the note's attachments in the order they were made ("5", "5,14" ...).
std::string AttachmentSizes(CDbManager& manager, int noteUid)
{
    // The join goes through the link table, so an attachment whose link was removed isn't listed
    // even if its own row remains. With no rows LIST yields null, which QueryText shows as
    // "<null>".
    return QueryText(manager.GetConnection(), "SELECT LIST(SIZEI, ',') FROM (SELECT A.SIZEI FROM ATTACHMENTS A JOIN "
                                   "ATTACHMENTCONTENT C ON C.UID_ATTACH = A.UID WHERE C.UID = " +
                                       std::to_string(noteUid) + " ORDER BY A.UID)");
}

} // namespace

TEST(DbManagerAttachmentFiles, TheUsersAnswerDecidesWhatHappensToAnAttachmentChangedOrRemovedMeanwhile)
{
    enum class Meanwhile { Nothing, StoredByAnna, ItemDeleted, Removed, FileTooLarge, FileBeyond4GB };
    // For an attachment changed meanwhile, Yes overwrites it ("14"), No keeps it and adds the copy
    // beside it ("5,14"), and Cancel leaves the database alone ("5"). For a removed one, Yes
    // stores it again and No gives the edit up.
    const struct {
        const char* name;
        Meanwhile meanwhile;
        int answer; // 0: no question expected
        HRESULT result;
        const char* sizes;
        const char* message; // the box's text begins so; null: no box
    } cases[] = {
        {"unchanged", Meanwhile::Nothing, 0, 0, "14", nullptr},
        {"stored meanwhile, Yes", Meanwhile::StoredByAnna, IDYES, 0, "14", "The attachment has been modified by Anna"},
        {"stored meanwhile, No", Meanwhile::StoredByAnna, IDNO, 0, "5,14", "The attachment has been modified by Anna"},
        {"stored meanwhile, Cancel", Meanwhile::StoredByAnna, IDCANCEL, kDeclined, "5",
         "The attachment has been modified by Anna"},
        {"item deleted", Meanwhile::ItemDeleted, 0, kDeclined, "5",
         "The item has been deleted. Changes cannot be saved."},
        {"removed, Yes", Meanwhile::Removed, IDYES, 0, "14", "The attachment has been deleted from the item."},
        {"removed, No", Meanwhile::Removed, IDNO, kDeclined, "<null>", "The attachment has been deleted from the item."},
        {"too large", Meanwhile::FileTooLarge, 0, kTooLarge, "5", "The attachment size exceeds the allowable limit."},
        // Its size cut to 32 bits would be 14 bytes, well within the limit.
        {"beyond 4 GB", Meanwhile::FileBeyond4GB, 0, kTooLarge, "5", "The attachment size exceeds the allowable limit."},
    };
    for (const auto& c : cases) {
        // Each case gets its own environment and database, so limits, queued answers and rows
        // don't carry over to the next.
        SessionEnvironment env;
        KnownUsersManager manager;
        ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0) << c.name;
        manager.AddUser(u"ANNA", u"Anna");
        OpenedAttachment opened = StoreAndOpen(manager, env.Dir());
        const std::string attachment = std::to_string(opened.attachmentUid);
        switch (c.meanwhile) {
        case Meanwhile::Nothing: break;
        case Meanwhile::StoredByAnna:
            // Adding 1 to a Firebird timestamp moves it by a day, so the stored modification time
            // surely differs from the one in the opened record.
            Exec(manager.GetConnection(), {"INSERT INTO USERS (SZ_USER) VALUES ('ANNA')",
                                "UPDATE ATTACHMENTS SET DT_MODIFIED = DT_MODIFIED + 1, SZ_USER_MODIFIED = 'ANNA' "
                                "WHERE UID = " + attachment});
            break;
        case Meanwhile::ItemDeleted:
            // The item is only marked as deleted. Its rows stay, which is why the size is still
            // "5" afterwards.
            Exec(manager.GetConnection(), {"UPDATE BASE SET SZ_USER_DELETED = 'DBA' WHERE UID = " + std::to_string(opened.noteUid)});
            break;
        case Meanwhile::Removed:
            // Removes just the link between note and attachment; the note itself stays, so the
            // user can still choose to store the copy again.
            Exec(manager.GetConnection(), {"DELETE FROM ATTACHMENTCONTENT WHERE UID_ATTACH = " + attachment});
            break;
        case Meanwhile::FileTooLarge:
            // The limit of 10 lies between the two versions: the stored 5 bytes would pass, the
            // edited 14 do not.
            env.Options().Change([](CCoreOptions& options) { options.maxAttachmentBytes = 10; });
            break;
        case Meanwhile::FileBeyond4GB:
            // A sparse file: no room taken.
            std::filesystem::resize_file(CStringA(opened.record.m_path).GetString(), (1ull << 32) + 14);
            break;
        }
        // The answer has to be queued before the save, because the box is answered while the save
        // runs.
        if (c.answer != 0)
            env.Boxes().QueueReply(c.answer);

        EXPECT_EQ(manager.SaveAttachmentFile(opened.record), c.result) << c.name;
        EXPECT_EQ(AttachmentSizes(manager, opened.noteUid), c.sizes) << c.name;
        const auto boxes = env.Boxes().Boxes();
        // Also catches a box in cases that expect none, and guards the access to the first box
        // below.
        ASSERT_EQ(boxes.size(), c.message ? 1u : 0u) << c.name;
        if (c.message) {
            EXPECT_EQ(CStringA(boxes[0].text).Find(c.message), 0) << c.name << ": " << CStringA(boxes[0].text).GetString();
        }
        // No outcome may leave a row in LOCKS, whether the save succeeded, was declined or was
        // refused.
        EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM LOCKS"), 0) << c.name;
    }
}
