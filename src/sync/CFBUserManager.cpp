/*
 * Adds, changes, deletes and reads the login users of a Firebird server through its services API.
 * Each user operation builds a byte request, attaches to the service manager, starts the action,
 * queries the answer once into a fixed buffer and detaches. They share the one m_service
 * connection, so calls on the same object must follow one another and not overlap. Answers are
 * walked as tagged items, with two-byte lengths before texts, and the user objects are put
 * together from them. A failure of the service travels as a thrown CDbStatus pointer and becomes a
 * plain code before the operation returns.
 */
#include "sync/CFBUserManager.h"

#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "core/text/StringConversions.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"
#include "platform/base/Exceptions.h"
#include "sync/SyncLog.h"

#include <algorithm>
#include <ibase.h>
#include <new>
#include <string>

namespace {

constexpr const char* kUserManagerSource = "DbFbUserManager";
// A full name is spread over the first, middle and last name fields, so 3 * 32 = 96 characters of
// it can be stored.
constexpr int kNamePartLength = 32;
constexpr size_t kActionBlockSize = 256;
// One action byte and three bytes before the name leave 60 bytes of UTF-8 for the user name.
constexpr size_t kGetUserBlockSize = 64;
constexpr int kGetUserAnswerSize = 2048;
constexpr int kEnumAnswerSize = 32000;
// A list that long may not have fitted the answer.
constexpr int kEnumLengthLimit = 31850;
constexpr int kActionAnswerSize = 1024;
constexpr int kMaxReplyText = 127;
constexpr int kMaxReplyLine = 255;

// Strips dashes only at the head of a part; those inside stay. A dash that happens to fall on a
// part's first character is therefore not stored, and joining the parts again does not bring it
// back.
CString WithoutLeadingDashes(const CString& part)
{
    CString text = part;
    text.TrimLeft(u'-');
    return text;
}

// A request block of bounded size; a text that does not fit marks the block as unusable.
class RequestBlock {
public:
    // The action byte is part of the block and counts against its capacity.
    RequestBlock(char action, size_t capacity) : m_capacity(capacity) { m_bytes.push_back(action); }
    // Appends one item: the tag, the length as two bytes with the low one first, then the UTF-8
    // bytes. The text "anna" becomes the tag, 4, 0 and four letters, 7 bytes in all.
    void AddText(char tag, const CString& text)
    {
        const std::string bytes = WideToUtf8Std(text);
        // The length is that of the UTF-8 bytes, so accented letters count more than once. A text
        // that is too long is left out whole, and a shorter one may still be added after it;
        // m_fits stays false all the same, so Fits() must be asked before the block is sent.
        if (m_bytes.size() + 3 + bytes.size() > m_capacity) {
            m_fits = false;
            return;
        }
        m_bytes.push_back(tag);
        m_bytes.push_back(char(bytes.size() & 0xFF));
        m_bytes.push_back(char(bytes.size() >> 8));
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }
    bool Fits() const { return m_fits; }
    const std::string& Bytes() const { return m_bytes; }

private:
    size_t m_capacity;
    std::string m_bytes;
    bool m_fits = true;
};

// Walks the items of a user list (or one user's answer) from pos to end.
class UserListReader {
public:
    // The reader keeps only the pointer, so the answer buffer must outlive it.
    UserListReader(const char* data, int end) : m_data(data), m_end(end) {}

    // The next item: false at the end tag, at the end of the data, or at an item that cannot be read.
    bool Next(char& tag, CString& text)
    {
        if (m_pos >= m_end)
            return false;
        tag = m_data[m_pos++];
        switch (tag) {
        case isc_info_end:
            return false;
        case isc_spb_sec_userid:
        case isc_spb_sec_groupid:
        case isc_spb_sec_admin:
            // These items carry a four-byte number without a length. It is stepped over and the
            // text comes back empty; if the number runs past the end, the position does too, and
            // further calls also answer false.
            m_pos += 4;
            text.Empty();
            return m_pos <= m_end;
        case isc_spb_sec_username:
        case isc_spb_sec_firstname:
        case isc_spb_sec_middlename:
        case isc_spb_sec_lastname:
            return ReadText(text);
        default:
            // Items of unknown size cannot be stepped over: the rest of the list is left unread.
            SyncLogError(HRESULT(BYTE(tag)), u"Unknown item in the user list", kUserManagerSource, __LINE__);
            return false;
        }
    }
    int Remaining() const { return m_end - m_pos; }

private:
    bool ReadText(CString& text)
    {
        if (m_pos + 2 > m_end)
            return false;
        const int length = int(isc_vax_integer(m_data + m_pos, 2));
        m_pos += 2;
        // A length that points past the data ends the walk before anything is copied.
        if (m_pos + length > m_end)
            return false;
        // A longer text is cut at the security database's own limit of what a name can hold.
        const std::string bytes(m_data + m_pos, size_t(std::min(length, kMaxReplyText)));
        text = Utf8ToWide(bytes.c_str());
        // Moves by the full length, not by what was kept: of a 200-byte text 127 bytes are used
        // but 200 are passed, otherwise the next tag would be read from the middle of this text.
        m_pos += length;
        return true;
    }

