// CEventObj and CEventInstance (old revision): an event of the older product with its stored
// exceptions, and its record in every format version (1.1 .. 7.0 read, 11.0 read and written).
//
// The record layout of the current format: a plain head of 164 bytes, then the enciphered body,
// whose length (end marker included) is a multiple of 16. Readers move only forward inside the
// record and never outside the buffer.
#pragma once

#include "legacy/SharedFiles/CBaseObj.h"
#include "legacy/ImportInterface.h"

#include <memory>
#include <vector>

namespace pvra {

class CByteStream;

// The current format's record is the one the import hands over: one layout for both.
using importrecord::kEventEndMarker;
using importrecord::kEventMarker;
using importrecord::kExceptionEndMarker;
using importrecord::kExceptionMarker;
constexpr DWORD kEventHeadLength = importrecord::kHeadLength;

class CEventInstance {
public:
    bool IsDeleted() const { return (state & kStateDeleted) != 0; }
    bool CarriesTexts() const { return !IsDeleted() && (overrideFlags & importrecord::kOverrideTextBlock) != 0; }
    DWORD SerializedLength() const;
    void Serialize(CByteStream& stream) const;
    // Current and intermediate formats; recordEnd bounds the exception's stated length.
    void Deserialize(CByteStream& stream, size_t recordEnd);
    void DeserializeEarly(CByteStream& stream, DWORD version);

    DWORD state = 0;
    DWORD overrideFlags = 0;
    COleDateTime instanceDate, start, modified;
    COleDateTimeSpan duration;
    BYTE priority = 3, extraByte = 1, showTimeAs = 3;
    CString name, location, notes, itemTypeName;
    int itemTypeImage = -1;
    DWORD itemTypeId = 0;

private:
    void DeserializeFramed(CByteStream& stream, size_t recordEnd, bool wide);
};

class CEventObj : public CBaseObj {
public:
    explicit CEventObj(DWORD recordNumber = 0);
    CEventObj(const CEventObj& other);
    CEventObj& operator=(const CEventObj& other);

    int CopyFrom(const CBaseObj* other) override;
    // Both also delete every stored exception.
    void SetRecurrence(DWORD flags, WORD weekStartDay, WORD every, int16_t day, int16_t month,
                       const COleDateTime& start, const COleDateTime& end) override;
    void ClearRecurrence() override;
    // Also resolves the type of each exception that is not deleted and overrides the type (0x100).
    void ResolveItemType(const CItemTypeMan* types) override;

    DWORD SerializedLength() const;
    void Serialize(CByteStream& stream);
    // Older formats (1.1 .. 7.0).
    void Deserialize(CByteStream& stream, DWORD version);
    void DeserializeCurrent(CByteStream& stream);

    CEventInstance* FindException(const COleDateTime& date) const;
    void SortExceptions();
    void SortReminderSpans();
    int RemoveInvalidExceptions(std::vector<COleDateTime>* removedDates = nullptr);
    CString GetOccurrenceName(const CEventInstance* exception) const;
    bool HasOccurrencesInRange(const COleDateTime& first, const COleDateTime& last) const;

    COleDateTime start;
    COleDateTimeSpan duration;
    BYTE showTimeAs = 0;
    CString location;
    std::vector<std::unique_ptr<CEventInstance>> exceptions;
    std::vector<COleDateTimeSpan> reminderSpans;

private:
    void DeserializeIntermediate(CByteStream& stream, DWORD version);
    void DeserializeEarly(CByteStream& stream, DWORD version);
    void ReadHeadCommon(CByteStream& stream, size_t& recordStart, DWORD& totalLength);
    void ReadTimesAndRecurrenceFlags(CByteStream& stream);
    void ReadTail(CByteStream& stream, bool wide);
    void FinishEarly(DWORD version, DWORD exceptionCount);
};

} // namespace pvra
