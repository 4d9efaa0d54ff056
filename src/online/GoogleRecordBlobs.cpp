/*
 * Turns three Google records into byte records framed by a marker, and back. Each writer builds
 * the whole record in a CByteStream inside Guarded and hands it to the file in one write, so a
 * failure while building leaves the file as it was. Each reader wraps the memory file in a
 * FileReader, takes the opening marker, the version and the fields in the writer's order, and ends
 * with the closing marker. Nothing in the bytes names a field, so a writer and its reader must
 * change together.
 */
#include "core/log/ResultCodesProgram.h"
#include "online/GoogleRecordBlobs.h"
#include "online/GoogleAccountBlob.h"

#include "core/log/CLogMan.h"
#include "core/text/CByteStream.h"
#include "online/CGoogleAccountInfo.h"
#include "online/CGoogleCalendarInfo.h"
#include "platform/base/Exceptions.h"
#include "platform/files/CMemFile.h"

#include <functional>
#include <vector>

namespace {

constexpr HRESULT kOutOfMemory = HRESULT(0x8007000E);

// The code is either a result code or a number found in a stream where another was expected.
// QLOG_ERROR takes no level here, so the other levels call the log directly.
void LogCode(DWORD code, int level = 3)
{
    if (level == 3)
        QLOG_ERROR(HRESULT(code), CString());
    else
        GetAppLog()->LogError(HRESULT(code), CString(), CString(), level, __FILE__, __LINE__, TRUE, TRUE);
}

// Runs one write or read, turning the stream's and the file's exceptions into FALSE (logged).
BOOL Guarded(const std::function<BOOL()>& work)
{
    // The memory exception has to be caught before CException, its base class, or it would be
    // logged as an internal error. Both arrive as pointers and are released with Delete;
    // exceptions of other types pass through to the caller.
    try {
        return work();
    } catch (CMemoryException* e) {
        e->Delete();
        LogCode(DWORD(kOutOfMemory));
    } catch (CException* e) {
        e->Delete();
        LogCode(DWORD(QRVN_E_INTERNAL));
    }
    return FALSE;
}

// A text as its count and all its units: a unit 0 inside the text is written too, so what is read
// back is the whole text.
void WriteText(CByteStream& stream, const CString& text)
{
    // The count is in UTF-16 units, not bytes: "Ab" becomes 02 00 00 00 41 00 62 00.
    stream.WriteInt(text.GetLength());
    for (int i = 0; i < text.GetLength(); ++i) {
        const BYTE unit[2] = {BYTE(text[i]), BYTE(text[i] >> 8)};
        stream.Write(unit, 2);
    }
}

// Writes the stream's whole buffer: the record and the zero bytes after it.
void WriteBuffer(CFile& file, const CByteStream& stream)
{
    // The buffer size takes in the padding; the readers stop at the closing marker and never look
    // at it.
    file.Write(stream.GetData(), UINT(stream.GetBufferSize()));
}

// Consumes one number whether it matches or not, and logs the number found rather than the
// expected one. The value starts at 0, which is no marker or version, so a read that leaves it
// untouched counts as a mismatch.
BOOL Expect(CByteStream& stream, DWORD expected)
{
    uint32_t value = 0;
    stream.ReadInt(value);
    if (value == expected)
        return TRUE;
    LogCode(value);
    return FALSE;
}

// Reads the file's bytes in place, then leaves the file empty as the readers promise.
class FileReader {
public:
    // The stream works on the file's own bytes, so the file must not be changed while the reader
    // lives. Each read function holds the reader as a local, so the destructor empties the file on
    // every way out, failed reads included.
    explicit FileReader(CMemFile& file) : m_file(file) { m_stream.Wrap(file.GetBytes().data(), file.GetBytes().size()); }
    ~FileReader() { m_file.SetLength(0); }
    CByteStream& Stream() { return m_stream; }
    bool IsEmpty() const { return m_file.GetBytes().empty(); }

private:
    CMemFile& m_file;
    CByteStream m_stream;
};

// Expects the opening marker to be consumed already and leaves the closing one to the caller. The
// version chooses between two layouts; it is stored in the account even when it is unknown and the
// read fails.
BOOL ReadAccountFields(CByteStream& stream, CGoogleAccountInfo& account)
{
    uint32_t version = 0;
    stream.ReadInt(version);
    account.m_recordVersion = int(version);
    if (version == DWORD(googleversion::kCurrent)) {
        stream.ReadInt(account.m_contactsDataVersion).ReadInt(account.m_keptNumber).ReadInt(account.m_accessGranted);
        stream.ReadString(account.m_email).ReadString(account.m_accessToken).ReadString(account.m_refreshToken);
        stream.ReadString(account.m_contactGroupsSyncToken).ReadString(account.m_calendarListEtag);
        stream.ReadString(account.m_calendarListSyncToken);
        // A differing data version is only logged; the record still counts as read.
        if (account.m_contactsDataVersion != googleversion::kCurrent) {
            LogCode(version, 0);
            LogCode(DWORD(account.m_contactsDataVersion), 2);
        }
        return TRUE;
    }
    if (version == DWORD(googleversion::kOlder)) {
        LogCode(version, 2);
        LogCode(version, 2);
        // The older layout has no numbers after its version, so the data version is set here,
        // while m_keptNumber and m_accessGranted keep what Clear left in them.
        account.m_contactsDataVersion = googleversion::kOlder;
        CString unused;
        stream.ReadString(account.m_email).ReadString(account.m_accessToken).ReadString(account.m_refreshToken);
        // This text is dropped, but it must still be read: otherwise the etag would receive it and
        // each later field would be one text off.
        stream.ReadString(unused);
        account.m_contactGroupsSyncToken.Empty();
        stream.ReadString(account.m_calendarListEtag).ReadString(account.m_calendarListSyncToken);
        return TRUE;
    }
    LogCode(version);
    return FALSE;
}

} // namespace

