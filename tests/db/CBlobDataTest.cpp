/*
 * Writes blobs into an empty Firebird database through CBlobData and reads them back, comparing
 * every byte. A writer stores a buffer, a file or a stream and yields a blob id; the fixture puts
 * that id into a table row, fetches the row and has a second CBlobData copy the blob to a file.
 * Writing and reading share one transaction, which must be started before the first blob is made.
 * Further tests look at the stored segments, at reading into memory, and at what is returned and
 * logged on failure.
 */
#include "core/log/ResultCodesDatabase.h"
#include "db/CBlobData.h"
#include "db/CDbStatement.h"
#include "platform/files/CFile.h"
#include "db/CSQLDataGetter.h"
#include "db/CSQLDataSetter.h"
#include "db/ColumnIds.h"
#include "db/DbRowDescriptor.h"
#include "support/db/DbTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using dbtest::EmptyDatabase;

namespace {

// Makes bytes whose place can be recognised. i * 7 alone repeats after 256 bytes, so i / 251 is
// added: byte 0 is 0, but byte 32768, the first of the second segment, is 130. A lost, doubled or
// swapped segment therefore changes the result.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// Segment count and longest segment of a stored blob, as the engine reports them.
void BlobShape(isc_db_handle* db, isc_tr_handle* tr, DbBlobId* id, long& segments, long& longest)
{
    ISC_STATUS_ARRAY status{};
    isc_blob_handle blob = 0;
    ASSERT_EQ(isc_open_blob2(status, db, tr, &blob, ToIscQuad(id), 0, nullptr), 0);
    const char items[] = {isc_info_blob_num_segments, isc_info_blob_max_segment};
    char answer[64] = {};
    ASSERT_EQ(isc_blob_info(status, &blob, sizeof items, items, sizeof answer, answer), 0);
    // The answer is a row of entries: one byte for the item, two for the length, lowest byte
    // first, then the value in that many bytes. The item isc_info_end closes it.
    for (const char* p = answer; *p != isc_info_end;) {
        const char item = *p++;
        const short length = short(isc_vax_integer(p, 2));
        p += 2;
        const long value = isc_vax_integer(p, length);
        p += length;
        if (item == isc_info_blob_num_segments)
            segments = value;
        else if (item == isc_info_blob_max_segment)
            longest = value;
    }
    isc_close_blob(status, &blob);
}

class MemoryStream : public IBlobSourceStream {
public:
    explicit MemoryStream(std::string bytes) : m_bytes(std::move(bytes)) {}
    void Reset() override { m_position = 0; }
    ULONGLONG GetSize() const override { return m_bytes.size(); }
    int Read(void* buffer, int count) override
    {
        // Gives fewer bytes than asked near the end and 0 at the end, which tells the reader to
        // stop.
        const size_t n = std::min(size_t(count), m_bytes.size() - m_position);
        std::memcpy(buffer, m_bytes.data() + m_position, n);
        m_position += n;
        return int(n);
    }
    // Public so that a test can move the stream away from its start before handing it over.
    size_t m_position = 0;

private:
    std::string m_bytes;
};

class Blobs : public ::testing::Test {
protected:
    void SetUp() override { database.Exec({"CREATE TABLE T (UID INTEGER, BDATA BLOB SUB_TYPE 0)"}); }

