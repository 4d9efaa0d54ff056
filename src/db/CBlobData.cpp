/*
 * Copies blob contents through the Firebird client's segment calls. A copy opens or creates the
 * blob, loops over pieces of up to kBlobSegmentSize bytes and ends in Close, with m_hBlob,
 * m_status and m_code shared by the steps. A copy that stops early returns with m_hBlob still set,
 * so the blob stays open until the object is destroyed. File exceptions are caught in the copy
 * that met them and turned into one result code, so callers check a single HRESULT.
 */
#include "db/CBlobData.h"

#include "core/log/ResultCodesDatabase.h"
#include "db/DbRowDescriptor.h"

#include "platform/files/CFile.h"
#include "core/log/CLogMan.h"

#include <algorithm>
#include <vector>

namespace {

// isc_segment: the segment was longer than the buffer, the rest follows in the next call.
constexpr ISC_STATUS kPartOfSegment = 335544366;
// isc_segstr_eof: the end of the blob.
constexpr ISC_STATUS kEndOfBlob = 335544367;

} // namespace

CBlobData::~CBlobData()
{
    // Non-zero here means that a copy ended before Close succeeded; after a completed copy there
    // is nothing left to do.
    if (m_hBlob != 0) {
        m_code = HRESULT(isc_close_blob(m_status, &m_hBlob));
        CheckAndLog(nullptr);
        m_hBlob = 0;
    }
}

HRESULT CBlobData::Open(DbHandle* database, DbHandle* transaction, DbBlobId* blobId)
{
    m_code = HRESULT(isc_open_blob2(m_status, database, transaction, &m_hBlob, ToIscQuad(blobId), 0, nullptr));
    CheckAndLog(nullptr);
    if (m_code != 0) {
        GetAppLog()->LogError(QRVN_E_DB_FILE_ERROR, CString(), CString(), 3, __FILE__, __LINE__);
        GetAppLog()->LogError(m_code, CString(), CString(), 3, __FILE__, __LINE__);
    }
    return m_code;
}

HRESULT CBlobData::Create(DbHandle* database, DbHandle* transaction, DbBlobId* blobId)
{
    m_code = HRESULT(isc_create_blob2(m_status, database, transaction, &m_hBlob, ToIscQuad(blobId), 0, nullptr));
    CheckAndLog(nullptr);
    if (m_code != 0) {
        GetAppLog()->LogError(QRVN_E_DB_FILE_ERROR, CString(), CString(), 3, __FILE__, __LINE__);
        GetAppLog()->LogError(m_code, CString(), CString(), 3, __FILE__, __LINE__);
    }
    return m_code;
}

HRESULT CBlobData::PutSegment(const char* bytes, unsigned count)
{
    // The client takes the length as an unsigned short. Callers pass at most 32768, which fits
    // below the limit of 65535; a larger count would be cut off silently.
    m_code = HRESULT(isc_put_segment(m_status, &m_hBlob, static_cast<unsigned short>(count), bytes));
    CheckAndLog(nullptr);
    if (m_code != 0)
        GetAppLog()->LogError(m_code, CString(), CString(), 3, __FILE__, __LINE__);
    return m_code;
}

HRESULT CBlobData::Close()
{
    m_code = HRESULT(isc_close_blob(m_status, &m_hBlob));
    CheckAndLog(nullptr);
    if (m_code != 0)
        return GetAppLog()->LogError(m_code, CString(), CString(), 3, __FILE__, __LINE__);
    // Cleared only after a successful close, so that after a failure the destructor still has a
    // handle to close.
    m_hBlob = 0;
    return 0;
}

HRESULT CBlobData::FileFailed()
{
    m_code = QRVN_E_DB_FILE_ERROR;
    return GetAppLog()->LogError(m_code, CString(), CString(), 3, __FILE__, __LINE__);
}

HRESULT CBlobData::ReadOpenBlob(char* buffer, unsigned short size,
                                const std::function<void(const char*, unsigned)>& take)
{
    ISC_STATUS result = 0;
    for (;;) {
        unsigned short received = 0;
        // A segment longer than the buffer comes in parts: with a 32768-byte buffer, a 40000-byte
        // segment gives 32768 bytes with kPartOfSegment and then 7232 bytes with 0. Both results
        // carry data, so the loop goes on for either.
        result = isc_get_segment(m_status, &m_hBlob, &received, size, buffer);
        if (result != 0 && m_status[1] != kPartOfSegment)
            break;
        if (received > 0)
            take(buffer, received);
    }
    // At the end of the blob this briefly holds kEndOfBlob; Close overwrites it, so a complete
    // read returns 0.
    m_code = HRESULT(result);
    if (result == kEndOfBlob)
        return Close();
    CheckAndLog(nullptr);
    return GetAppLog()->LogError(m_code, CString(), CString(), 3, __FILE__, __LINE__);
}

