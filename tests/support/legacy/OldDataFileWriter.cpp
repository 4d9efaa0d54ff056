/*
 * Writes data files in the layouts of earlier formats, for tests. WriteOldDataFile has CDbManager
 * create a file, rewrites its version and password data when an older format is asked for, reopens
 * it and stores events, tasks, settings and categories. The functions ending in RecordOfVersion
 * choose a layout by version and put the fields into a CByteStream; for layouts built by hand,
 * Finish then pads the image and patches its length words. The version also decides the text
 * width: 8-bit text up to 5.0, UTF-16 from 6.0.
 */
#include "support/legacy/OldDataFileWriter.h"

#include "legacy/SharedFiles/ArchiveStrings.h"
#include "legacy/SharedFiles/CByteStream.h"
#include "legacy/SharedFiles/CCategoryMan.h"
#include "legacy/SharedFiles/CDbManager.h"
#include "legacy/SharedFiles/CPrintingSettings.h"
#include "legacy/SharedFiles/CWebSettings.h"
#include "legacy/SharedFiles/LegacyResults.h"
#include "platform/base/LegacyCodePage.h"

#include <algorithm>
#include <cstring>

namespace pvra::testing {

namespace {

// Stores the low byte first whatever the byte order of the host. It patches words in images that
// are already built.
void Put32(BYTE* p, DWORD v) { p[0] = BYTE(v); p[1] = BYTE(v >> 8); p[2] = BYTE(v >> 16); p[3] = BYTE(v >> 24); }

void Narrow(CByteStream& s, const CString& text)
{
    // The count is of converted bytes, not of UTF-16 units, so the conversion has to run before
    // the count is written. An empty text gives a zero count and nothing more.
    std::string bytes;
    platform::WideToLegacyBytes(std::u16string_view(text.GetString(), size_t(text.GetLength())), bytes);
    s.WriteInt32(DWORD(bytes.size()));
    s.Write(bytes.data(), bytes.size());
}

void Text(CByteStream& s, const CString& text, bool wide)
{
    if (wide)
        s.WriteStringW(text);
    else
        Narrow(s, text);
}

// Fills in the length words (at 4, and at bodyLengthAt when given) and pads after the plain head.
std::vector<BYTE> Finish(CByteStream& s, DWORD head, int bodyLengthAt, DWORD endMarker)
{
    std::vector<BYTE> image(s.GetData(), s.GetData() + s.GetWrittenLength());
    size_t withEnd = image.size() + (endMarker ? 4 : 0);
    // Only the part after the head is padded to a multiple of 16; the outer % 16 adds nothing when
    // it already fits. With head 164, 300 bytes and an end marker, withEnd is 304, the part after
    // the head is 140, and 4 more bytes make padded 308.
    size_t padded = withEnd + (16 - (withEnd - head) % 16) % 16;
    // The zeros go before the end marker, so that the marker is the last four bytes of the image:
    // at 304 in that example.
    image.resize(padded - (endMarker ? 4 : 0), 0);
    if (endMarker) {
        image.resize(padded);
        Put32(image.data() + padded - 4, endMarker);
    }
    // The writers put placeholders in these words, because the full length is known only after the
    // padding. The word at 8 tells where the head ends and the padded part begins.
    Put32(image.data() + 4, DWORD(padded));
    Put32(image.data() + 8, head);
    // A negative bodyLengthAt leaves the second length word at the zero its writer put there, as
    // in the early event and task records.
    if (bodyLengthAt >= 0)
        Put32(image.data() + bodyLengthAt, DWORD(padded));
    return image;
}

// Writes one exception in a layout older than 6.0. Format 5.0 frames it with markers and a length
// of its own and cuts it short when it is deleted; the older layouts write the same fields for a
// deleted exception and carry no length.
void WriteExceptionEarly(CByteStream& s, const CEventInstance& e, DWORD version)
{
    if (version == kFormat50) {
        // A stream of its own gives the exception's size, which goes into its second word before
        // the bytes join the record. A deleted exception takes 32 bytes: three words, two dates
        // and the end marker.
        CByteStream one;
        one.WriteInt32(kExceptionMarker);
        one.WriteInt32(0);
        one.WriteInt32(e.state);
        one.WriteDate(e.instanceDate.m_dt);
        one.WriteDate(e.modified.m_dt);
        if (!e.IsDeleted()) {
            one.WriteInt32(e.overrideFlags);
            one.WriteDate(e.start.m_dt);
            one.WriteDate(e.duration.m_span);
            // One byte each from the lowest up; the third, which holds access in the event's own
            // word, stays zero. Priority 5, extraByte 1 and showTimeAs 2 give 0x02000105.
            one.WriteInt32(DWORD(e.priority) | DWORD(e.extraByte) << 8 | DWORD(e.showTimeAs) << 24);
            one.WriteZeros(16);
            // Any bit of 0x1E0 brings the type id and all four texts, even empty ones. Without
            // such a bit the end marker follows at once and the exception takes 72 bytes.
            if (e.overrideFlags & 0x1E0) {
                one.WriteInt32(e.itemTypeId);
                for (const CString* t : {&e.name, &e.location, &e.notes, &e.itemTypeName})
                    Narrow(one, *t);
            }
        }
        one.WriteInt32(kExceptionEndMarker);
        std::vector<BYTE> bytes(one.GetData(), one.GetData() + one.GetWrittenLength());
        Put32(bytes.data() + 4, DWORD(bytes.size()));
        s.Write(bytes.data(), bytes.size());
        return;
    }
    s.WriteInt32(kEventMarker);
    s.WriteInt32(e.state);
    if (version == kFormat25)
        s.WriteZeros(4);
    s.WriteInt32(e.overrideFlags);
    s.WriteDate(e.instanceDate.m_dt);
    s.WriteDate(e.start.m_dt);
    s.WriteDate(e.duration.m_span);
    s.WriteZeros(12);
    s.WriteDate(e.modified.m_dt);
    s.WriteZeros(version == kFormat25 ? 48 : 52);
    Narrow(s, e.name);
    // Only kFormat25 has a place for the location here; for older versions the exception's
    // location is left out.
    if (version == kFormat25)
        Narrow(s, e.location);
    Narrow(s, e.notes);
    if (version == kFormat25)
        s.WriteZeros(30);
}

// Lays out an event for 6.0 and 7.0: a head of fixed size, then a body with its own marker and
// length that holds the exceptions and the UTF-16 texts.
std::vector<BYTE> EventRecordIntermediate(const CEventObj& ev)
{
    CByteStream s;
    // The two zeros are the length and head size that Finish fills in. The deleted bit is taken
    // out of the state, because WriteOldDataFile tells deletion by the mark it saves the record
    // under.
    for (DWORD w : {kEventMarker, 0u, 0u, ev.uniqueId, ev.stateFlags & ~kStateDeleted})
        s.WriteInt32(w);
    s.WriteDate(ev.start.m_dt);
    s.WriteDate(ev.duration.m_span);
    s.WriteInt32(DWORD(ev.priority) | DWORD(ev.extraByte) << 8 | DWORD(ev.access) << 16 | DWORD(ev.showTimeAs) << 24);
    s.WriteInt32(ev.recurrenceFlags);
    s.WriteInt16(ev.interval);
    s.WriteInt16(uint16_t(ev.dayOfMonth));
    s.WriteInt16(uint16_t(ev.monthOfYear));
    s.WriteDate(ev.recurrenceEnd.m_dt);
    s.WriteInt32(DWORD(ev.exceptions.size()));
    // The layout has room for one reminder: the first span is kept, and an event without any gets
    // 0.
    s.WriteDate(ev.reminderSpans.empty() ? 0.0 : ev.reminderSpans.front().m_span);
    for (double d : {ev.snoozeSpan.m_span, ev.snoozedUntil.m_dt, ev.snoozedInstance.m_dt, ev.lastReminderTime.m_dt})
        s.WriteDate(d);
    s.WriteInt32(ev.itemTypeId);
    // These zeros bring the head from 106 to the 164 bytes passed to Finish. A field added above
    // has to take its size from them.
    s.WriteZeros(58);
    s.WriteInt32(kEventMarker);
    // This word lies at 168, four bytes into the body, where Finish puts the record's length a
    // second time.
    s.WriteInt32(0);
    s.WriteDate(ev.created.m_dt);
    s.WriteDate(ev.modified.m_dt);
    // Their number already stands in the head, so each one must be written here, deleted ones
    // included.
    for (const auto& e : ev.exceptions)
        e->Serialize(s);
    s.WriteInt16(uint16_t(ev.extraWord));
    s.WriteInt8(ev.extraByte2);
    s.WriteInt8(ev.extraByte3);
    s.WriteStringW(ev.extraText);
    s.WriteInt32(ev.extraValue1);
    s.WriteInt32(ev.extraValue2);
    s.WriteZeros(24);
    for (const CString* t : {&ev.name, &ev.location, &ev.notes, &ev.itemTypeName, &ev.categoryNames, &ev.uidText})
        s.WriteStringW(*t);
    return Finish(s, 164, 168, kEventEndMarker);
}

// Lays out an event for 5.0 and older. The versions share an outline but differ in filler, in the
// order of id and state and in their fields: only 5.0 stores the priority word, the month and the
// type id, and only 5.0 and kFormat25 store the location.
std::vector<BYTE> EventRecordEarly(const CEventObj& ev, DWORD version)
{
    CByteStream s;
    s.WriteInt32(kEventMarker);
    s.WriteInt32(0);
    s.WriteInt32(0);
    DWORD state = ev.stateFlags & ~kStateDeleted;
    if (version == kFormat50) {
        s.WriteInt32(ev.uniqueId);
        s.WriteInt32(state);
    } else {
        s.WriteInt32(state);
        if (version == kFormat25)
            s.WriteZeros(4);
        s.WriteInt32(ev.uniqueId);
    }
    s.WriteDate(ev.start.m_dt);
    s.WriteDate(ev.duration.m_span);
    if (version == kFormat50)
        s.WriteInt32(DWORD(ev.priority) | DWORD(ev.extraByte) << 8 | DWORD(ev.access) << 16 |
                     DWORD(ev.showTimeAs) << 24);
    s.WriteInt32(ev.recurrenceFlags);
    s.WriteInt16(ev.interval);
    s.WriteInt16(uint16_t(ev.dayOfMonth));
    if (version == kFormat50)
        s.WriteInt16(uint16_t(ev.monthOfYear));
    s.WriteDate(ev.recurrenceEnd.m_dt);
    s.WriteInt32(DWORD(ev.exceptions.size()));
    s.WriteDate(ev.reminderSpans.empty() ? 0.0 : ev.reminderSpans.front().m_span);
    for (double d : {ev.snoozeSpan.m_span, ev.snoozedUntil.m_dt, ev.snoozedInstance.m_dt, ev.lastReminderTime.m_dt})
        s.WriteDate(d);
    s.WriteInt32(version == kFormat50 ? ev.itemTypeId : 0);
    s.WriteZeros(version == kFormat50 ? 58 : 60);
    // Measured instead of fixed, since the head depends on the version: 164 bytes for 5.0 and
    // kFormat25, but 160 for those without the four zeros after the state.
    const DWORD head = DWORD(s.GetWrittenLength());
    s.WriteInt32(kEventMarker);
    s.WriteInt32(0);
    s.WriteDate(ev.created.m_dt);
    s.WriteDate(ev.modified.m_dt);
    for (const auto& e : ev.exceptions)
        WriteExceptionEarly(s, *e, version);
    s.WriteInt16(uint16_t(ev.extraWord));
    s.WriteInt8(ev.extraByte2);
    s.WriteInt8(ev.extraByte3);
    Narrow(s, ev.extraText);
    s.WriteInt32(ev.extraValue1);
    if (version <= kFormat14)
        s.WriteZeros(4);
    s.WriteInt32(ev.extraValue2);
    if (version == kFormat25)
        s.WriteZeros(64);
    else if (version == kFormat50)
        s.WriteZeros(24);
    Narrow(s, ev.name);
    if (version == kFormat25 || version == kFormat50)
        Narrow(s, ev.location);
    for (const CString* t : {&ev.notes, &ev.itemTypeName, &ev.categoryNames, &ev.uidText})
        Narrow(s, *t);
    // A 5.0 record ends with a marker behind the padding. Older ones have no marker; they end in a
    // fixed run of zeros and then the padding.
    if (version == kFormat50)
        return Finish(s, head, -1, kEventEndMarker);
    s.WriteZeros(version == kFormat25 ? 50 : 54);
    return Finish(s, head, -1, 0);
}

// Lays out a task for 5.0 to 7.0. Unlike events, tasks have one layout for all of these versions;
// only the texts change, from 8-bit to UTF-16 at 6.0.
std::vector<BYTE> TaskRecordLater(const CTaskObj& t, DWORD version)
{
    const bool wide = version >= kFormat60;
    CByteStream s;
    for (DWORD w : {kTaskMarker, 0u, 0u, t.uniqueId, t.stateFlags & ~kStateDeleted})
        s.WriteInt32(w);
    for (double d : {t.dueDate.m_dt, t.startDate.m_dt, t.completedDate.m_dt})
        s.WriteDate(d);
    s.WriteInt32(DWORD(t.priority) | DWORD(t.extraByte) << 8 | DWORD(t.access) << 16 | DWORD(t.taskByte) << 24);
    s.WriteInt32(t.recurrenceFlags);
    s.WriteInt16(t.interval);
    s.WriteInt16(uint16_t(t.dayOfMonth));
    s.WriteInt16(uint16_t(t.monthOfYear));
    for (double d : {t.recurrenceStart.m_dt, t.recurrenceEnd.m_dt, t.reminderTime.m_dt, t.snoozeSpan.m_span,
                     t.snoozedUntil.m_dt, t.snoozedInstance.m_dt, t.lastReminderTime.m_dt})
        s.WriteDate(d);
    s.WriteInt32(t.itemTypeId);
    // The fields above take 118 bytes, so 46 zeros end the head at 164 and put the body's length
    // word at 168.
    s.WriteZeros(46);
    s.WriteInt32(kTaskMarker);
    s.WriteInt32(0);
    s.WriteDate(t.created.m_dt);
    s.WriteDate(t.modified.m_dt);
    s.WriteInt16(uint16_t(t.extraWord));
    s.WriteInt8(t.extraByte2);
    s.WriteInt8(t.extraByte3);
    Text(s, t.extraText, wide);
    s.WriteDate(t.reminderDate.m_dt);
    s.WriteInt32(t.extraValue1);
    s.WriteInt32(t.extraValue2);
    s.WriteZeros(64);
    for (const CString* x : {&t.name, &t.notes, &t.itemTypeName, &t.categoryNames, &t.uidText})
        Text(s, *x, wide);
    return Finish(s, 164, 168, kTaskEndMarker);
}

// Lays out a task for the versions before 5.0. They have no month for the recurrence, and the
// priority and taskByte are whole words in the body instead of bytes in the head.
std::vector<BYTE> TaskRecordEarly(const CTaskObj& t, DWORD version)
{
    CByteStream s;
    s.WriteInt32(kTaskMarker);
    s.WriteInt32(0);
    s.WriteInt32(0);
    s.WriteInt32(t.stateFlags & ~kStateDeleted);
    if (version == kFormat25)
        s.WriteZeros(4);
    s.WriteInt32(t.uniqueId);
    for (double d : {t.dueDate.m_dt, t.startDate.m_dt, t.completedDate.m_dt})
        s.WriteDate(d);
    // Stored less 17 in unsigned arithmetic: 17 becomes 0, and a smaller value wraps, as 16 does
    // to 0xFFFFFFFF.
    s.WriteInt32(DWORD(t.extraByte) - 17);
    s.WriteInt32(t.recurrenceFlags);
    s.WriteInt16(t.interval);
    s.WriteInt16(uint16_t(t.dayOfMonth));
    s.WriteDate(t.recurrenceStart.m_dt);
    s.WriteDate(t.recurrenceEnd.m_dt);
    if (version == kFormat14)
        s.WriteZeros(4);
    for (double d : {t.reminderTime.m_dt, t.snoozeSpan.m_span, t.snoozedUntil.m_dt, t.snoozedInstance.m_dt,
                     t.lastReminderTime.m_dt})
        s.WriteDate(d);
    s.WriteInt32(0);
    s.WriteZeros(version == kFormat11 ? 0 : 44);
    // The head is 164 bytes for kFormat14 and kFormat25, and 116 for kFormat11, which gets no
    // filler.
    const DWORD head = DWORD(s.GetWrittenLength());
    s.WriteInt32(kTaskMarker);
    s.WriteInt32(0);
    s.WriteDate(t.created.m_dt);
    s.WriteDate(t.modified.m_dt);
    // Stored one lower than in the object: priority 1 becomes 0, and 0 wraps to 0xFFFFFFFF.
    s.WriteInt32(DWORD(t.priority) - 1);
    s.WriteInt32(t.taskByte);
    if (version == kFormat25)
        s.WriteZeros(64);
    for (const CString* x : {&t.name, &t.notes, &t.itemTypeName, &t.categoryNames, &t.uidText})
        Narrow(s, *x);
    s.WriteZeros(version == kFormat14 ? 59 : version == kFormat25 ? 40 : 0);
    return Finish(s, head, -1, 0);
}

HRESULT SetVersionAndPassword(CDbManager& manager, const OldFileContent& content)
{
    CStorageBase& storage = manager.Storage();
    BYTE info[32];
    HRESULT hr = storage.ReadAt(CStorageBase::kInfoOffset, info, 32);
    CFileKey infoKey;
    // The version lies in an enciphered block of 32 bytes, so the block is read, deciphered,
    // changed and enciphered again as a whole. When the read succeeds but the key or the
    // deciphering fails, the result is E_FAIL.
    if (FAILED(hr) || !MakeInfoBlockKey(infoKey) || !infoKey.Decrypt(info, 32))
        return FAILED(hr) ? hr : E_FAIL;
    Put32(info, content.version);
    infoKey.Encrypt(info, 32);
    hr = storage.WriteAt(CStorageBase::kInfoOffset, info, 32);
    if (SUCCEEDED(hr) && content.version <= kFormat50) {
        // Files up to 5.0 keep an 8-bit title and take the password's 8-bit bytes as the key.
        BYTE title[128] = {};
        std::string bytes;
        platform::WideToLegacyBytes(std::u16string_view(content.title.GetString(), size_t(content.title.GetLength())), bytes);
        // At most 63 bytes go into the zeroed field, so a zero follows even a long title.
        std::memcpy(title, bytes.data(), bytes.size() < 63 ? bytes.size() : 63);
        hr = storage.WriteAt(CStorageBase::kTitleOffset, title, sizeof title);
        std::string password;
        platform::WideToLegacyBytes(std::u16string_view(content.password.GetString(), size_t(content.password.GetLength())),
                                    password);
        CFileKey key;
        BYTE verifier[16];
        // The text fills the 16 bytes exactly, without a terminator. Enciphered with the
        // password's key, it becomes the verifier stored at offset 12.
        std::memcpy(verifier, "QrvnPvDataVerify", 16);
        key.SetFromPassword(password.data(), password.size());
        key.Encrypt(verifier, 16);
        // hr still holds the result of the title write, so a failure there leaves the verifier as
        // it was.
        if (SUCCEEDED(hr))
            hr = storage.WriteAt(12, verifier, 16);
    }
    return hr;
}

} // namespace

// Chooses the layout of an event. Format 5.0 goes with the early versions here, whereas
// TaskRecordOfVersion puts it with the later ones.
std::vector<BYTE> EventRecordOfVersion(const CEventObj& event, DWORD version)
{
    if (version == kFormatCurrent) {
        // Serialize works on a copy, so the caller's event stays as it is.
        CEventObj copy(event);
        CByteStream s;
        copy.Serialize(s);
        return std::vector<BYTE>(s.GetData(), s.GetData() + s.GetWrittenLength());
    }
    if (version == kFormat60 || version == kFormat70)
        return EventRecordIntermediate(event);
    return EventRecordEarly(event, version);
}

std::vector<BYTE> TaskRecordOfVersion(const CTaskObj& task, DWORD version)
{
    if (version == kFormatCurrent) {
        CByteStream s;
        task.Write(s);
        return std::vector<BYTE>(s.GetData(), s.GetData() + s.GetWrittenLength());
    }
    if (version >= kFormat50)
        return TaskRecordLater(task, version);
    return TaskRecordEarly(task, version);
}

// Builds the category record. CCategoryMan writes it for kFormat60, kFormat70 and versions above
// 0xAFFFF; for the others it is laid out here with 8-bit names.
std::vector<BYTE> CategoriesRecordOfVersion(const std::vector<CString>& names, DWORD version)
{
    if (version > 0xAFFFF || version == kFormat60 || version == kFormat70) {
        CCategoryMan man;
        for (const auto& name : names)
            man.Categories().emplace_back(name);
        return man.BuildRecord();
    }
    CByteStream s;
    // Marker, length, head size 12, marker again, body length: Finish fills the words at 4, 8 and
    // 16. The item type, location and print style records begin the same way.
    for (DWORD w : {0xFF505C54u, 0u, 12u, 0xFF505C54u, 0u})
        s.WriteInt32(w);
    if (version >= kFormat25)
        s.WriteInt32(0);
    s.WriteInt32(DWORD(names.size()));
    for (const auto& name : names) {
        if (version >= kFormat25) {
            s.WriteInt32(0x01434154);
            s.WriteInt32(7);
            WriteArchiveStringNarrow(s, name);
            s.WriteZeros(84);
        } else {
            WriteArchiveStringNarrow(s, name);
        }
    }
    // Before kFormat25 the entries have no marker or number of their own. A second list with one
    // number for each name follows instead: three names give 100, 101 and 102.
    if (version < kFormat25) {
        s.WriteZeros(4);
        s.WriteInt32(DWORD(names.size()));
        for (size_t i = 0; i < names.size(); ++i)
            s.WriteInt32(DWORD(100 + i));
    }
    return Finish(s, 12, 16, 0);
}

// Builds the item type record: both icon lists, then the types, then a tail that kFormat11 does
// not have. The last iconsMissing types get no icon; with five types and 2 missing, the lists hold
// three images each.
std::vector<BYTE> ItemTypesRecordOfVersion(const std::vector<CTypeObj>& types, DWORD version, int iconsMissing)
{
    const bool wide = version >= kFormat60;
    CImageListData small, large;
    large.cx = large.cy = 32;
    for (size_t i = 0; i + iconsMissing < types.size(); ++i) {
        // The colour grows with the index and differs between the small and the large list, so a
        // test can tell which type an image belongs to.
        small.images.push_back(std::vector<DWORD>(256, 0xFF102030u + DWORD(i)));
        small.masks.push_back(std::vector<BYTE>(256, 0));
        large.images.push_back(std::vector<DWORD>(1024, 0xFF405060u + DWORD(i)));
        large.masks.push_back(std::vector<BYTE>(1024, 1));
    }
    CByteStream s;
    for (DWORD w : {CItemTypeMan::kMarker, 0u, 12u, CItemTypeMan::kMarker, 0u, DWORD(types.size())})
        s.WriteInt32(w);
    small.Write(s);
    large.Write(s);
    for (const auto& type : types) {
        s.WriteInt32(0x01505954);
        s.WriteInt32(type.flags);
        wide ? WriteArchiveString(s, type.name) : WriteArchiveStringNarrow(s, type.name);
        if (wide)
            s.WriteInt32(DWORD(type.spans.size()));
        // From 6.0 a type has a counted list of spans. Older formats hold exactly one without a
        // count: the first, or a zero span when the type has none.
        for (size_t i = 0; i < (wide ? type.spans.size() : 1); ++i) {
            COleDateTimeSpan span = i < type.spans.size() ? type.spans[i] : COleDateTimeSpan(0.0);
            s.WriteInt32(DWORD(span.m_status));
            s.WriteDate(span.m_span);
        }
        s.WriteInt32(type.valueA);
        s.WriteInt32(type.valueB);
        if (wide) {
            s.Write(type.font.data(), 92);
        } else {
            // The narrow font has the same first 28 bytes, then a face name of 32 single bytes
            // instead of 32 UTF-16 units. The loop takes the low byte of each unit and stops at
            // 31, so a zero always ends the name.
            BYTE narrow[60] = {};
            std::memcpy(narrow, type.font.data(), 28);
            for (int i = 0; i < 31 && type.font[28 + 2 * i]; ++i)
                narrow[28 + i] = type.font[28 + 2 * i];
            s.Write(narrow, sizeof narrow);
        }
        s.WriteInt16(type.word);
        s.WriteInt8(type.byte1);
        s.WriteInt8(type.byte2);
        wide ? WriteArchiveString(s, type.text) : WriteArchiveStringNarrow(s, type.text);
        if (version > kFormat11)
            s.WriteZeros(44);
        if (!wide)
            s.WriteZeros(20);
        else
            s.WriteInt32(0x02505954);
    }
    // The tail ends in a text that is not empty, so a reader that carries the tail over can be
    // told from one that drops it.
    if (version != kFormat11) {
        s.WriteInt32(0); // no filters
        s.WriteInt32(0x60000);
        s.WriteZeros(200);
        if (wide) {
            for (int i = 0; i < 3; ++i)
                WriteArchiveString(s, CString());
            WriteArchiveString(s, u"kept");
            s.WriteInt32(0x0f505954);
        } else {
            WriteArchiveStringNarrow(s, CString());
            WriteArchiveStringNarrow(s, u"kept");
            s.WriteZeros(50);
        }
    }
    return Finish(s, 12, 16, 0);
}

// Builds the location record. From 6.0 each entry and the whole list close with a marker; before
// that an entry has only its opening marker and more filler.
std::vector<BYTE> LocationsRecordOfVersion(const std::vector<CLocationObj>& entries, DWORD version)
{
    const bool wide = version >= kFormat60;
    CByteStream s;
    for (DWORD w : {CLocationMan::kMagic, 0u, 12u, CLocationMan::kMagic, 0u, 0x60000u, DWORD(entries.size())})
        s.WriteInt32(w);
    for (const auto& entry : entries) {
        s.WriteInt32(wide ? 0x014C4F43 : 0x01434154);
        s.WriteInt32(DWORD(entry.value));
        wide ? WriteArchiveString(s, entry.text) : WriteArchiveStringNarrow(s, entry.text);
        s.WriteZeros(wide ? 64 : 84);
        if (wide)
            s.WriteInt32(0x024C4F43);
    }
    if (wide) {
        s.WriteZeros(202);
        s.WriteInt32(0x0F4C4F43);
    }
    return Finish(s, 12, 16, 0);
}

std::vector<BYTE> PrintStylesRecordOfVersion(const std::vector<CString>& headers, DWORD version)
{
    const bool wide = version >= kFormat60;
    CByteStream s;
    for (DWORD w : {CPrintingSettings::kMagic, 0u, 12u, CPrintingSettings::kMagic, 0u, 0x60000u, DWORD(headers.size())})
        s.WriteInt32(w);
    for (const auto& header : headers) {
        // Each style has six texts; the given header is the first and the other five are empty.
        for (int t = 0; t < 6; ++t) {
            CString text = t == 0 ? header : CString();
            wide ? WriteArchiveString(s, text) : WriteArchiveStringNarrow(s, text);
        }
        s.WriteZeros(wide ? 32 : 52);
    }
    if (wide) {
        s.WriteZeros(256);
        s.WriteInt32(CPrintingSettings::kMagic);
    }
    return Finish(s, 12, 16, 0);
}

namespace {

// Writes the settings records the version has: item types for all, locations and print styles from
// 5.0, web settings from 6.0. The first failure stops the rest.
HRESULT WriteSettings(CDbManager& manager, const OldFileContent& content)
{
    std::vector<BYTE> types = ItemTypesRecordOfVersion(content.itemTypes, content.version);
    HRESULT hr = manager.WriteFixed(CDbManager::kItemTypesRecord, types);
    if (SUCCEEDED(hr) && content.version >= kFormat50) {
        std::vector<BYTE> locations = LocationsRecordOfVersion(content.locations, content.version);
        hr = manager.WriteFixed(CDbManager::kLocationsRecord, locations);
    }
    if (SUCCEEDED(hr) && content.version >= kFormat50) {
        std::vector<BYTE> printing = PrintStylesRecordOfVersion(content.printHeaders, content.version);
        hr = manager.WriteFixed(CDbManager::kPrintStylesRecord, printing);
    }
    if (SUCCEEDED(hr) && content.version >= kFormat60) {
        // The web record of 6.0 and later has the current layout; the font name differs from the
        // default, so that a carried record can be told from a default one.
        CWebSettings web;
        web.SetText(39, content.webFontName);
        std::vector<BYTE> body = web.BuildRecord();
        hr = manager.WriteFixed(CDbManager::kWebSettingsRecord, body);
    }
    return hr;
}

} // namespace

// Creates the file at path and fills it with the content in the wanted version. The order matters:
// version and password data are changed first, and the file is reopened and unlocked before the
// first record is stored. Returns the first failure.
HRESULT WriteOldDataFile(const CString& path, const OldFileContent& content)
{
    CDbManager manager;
    HRESULT hr = manager.CreateFile(path, content.title, content.password, nullptr, false);
    if (SUCCEEDED(hr))
        hr = manager.Open(path, false);
    if (SUCCEEDED(hr)) {
        hr = manager.CheckFormat();
        // The length is doubled because the manager takes the password as bytes, and a UTF-16 unit
        // has two.
        if (hr == 0 && manager.GetPasswordState() == 1)
            hr = manager.VerifyPassword(content.password.GetString(), size_t(content.password.GetLength()) * 2);
    }
    if (FAILED(hr))
        return hr;
    const bool current = content.version == kFormatCurrent;
    manager.m_flushAfterWrite = false; // the file is flushed once, when it is closed
    if (!current) {
        // The records are enciphered with the key of the version's password bytes.
        hr = SetVersionAndPassword(manager, content);
        // The password bytes depend on the version: "abc" is 3 bytes up to 5.0 and 6 bytes for 6.0
        // and 7.0.
        std::string bytes;
        if (content.version <= kFormat50)
            platform::WideToLegacyBytes(
                std::u16string_view(content.password.GetString(), size_t(content.password.GetLength())), bytes);
        else
            bytes.assign(reinterpret_cast<const char*>(content.password.GetString()),
                         size_t(content.password.GetLength()) * 2);
        // Reopened, so that the storage's header copy holds the new verifier.
        if (SUCCEEDED(hr))
            hr = manager.Close();
        if (SUCCEEDED(hr))
            hr = manager.Open(path, false);
        if (SUCCEEDED(hr))
            hr = manager.VerifyPassword(bytes.data(), bytes.size());
        if (FAILED(hr))
            return hr;
    }
    // From 7.0 events and tasks share one mark for live records; before that each kind has its
    // own.
    const DWORD liveEvent = content.version >= kFormat70 ? CDbManager::kMarkLive : CDbManager::kMarkLiveEventOld;
    const DWORD liveTask = content.version >= kFormat70 ? CDbManager::kMarkLive : CDbManager::kMarkLiveTaskOld;
    // Taken by value, so that saving works on a copy and the content can be written again.
    for (CEventObj event : content.events) {
        if (current) {
            hr = manager.SaveNewEvent(event);
        } else {
            std::vector<BYTE> image = EventRecordOfVersion(event, content.version);
            DWORD id = 0;
            // The image no longer shows that an event was deleted, so the mark has to say it.
            hr = manager.SaveNewRecord(CDbManager::kEventDirectory, image,
                                       event.IsDeleted() ? CDbManager::kMarkDeleted : liveEvent, id);
        }
        if (FAILED(hr))
            return hr;
    }
    for (CTaskObj task : content.tasks) {
        if (current) {
            hr = manager.SaveNewTask(task);
        } else {
            std::vector<BYTE> image = TaskRecordOfVersion(task, content.version);
            DWORD id = 0;
            // As for events, deletion is told by the mark alone.
            hr = manager.SaveNewRecord(CDbManager::kTaskDirectory, image,
                                       task.IsDeleted() ? CDbManager::kMarkDeleted : liveTask, id);
        }
        if (FAILED(hr))
            return hr;
    }
    if (content.writeSettings) {
        hr = WriteSettings(manager, content);
        if (FAILED(hr))
            return hr;
    }
    if (content.writeCategories) {
        std::vector<BYTE> image = CategoriesRecordOfVersion(content.categoryNames, content.version);
        hr = manager.WriteFixed(CDbManager::kCategoriesRecord, image);
        if (FAILED(hr))
            return hr;
    }
    if (SUCCEEDED(hr))
        hr = manager.Storage().Flush();
    // The file is closed even when the flush failed, and the flush's error then takes precedence
    // over the result of closing.
    HRESULT closed = manager.Close();
    return FAILED(hr) ? hr : closed;
}

// Makes a one-hour event at 9:30 on the given day of March 2026, so day runs from 1 to 31. The uid
// comes from the name: events that need different uids need different names. The notes end their
// lines with a carriage return alone.
CEventObj SampleEvent(const CString& name, int day)
{
    CEventObj event;
    event.name = name;
    event.start = COleDateTime(2026, 3, day, 9, 30, 0);
    event.duration = COleDateTimeSpan(1.0 / 24);
    event.created = COleDateTime(2025, 1, 2, 3, 4, 5);
    event.modified = COleDateTime(2025, 6, 7, 8, 9, 10);
    event.location = u"Room 4";
    event.notes = u"line one\rline two\r";
    event.itemTypeName = u"Meeting";
    event.uidText = u"uid-" + name;
    return event;
}

// Makes a task due on the given day of April 2026, so day runs from 1 to 30. As in SampleEvent,
// the uid follows the name, and the creation and change times are fixed, so that results can be
// compared exactly.
CTaskObj SampleTask(const CString& name, int day)
{
    CTaskObj task;
    task.name = name;
    task.stateFlags = 0x100;
    task.dueDate = COleDateTime(2026, 4, day, 0, 0, 0);
    task.created = COleDateTime(2025, 1, 2, 3, 4, 5);
    task.modified = COleDateTime(2025, 6, 7, 8, 9, 10);
    task.notes = u"do it\r";
    task.itemTypeName = u"Errand";
    task.uidText = u"uid-" + name;
    return task;
}

} // namespace pvra::testing