    // Stores the blob in a row, reads the row back and copies the blob into a file.
    std::string StoreAndReadBack(int uid, DbBlobId id, CDbTransaction& tr)
    {
        CSQLDataSetter values;
        values.AddLong(COLID_UID, uid);
        values.AddBlobId(COLID_BDATA, &id);
        // The columns are added first, then the descriptor is allocated for them, then bound; the
        // key and the result row below keep the same order.
        values.AllocSQLDA();
        values.BindSQLDA(1);
        CDbStatement insert;
        EXPECT_EQ(insert.Allocate(database.Db().GetHandlePtr()), 0);
        EXPECT_EQ(insert.Prepare(tr.GetHandlePtr(), "INSERT INTO T (UID, BDATA) VALUES (?, ?)"), 0);
        EXPECT_EQ(insert.Execute(tr.GetHandlePtr(), values.GetRowDescriptor()), 0);

        CSQLDataSetter key;
        key.AddLong(COLID_UID, uid);
        key.AllocSQLDA();
        key.BindSQLDA(1);
        CSQLDataGetter row;
        row.AddBlobColumn(COLID_BDATA);
        row.AllocSQLDA();
        row.BindSQLDA(1);
        CDbStatement select;
        EXPECT_EQ(select.Allocate(database.Db().GetHandlePtr()), 0);
        EXPECT_EQ(select.Prepare(tr.GetHandlePtr(), "SELECT BDATA FROM T WHERE UID = ?"), 0);
        EXPECT_EQ(select.Execute(tr.GetHandlePtr(), key.GetRowDescriptor()), 0);
        EXPECT_EQ(select.Fetch(row.GetRowDescriptor()), 0);
        EXPECT_TRUE(row.IsNotNull(COLID_BDATA));

        const std::string path = database.Dir().File("out" + std::to_string(uid));
        CFile file(CString(path.c_str()), CFile::modeCreate | CFile::modeReadWrite);
        CBlobData reader;
        EXPECT_EQ(reader.ReadToFile(database.Db().GetHandlePtr(), tr.GetHandlePtr(), row.GetBlobId(COLID_BDATA), file),
                  0);
        // The reader leaves the file at its start, ready for the caller to read.
        EXPECT_EQ(file.GetPosition(), 0u);
        // Closed first, because the bytes are read again through the path and not through this
        // object.
        file.Close();
        return testsupport::ReadFileBytes(path);
    }

    EmptyDatabase database;
};

} // namespace

TEST_F(Blobs, BuffersOfEverySizeRoundTripInWholeSegments)
{
    const struct {
        size_t size;
        long segments;
        // Segments hold at most 32768 bytes: 32769 takes a second one for a single byte, and
        // 100000 takes three full ones (98304) and one of 1696. An empty blob has none.
        long longest;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {32768, 1, 32768}, {32769, 2, 32768}, {100000, 4, 32768}};
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(database.Db().GetHandlePtr(), TransactionMode::WriteWait), 0);
    int uid = 0;
    for (const auto& c : cases) {
        const std::string bytes = Pattern(c.size);
        DbBlobId id{};
        CBlobData writer;
        ASSERT_EQ(writer.WriteBuffer(database.Db().GetHandlePtr(), tr.GetHandlePtr(), &id, ULONG(bytes.size()),
                                     bytes.data()),
                  0);
        // The writer must have closed its blob handle; an open one would stay with the
        // transaction.
        EXPECT_EQ(writer.m_hBlob, 0u);
        // Begins with -1, so a value the engine didn't report can't pass for the 0 of the empty
        // blob.
        long segments = -1, longest = -1;
        BlobShape(database.Db().GetHandlePtr(), tr.GetHandlePtr(), &id, segments, longest);
        EXPECT_EQ(segments, c.segments) << c.size;
        EXPECT_EQ(longest, c.longest) << c.size;
        EXPECT_EQ(StoreAndReadBack(++uid, id, tr), bytes) << c.size;
    }
    ASSERT_EQ(tr.Commit(), 0);
}

TEST_F(Blobs, FileAndStreamSourcesRoundTrip)
{
    const std::string bytes = Pattern(100000);
    const std::string sourcePath = database.Dir().File("source.bin");
    testsupport::WriteFileBytes(sourcePath, bytes);
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(database.Db().GetHandlePtr(), TransactionMode::WriteWait), 0);

    CFile source(CString(sourcePath.c_str()), CFile::modeRead);
    source.Seek(500, CFile::begin); // the whole file is copied wherever it stands
    DbBlobId fromFile{};
    CBlobData fileWriter;
    ASSERT_EQ(fileWriter.WriteFromFile(database.Db().GetHandlePtr(), tr.GetHandlePtr(), &fromFile, source), 0);
    EXPECT_EQ(source.GetPosition(), 0u);
    EXPECT_EQ(StoreAndReadBack(1, fromFile, tr), bytes);

    MemoryStream stream(bytes);
    // The writer has to rewind the stream; otherwise the first 1234 bytes would be missing from
    // the blob and from the count.
    stream.m_position = 1234;
    DbBlobId fromStream{};
    ULONGLONG written = 0;
    CBlobData streamWriter;
    ASSERT_EQ(streamWriter.WriteFromPstStream(database.Db().GetHandlePtr(), tr.GetHandlePtr(), &fromStream, stream,
                                              written),
              0);
    EXPECT_EQ(written, bytes.size());
    EXPECT_EQ(StoreAndReadBack(2, fromStream, tr), bytes);
    ASSERT_EQ(tr.Commit(), 0);
}