HRESULT CBlobData::ReadToFile(DbHandle* database, DbHandle* transaction, DbBlobId* blobId, CFile& file)
{
    try {
        file.SeekToBegin();
        if (Open(database, transaction, blobId) != 0)
            return m_code;
        std::vector<char> segment(kBlobSegmentSize);
        if (ReadOpenBlob(segment.data(), static_cast<unsigned short>(segment.size()),
                         [&](const char* bytes, unsigned count) { file.Write(bytes, count); }) != 0)
            return m_code;
        // Flushed inside the try block, so that a write error which shows up only now is reported
        // instead of returning 0.
        file.Flush();
        file.SeekToBegin();
        return 0;
    } catch (CFileException* e) {
        // The exception is caught by pointer, so the handler has to delete it.
        e->Delete();
        return FileFailed();
    }
}

HRESULT CBlobData::ReadToBytes(DbHandle* database, DbHandle* transaction, DbBlobId* blobId,
                               std::vector<BYTE>& bytes, unsigned sizeHint)
{
    // Cleared before the open, so a failed open leaves the vector empty. A read that fails midway
    // leaves the pieces received so far.
    bytes.clear();
    if (Open(database, transaction, blobId) != 0)
        return m_code;
    constexpr unsigned kSmallestRead = 256;
    // A hint of 10 gives a buffer of 256 bytes, 1000 gives 1001 and 100000 gives 32768. The upper
    // bound also keeps the size within the unsigned short that ReadOpenBlob takes.
    const unsigned size = std::clamp(sizeHint + 1, kSmallestRead, kBlobSegmentSize);
    std::vector<char> buffer(size);
    return ReadOpenBlob(buffer.data(), static_cast<unsigned short>(size), [&](const char* piece, unsigned count) {
        bytes.insert(bytes.end(), reinterpret_cast<const BYTE*>(piece), reinterpret_cast<const BYTE*>(piece) + count);
    });
}

HRESULT CBlobData::WriteFromFile(DbHandle* database, DbHandle* transaction, DbBlobId* blobId, CFile& file)
{
    try {
        file.SeekToBegin();
        if (Create(database, transaction, blobId) != 0)
            return m_code;
        std::vector<char> segment(kBlobSegmentSize);
        for (;;) {
            const UINT count = file.Read(segment.data(), UINT(segment.size()));
            // A count of 0 is the end of the file. An empty file gets here on the first pass and
            // gives an empty blob.
            if (count == 0) {
                file.SeekToBegin();
                return Close();
            }
            if (PutSegment(segment.data(), count) != 0)
                return m_code;
        }
    } catch (CFileException* e) {
        e->Delete();
        return FileFailed();
    }
}

HRESULT CBlobData::WriteBuffer(DbHandle* database, DbHandle* transaction, DbBlobId* blobId, ULONG count,
                               const void* bytes)
{
    if (Create(database, transaction, blobId) != 0)
        return m_code;
    const char* next = static_cast<const char*>(bytes);
    ULONG remaining = count;
    // A count of 70000 is written as 32768, 32768 and 4464 bytes. With a count of 0 the loop is
    // skipped and the bytes pointer is not read.
    while (remaining > 0) {
        const unsigned segment = remaining < kBlobSegmentSize ? unsigned(remaining) : kBlobSegmentSize;
        if (PutSegment(next, segment) != 0)
            return m_code;
        next += segment;
        remaining -= segment;
    }
    return Close();
}

HRESULT CBlobData::WriteFromPstStream(DbHandle* database, DbHandle* transaction, DbBlobId* blobId,
                                      IBlobSourceStream& stream, ULONGLONG& written)
{
    try {
        stream.Reset();
        if (Create(database, transaction, blobId) != 0)
            return m_code;
        std::vector<char> segment(kBlobSegmentSize);
        ULONGLONG total = 0;
        for (;;) {
            const int count = stream.Read(segment.data(), int(segment.size()));
            if (count <= 0)
                break;
            // Bounds the length by the buffer size, whatever number the stream reports.
            const unsigned bytes = unsigned(count) < kBlobSegmentSize ? unsigned(count) : kBlobSegmentSize;
            if (PutSegment(segment.data(), bytes) != 0)
                return m_code;
            total += bytes;
        }
        if (Close() != 0)
            return m_code;
        // Set only once the blob is closed without error; on a failure the caller's value stays as
        // it was.
        written = total;
        return 0;
    } catch (CFileException* e) {
        e->Delete();
        return FileFailed();
    }
}