    const char* m_data;
    int m_end;
    int m_pos = 0;
};

// The parts of one user while a list is walked.
struct UserParts {
    CString userName, first, middle, last;

    // Reverses SplitFullName by joining the parts without a separator: 32 characters in first and
    // 18 in middle give a name of 50. Without any name part the user name stands in for the full
    // name. The password is left empty, as none is read from the answer.
    CFBUserObj Complete() const
    {
        CString full = first + middle + last;
        return CFBUserObj(userName, CString(), full.IsEmpty() ? userName : full);
    }
    // Other tags are ignored. The user name is left to the callers, because in a list it also
    // marks where the next user begins.
    void Take(char tag, const CString& text)
    {
        if (tag == isc_spb_sec_firstname)
            first = text;
        else if (tag == isc_spb_sec_middlename)
            middle = text;
        else if (tag == isc_spb_sec_lastname)
            last = text;
    }
};

// The comparison ignores case. EnumUsers leaves these accounts out unless it is asked for all.
bool IsHiddenUser(const CString& name)
{
    return name.CompareNoCase(u"SYSDBA") == 0 || name.CompareNoCase(u"$PUBLIC") == 0;
}

// Takes over the status and deletes it, so a caller must read everything else it needs from the
// status beforehand.
HRESULT CatchCode(CDbStatus* status, int line)
{
    const HRESULT code = status->GetCode();
    LogDbStatus(GetAppLog(), *status, CString(), CString(), 3, kUserManagerSource, line);
    delete status;
    return code;
}

void LogUnexpected(int line) { SyncLogError(QRVN_E_UNEXPECTED_EXCEPTION, CString(), kUserManagerSource, line); }

} // namespace

// Cuts the name at fixed positions and returns how many characters found no place. With 100
// characters the parts start at 0, 32 and 64, and the result is 4. Dashes stripped from the parts
// are not counted.
int CFBUserObj::SplitFullName(CString& first, CString& middle, CString& last) const
{
    const int length = m_fullName.GetLength();
    first = WithoutLeadingDashes(m_fullName.Left(kNamePartLength));
    middle = length > kNamePartLength ? WithoutLeadingDashes(m_fullName.Mid(kNamePartLength, kNamePartLength))
                                      : CString();
    last = length > 2 * kNamePartLength
               ? WithoutLeadingDashes(m_fullName.Mid(2 * kNamePartLength, kNamePartLength))
               : CString();
    return std::max(0, length - 3 * kNamePartLength);
}

HRESULT CFBUserManager::Attach(const CString& service, const CString& user, const CString& password)
{
    return m_service.Attach(m_service.m_status, service, user, password);
}

// The operations here ignore this result: a failed detach is logged but does not change the
// outcome of an action that has already run.
HRESULT CFBUserManager::Detach()
{
    const HRESULT result = m_service.Detach();
    if (result != 0)
        SyncLogError(result, u"The service manager did not detach", kUserManagerSource, __LINE__);
    return result;
}

