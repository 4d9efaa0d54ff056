// CBlobData: copies the contents of one blob between the database and a file, a memory buffer or an
// attachment stream, in segments of at most 32768 bytes through one buffer, so no blob is ever held
// whole in memory here. A blob is open only inside one copy; on a failure path the destructor closes
// it. Opening or creating a blob that fails is logged twice (0x800405A0, then the client's code) and
// gives the client's code; a file that cannot be read or written gives 0x800405A0.
#pragma once

#include "db/CDbStatus.h"
#include "db/DbClientTypes.h"
#include "db/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <functional>
#include <vector>

class CFile;

// The most the client moves in one segment.
constexpr unsigned kBlobSegmentSize = 0x8000;

// A source the blob copy reads from (the attachment stream of the Outlook data-file reader).
class QRVN_DB_EXPORT IBlobSourceStream {
public:
    virtual ~IBlobSourceStream() = default;
    // Back to the first byte.
    virtual void Reset() = 0;
    virtual ULONGLONG GetSize() const = 0;
    // Up to count bytes from the current position; the number read, 0 or less at the end.
    virtual int Read(void* buffer, int count) = 0;
};

class QRVN_DB_EXPORT CBlobData : public CDbStatus {
public:
    CBlobData() = default;
    ~CBlobData() override;
    CBlobData(const CBlobData&) = delete;
    CBlobData& operator=(const CBlobData&) = delete;

    // Copies the blob into the open file from its start; the file is left at its start.
    HRESULT ReadToFile(DbHandle* database, DbHandle* transaction, DbBlobId* blobId, CFile& file);
    // Copies the blob into bytes (replacing what they held), reading through a buffer of sizeHint + 1
    // bytes (at most a segment): a blob of the size the caller expects takes one read and the end, and
    // no large buffer is filled for a small blob read row by row.
    HRESULT ReadToBytes(DbHandle* database, DbHandle* transaction, DbBlobId* blobId,
                        std::vector<BYTE>& bytes, unsigned sizeHint);
    // Creates a blob of the file's whole contents and gives its id.
    HRESULT WriteFromFile(DbHandle* database, DbHandle* transaction, DbBlobId* blobId, CFile& file);
    // Creates a blob of count bytes (an empty blob for 0).
    HRESULT WriteBuffer(DbHandle* database, DbHandle* transaction, DbBlobId* blobId, ULONG count,
                        const void* bytes);
    // Creates a blob of the whole stream and gives the number of bytes written.
    HRESULT WriteFromPstStream(DbHandle* database, DbHandle* transaction, DbBlobId* blobId,
                               IBlobSourceStream& stream, ULONGLONG& written);

    DbHandle m_hBlob = 0;

private:
    HRESULT Open(DbHandle* database, DbHandle* transaction, DbBlobId* blobId);
    // Reads the open blob to its end through the buffer, handing each piece to take; closes it at the end.
    // A read failure is logged and returned.
    HRESULT ReadOpenBlob(char* buffer, unsigned short size, const std::function<void(const char*, unsigned)>& take);
    HRESULT Create(DbHandle* database, DbHandle* transaction, DbBlobId* blobId);
    HRESULT PutSegment(const char* bytes, unsigned count);
    HRESULT Close();
    HRESULT FileFailed();
};