TEST_F(Blobs, ReadingReplacesTheFileFromItsStartAndAnUnreadableFileIsAFileError)
{
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(database.Db().GetHandlePtr(), TransactionMode::WriteWait), 0);
    DbBlobId empty{};
    CBlobData writer;
    // A size of 0 with a null buffer is valid and still creates a blob with an id of its own.
    ASSERT_EQ(writer.WriteBuffer(database.Db().GetHandlePtr(), tr.GetHandlePtr(), &empty, 0, nullptr), 0);
    const std::string path = database.Dir().File("target.bin");
    CFile target(CString(path.c_str()), CFile::modeCreate | CFile::modeReadWrite);
    CBlobData reader;
    ASSERT_EQ(reader.ReadToFile(database.Db().GetHandlePtr(), tr.GetHandlePtr(), &empty, target), 0);
    EXPECT_EQ(target.GetLength(), 0u);
    EXPECT_EQ(target.GetPosition(), 0u);
    target.Close();

    // A file opened for reading only cannot take the blob's bytes.
    const std::string bytes = Pattern(10);
    DbBlobId id{};
    ASSERT_EQ(writer.WriteBuffer(database.Db().GetHandlePtr(), tr.GetHandlePtr(), &id, 10, bytes.data()), 0);
    CFile readOnly(CString(path.c_str()), CFile::modeRead);
    // Starts after the blob has been written, so the text holds just what the failing read logs.
    testsupport::CapturedAppLog log;
    CBlobData failing;
    EXPECT_EQ(failing.ReadToFile(database.Db().GetHandlePtr(), tr.GetHandlePtr(), &id, readOnly), QRVN_E_DB_FILE_ERROR);
    EXPECT_NE(log.Text().find("0x800405a0"), std::string::npos) << log.Text();
}

TEST_F(Blobs, OpeningAMissingBlobIsReportedTwice)
{
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(database.Db().GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    const std::string path = database.Dir().File("never.bin");
    CFile target(CString(path.c_str()), CFile::modeCreate | CFile::modeReadWrite);
    // An id that no blob in the new database has; the engine refuses to open it.
    DbBlobId bogus{0x7FFF, 0x7FFFFF};
    testsupport::CapturedAppLog log;
    CBlobData reader;
    const HRESULT hr = reader.ReadToFile(database.Db().GetHandlePtr(), tr.GetHandlePtr(), &bogus, target);
    // The engine's own error code comes back, a positive number, whereas a failed HRESULT is
    // negative. Callers must compare with 0 here, as FAILED() would miss it.
    EXPECT_GT(hr, 0);
    const std::string content = log.Text();
    EXPECT_NE(content.find("0x800405a0"), std::string::npos) << content;
}

TEST_F(Blobs, ReadingIntoBytesGivesTheWholeBlobWhateverSizeWasExpected)
{
    const struct {
        size_t size;
        unsigned hint;
    } cases[] = {{0, 172}, {172, 172}, {173, 172}, {172, 0}, {32769, 172}, {100000, 100000}, {5, 70000}};
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(database.Db().GetHandlePtr(), TransactionMode::WriteWait), 0);
    for (const auto& c : cases) {
        const std::string bytes = Pattern(c.size);
        DbBlobId id{};
        CBlobData writer;
        ASSERT_EQ(writer.WriteBuffer(database.Db().GetHandlePtr(), tr.GetHandlePtr(), &id, ULONG(bytes.size()),
                                     bytes.data()),
                  0);
        std::vector<BYTE> read(3, BYTE(9)); // replaced, not appended to
        CBlobData reader;
        ASSERT_EQ(reader.ReadToBytes(database.Db().GetHandlePtr(), tr.GetHandlePtr(), &id, read, c.hint), 0)
            << c.size;
        // The handle is closed after reading into memory too.
        EXPECT_EQ(reader.m_hBlob, 0u);
        EXPECT_EQ(std::string(read.begin(), read.end()), bytes) << c.size << " " << c.hint;
    }
    DbBlobId bogus{0x7FFF, 0x7FFFFF};
    std::vector<BYTE> read;
    CBlobData reader;
    {
        // Catches the lines logged for the expected failure, for this block alone.
        testsupport::CapturedAppLog log;
        EXPECT_GT(reader.ReadToBytes(database.Db().GetHandlePtr(), tr.GetHandlePtr(), &bogus, read, 172), 0);
    }
    ASSERT_EQ(tr.Commit(), 0);
}