BOOL WriteGoogleAccountInfo(CFile& file, const CGoogleAccountInfo& account)
{
    // Refused before any stream exists, so the file is not touched.
    if (account.m_email.IsEmpty() || account.m_accessToken.IsEmpty() || account.m_refreshToken.IsEmpty()) {
        LogCode(DWORD(QRVN_E_INVALID_DATA), 2);
        return FALSE;
    }
    return Guarded([&] {
        CByteStream stream;
        stream.WriteInt(int32_t(googleblob::kAccountMarker));
        // The current version is written whatever m_recordVersion says. An account read from the
        // older layout is thus stored in the new one, with m_contactsDataVersion still kOlder
        // unless it was changed in between; the next read then logs that difference and succeeds.
        stream.WriteInt(googleversion::kCurrent);
        stream.WriteInt(account.m_contactsDataVersion);
        stream.WriteInt(account.m_keptNumber);
        stream.WriteInt(account.m_accessGranted);
        for (const CString* text : {&account.m_email, &account.m_accessToken, &account.m_refreshToken,
                                    &account.m_contactGroupsSyncToken, &account.m_calendarListEtag,
                                    &account.m_calendarListSyncToken})
            WriteText(stream, *text);
        stream.WriteInt(int32_t(googleblob::kAccountMarker));
        WriteBuffer(file, stream);
        return TRUE;
    });
}

// Unlike the calendar and task list readers, this one clears the record first and takes an empty
// file as success, giving a cleared account.
BOOL ReadGoogleAccountInfo(CMemFile& file, CGoogleAccountInfo& account)
{
    account.Clear();
    FileReader reader(file);
    if (reader.IsEmpty())
        return TRUE;
    return Guarded([&] {
        CByteStream& stream = reader.Stream();
        // The && chain stops at the first failure, so no fields are read after a wrong marker.
        return Expect(stream, googleblob::kAccountMarker) && ReadAccountFields(stream, account) &&
               Expect(stream, googleblob::kAccountMarker);
    });
}

BOOL WriteGoogleCalendarInfo(CFile& file, const CGoogleCalendarInfo& calendar)
{
    return Guarded([&] {
        CByteStream stream;
        stream.WriteInt(int32_t(googleblob::kCalendarMarker));
        stream.WriteInt(googleversion::kOlder);
        stream.WriteInt(calendar.m_accessRole);
        stream.WriteInt(calendar.m_colorId);
        stream.WriteInt(int32_t(calendar.m_backgroundColor));
        stream.WriteInt(int32_t(calendar.m_foregroundColor));
        stream.WriteInt(calendar.m_primary);
        for (const CString* text : {&calendar.m_etag, &calendar.m_googleId, &calendar.m_name, &calendar.m_timeZone})
            WriteText(stream, *text);
        stream.WriteInt(int32_t(googleblob::kCalendarMarker));
        WriteBuffer(file, stream);
        return TRUE;
    });
}

// FALSE can come with the calendar already overwritten: the closing marker is checked only after
// all fields are stored.
BOOL ReadGoogleCalendarInfo(CMemFile& file, CGoogleCalendarInfo& calendar)
{
    FileReader reader(file);
    if (reader.IsEmpty())
        return FALSE;
    return Guarded([&] {
        CByteStream& stream = reader.Stream();
        if (!Expect(stream, googleblob::kCalendarMarker) || !Expect(stream, googleversion::kOlder))
            return FALSE;
        // The writer casts the colours to signed numbers, and they come back through unsigned
        // locals; the 32 bits stay the same both ways.
        uint32_t background = 0, foreground = 0;
        stream.ReadInt(calendar.m_accessRole).ReadInt(calendar.m_colorId);
        stream.ReadInt(background);
        calendar.m_backgroundColor = background;
        stream.ReadInt(foreground);
        calendar.m_foregroundColor = foreground;
        stream.ReadInt(calendar.m_primary);
        stream.ReadString(calendar.m_etag).ReadString(calendar.m_googleId).ReadString(calendar.m_name);
        stream.ReadString(calendar.m_timeZone);
        return Expect(stream, googleblob::kCalendarMarker);
    });
}

// With the identifier "a" and the name "b" the record takes 28 bytes: 12 for marker, version and
// flag, 6 for each text and 4 for the closing marker; zero bytes fill the rest of the 256.
BOOL WriteGoogleFolderInfo(CFile& file, const CGoogleFolderInfo& folder)
{
    return Guarded([&] {
        CByteStream stream;
        stream.WriteInt(int32_t(googleblob::kFolderMarker));
        stream.WriteInt(googleversion::kOlder);
        stream.WriteInt(folder.m_primary);
        WriteText(stream, folder.m_googleId);
        WriteText(stream, folder.m_name);
        stream.WriteInt(int32_t(googleblob::kFolderMarker));
        WriteBuffer(file, stream);
        return TRUE;
    });
}

BOOL ReadGoogleFolderInfo(CMemFile& file, CGoogleFolderInfo& folder)
{
    FileReader reader(file);
    if (reader.IsEmpty())
        return FALSE;
    return Guarded([&] {
        CByteStream& stream = reader.Stream();
        if (!Expect(stream, googleblob::kFolderMarker) || !Expect(stream, googleversion::kOlder))
            return FALSE;
        stream.ReadInt(folder.m_primary);
        stream.ReadString(folder.m_googleId).ReadString(folder.m_name);
        return Expect(stream, googleblob::kFolderMarker);
    });
}