// Runs one add, modify or delete. It returns 0 when the service had nothing to report, 1 when it
// sent a message or an answer that cannot be read, and otherwise an error code;
// kDbStatusNoDuplicates is how an add tells AddOrUpdateUser that the user exists.
HRESULT CFBUserManager::RunUserAction(const CString& service, const CString& admin, const CString& password,
                                      int action, const CFBUserObj& user)
{
    try {
        RequestBlock block(char(action), kActionBlockSize);
        block.AddText(char(isc_spb_sec_username), user.m_userName);
        // A deletion sends the user name alone. For the other actions an empty full name or
        // password is left out of the request rather than sent as an empty text.
        if (action != isc_action_svc_delete_user) {
            if (!user.m_fullName.IsEmpty()) {
                CString first, middle, last;
                if (const int cut = user.SplitFullName(first, middle, last); cut > 0) {
                    CString text;
                    text.Format(u"The full name of %s is cut: its last %d characters are not stored",
                                user.m_userName.GetString(), cut);
                    SyncLogLine(text, 2, kUserManagerSource, __LINE__);
                }
                block.AddText(char(isc_spb_sec_firstname), first);
                block.AddText(char(isc_spb_sec_middlename), middle);
                block.AddText(char(isc_spb_sec_lastname), last);
            }
            if (!user.m_password.IsEmpty())
                block.AddText(char(isc_spb_sec_password), user.m_password);
        }
        // Tested before attaching, so an incomplete block is never sent and there is no connection
        // to close on this way out.
        if (!block.Fits())
            return SyncLogError(QRVN_E_INVALID_DATA, u"The user's texts do not fit the request: " + user.m_userName,
                                kUserManagerSource, __LINE__);
        if (Attach(service, admin, password) != 0)
            QDB_THROW(m_service);
        const std::string& bytes = block.Bytes();
        // The cast loses nothing, since a block that fits has at most 256 bytes.
        if (m_service.Start(static_cast<unsigned short>(bytes.size()), bytes.data()) != 0)
            QDB_THROW(m_service);
        const char request[] = {char(isc_info_svc_line)};
        char answer[kActionAnswerSize] = {};
        if (m_service.Query(0, nullptr, sizeof request, request, sizeof answer, answer) != 0)
            QDB_THROW(m_service);
        HRESULT result = 0;
        // Each item is a tag, a two-byte length and the text. A line of length 0 followed by the
        // end tag leaves result at 0; a line of 5 bytes moves pos from 0 over 1 and 3 to 8 and
        // sets result to 1.
        for (int pos = 0; pos < kActionAnswerSize && answer[pos] != isc_info_end;) {
            const char tag = answer[pos++];
            if (tag != isc_info_svc_line || pos + 2 > kActionAnswerSize) {
                SyncLogError(HRESULT(BYTE(tag)), u"Unexpected item in the service's answer", kUserManagerSource, __LINE__);
                result = 1;
                break;
            }
            const int length = int(isc_vax_integer(answer + pos, 2));
            pos += 2;
            // An empty line is no message, so it does not turn the action into a failure.
            if (length == 0)
                continue;
            // A text said to reach beyond the buffer is not read, but it still counts as a
            // reported failure.
            if (pos + length > kActionAnswerSize) {
                result = 1;
                break;
            }
            const std::string line(answer + pos, size_t(std::min(length, kMaxReplyLine)));
            SyncLogLine(Utf8ToWide(line.c_str()), 3, kUserManagerSource, __LINE__);
            result = 1;
            pos += length;
        }
        Detach();
        return result;
    } catch (CDbStatus* status) {
        // The engine names an existing user by the duplicate key of its security database.
        const bool duplicate = StatusNamesDuplicateKey(*status);
        // Deletes the status, which is why the duplicate test has to come before it.
        const HRESULT code = CatchCode(status, __LINE__);
        // Only an add gets the special code; a duplicate key met by another action keeps its own.
        return duplicate && action == isc_action_svc_add_user ? kDbStatusNoDuplicates : code;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    // Reached only from the last two handlers; the try block and the status handler return by
    // themselves.
    LogUnexpected(__LINE__);
    return QRVN_E_UNEXPECTED_EXCEPTION;
}

// Whether the user exists is learned from the refused add, not from a read beforehand. Any result
// other than the duplicate code, success included, is final.
HRESULT CFBUserManager::AddOrUpdateUser(const CString& service, const CString& admin, const CString& password,
                                        const CFBUserObj& user)
{
    const HRESULT added = RunUserAction(service, admin, password, isc_action_svc_add_user, user);
    if (added != kDbStatusNoDuplicates)
        return added;
    // The refused add left RunUserAction through its exception handler, which does not detach, so
    // the connection is closed before the second run attaches again.
    Detach();
    const HRESULT modified = RunUserAction(service, admin, password, isc_action_svc_modify_user, user);
    if (modified != 0)
        SyncLogError(modified, u"The existing user could not be updated: " + user.m_userName, kUserManagerSource, __LINE__);
    return modified;
}

HRESULT CFBUserManager::UpdateUser(const CString& service, const CString& admin, const CString& password,
                                   const CFBUserObj& user)
{
    return RunUserAction(service, admin, password, isc_action_svc_modify_user, user);
}

// Only the user name of user matters here.
HRESULT CFBUserManager::DeleteUser(const CString& service, const CString& admin, const CString& password,
                                   const CFBUserObj& user)
{
    return RunUserAction(service, admin, password, isc_action_svc_delete_user, user);
}

// A user who is not found is no error: the result is 0 and user.m_userName is empty, so callers
// must test the name as well as the code. The password in user is not touched.
HRESULT CFBUserManager::GetUser(const CString& service, const CString& admin, const CString& password,
                                CFBUserObj& user)
{
    // A display request without a name is the one EnumUsers sends for the whole list, so an empty
    // name must not get that far.
    if (user.m_userName.IsEmpty())
        return SyncLogError(QRVN_E_INVALID_DATA, u"No user name to read", kUserManagerSource, __LINE__);
    const CString wanted = user.m_userName;
    user.m_userName.Empty();
    try {
        RequestBlock block(char(isc_action_svc_display_user), kGetUserBlockSize);
        block.AddText(char(isc_spb_sec_username), wanted);
        if (!block.Fits())
            return SyncLogError(QRVN_E_INVALID_DATA, u"The user name does not fit the request: " + wanted, kUserManagerSource,
                                __LINE__);
        if (Attach(service, admin, password) != 0)
            QDB_THROW(m_service);
        const std::string& bytes = block.Bytes();
        if (m_service.Start(static_cast<unsigned short>(bytes.size()), bytes.data()) != 0)
            QDB_THROW(m_service);
        const char request[] = {char(isc_info_svc_get_users)};
        std::vector<char> answer(kGetUserAnswerSize, 0);
        if (m_service.Query(0, nullptr, sizeof request, request, kGetUserAnswerSize, answer.data()) != 0)
            QDB_THROW(m_service);
        UserParts parts;
        if (answer[0] == isc_info_svc_get_users) {
            const int length = int(isc_vax_integer(answer.data() + 1, 2));
            // The items start after the tag and the two length bytes. The limit of 2048 - 3 = 2045
            // keeps the reader inside the buffer even when a greater length is announced.
            UserListReader reader(answer.data() + 3, std::min(length, kGetUserAnswerSize - 3));
            char tag = 0;
            CString text;
            while (reader.Next(tag, text)) {
                if (tag == isc_spb_sec_username)
                    parts.userName = text;
                else
                    parts.Take(tag, text);
            }
        }
        if (!parts.userName.IsEmpty()) {
            const CFBUserObj read = parts.Complete();
            user.m_userName = read.m_userName;
            user.m_fullName = read.m_fullName;
        }
        Detach();
        return 0;
    } catch (CDbStatus* status) {
        return CatchCode(status, __LINE__);
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    LogUnexpected(__LINE__);
    return QRVN_E_UNEXPECTED_EXCEPTION;
}

// Fills errorText only when a CDbStatus was thrown; a list that is too long or an unexpected
// exception is told by the code alone.
HRESULT CFBUserManager::EnumUsers(const CString& service, const CString& admin, const CString& password,
                                  bool includeAll, std::vector<CFBUserObj>& users, CString& errorText)
{
    users.clear();
    errorText.Empty();
    try {
        if (Attach(service, admin, password) != 0)
            QDB_THROW(m_service);
        // The action byte without a user name asks for all users.
        const char action[] = {char(isc_action_svc_display_user)};
        if (m_service.Start(sizeof action, action) != 0)
            QDB_THROW(m_service);
        const char request[] = {char(isc_info_svc_get_users)};
        std::vector<char> answer(kEnumAnswerSize, 0);
        if (m_service.Query(0, nullptr, sizeof request, request, kEnumAnswerSize, answer.data()) != 0)
            QDB_THROW(m_service);
        if (answer[0] == isc_info_svc_get_users) {
            const int length = int(isc_vax_integer(answer.data() + 1, 2));
            // Such a list is refused whole instead of being returned short. The limit also keeps
            // the walk inside the buffer: 3 + 31850 is below 32000, so the length needs no further
            // cut.
            if (length > kEnumLengthLimit) {
                CString text;
                text.Format(u"The user list may not have fitted: %d bytes of %d", length, kEnumAnswerSize);
                Detach();
                return SyncLogError(QRVN_E_DB_INTEGRITY, text, kUserManagerSource, __LINE__);
            }
            UserParts parts;
            // Closes the user collected so far and starts an empty one. Before the first user the
            // name is still empty, so nothing is added.
            auto complete = [&]() {
                if (!parts.userName.IsEmpty() && (includeAll || !IsHiddenUser(parts.userName)))
                    users.push_back(parts.Complete());
                parts = UserParts();
            };
            UserListReader reader(answer.data() + 3, length);
            char tag = 0;
            CString text;
            while (reader.Next(tag, text)) {
                // A user name opens a new user, so the one before it is closed first. For the
                // names A, B the calls add nothing, then A; B waits for the call after the loop.
                if (tag == isc_spb_sec_username) {
                    complete();
                    parts.userName = text;
                } else {
                    parts.Take(tag, text);
                }
            }
            // No further user name follows the last user, who would be lost without this call.
            complete();
        }
        Detach();
        return 0;
    } catch (CDbStatus* status) {
        // Read before CatchCode deletes the status.
        errorText = status->GetErrorTextLine();
        return CatchCode(status, __LINE__);
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    LogUnexpected(__LINE__);
    return QRVN_E_UNEXPECTED_EXCEPTION;
}
