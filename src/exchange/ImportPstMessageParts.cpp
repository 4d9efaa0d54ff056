// The parts of Outlook messages that every converter of CImportDataFromPST reads alike: the message's
// named properties, its body as RTF, its categories and its attachments (with those of the exception
// messages a series carries).
#include "exchange/CImportDataFromPST.h"
#include "exchange/ImportPstShared.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/log/LogDateFormatters.h"
#include "core/text/StringConversions.h"
#include "dbman/CDbManager.h"
#include "exchange/pst/CompressedRtf.h"
#include "exchange/pst/PstTexts.h"
#include "items/CAttachmentInfoOpenFile.h"
#include "items/CBaseObj.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "platform/files/CMemFile.h"
#include "procs/DbAttachmentWriters.h"
#include "richtext/RichTextConversion.h"
#include "exchange/ImportConstants.h"

using namespace importvalue;
using namespace pstimport;

namespace {

constexpr uint16_t kBody = 0x1000;
constexpr uint16_t kAttachFlags = 0x3714;
constexpr uint16_t kAttachmentFlags = 0x7FFD;
constexpr uint16_t kAttachmentHidden = 0x7FFE;
// This is a LID, not a property id: it has to go through FindLidProperty to get the id this file
// uses for it. The constants 0x7FFD and 0x7FFE above are ids and are passed straight to Has and
// the readers.
constexpr uint16_t kLidExceptionReplaceTime = 0x8228;
constexpr int32_t kMethodByValue = 1;
constexpr int32_t kMethodEmbedded = 5;
// The two bit masks belong to different properties: this one is tested against kAttachFlags,
// kExceptionAttachment against kAttachmentFlags.
constexpr int32_t kRenderedInBody = 0x4;
constexpr int32_t kExceptionAttachment = 0x2;

// Takes the source position as parameters so that the log names the place of the warning and not
// this helper; PST_WARN fills them in, and has to be a macro because __FILE__ and __LINE__ expand
// where it is used.
void Warn(HRESULT code, const CString& text, const char* file, int line)
{
    GetAppLog()->LogError(code, text, CString(), kWarningLevel, file, line, TRUE, TRUE);
}
#define PST_WARN(code, text) Warn((code), (text), __FILE__, __LINE__)

bool IsContactPhoto(const pst::IPstPropertyBag& properties)
{
    // An attachment without the property counts as no photo; Has runs first, so ReadBool is
    // reached only when there is a value.
    return properties.Has(kAttachmentContactPhoto) && properties.ReadBool(kAttachmentContactPhoto);
}

CString NodeText(uint32_t nodeId)
{
    CString text;
    text.Format(u"%u", nodeId);
    return text;
}

} // namespace

// The priority of an Outlook importance: low 4, high 2, anything else normal.
int PriorityOfImportance(int32_t importance)
{
    return importance == 0 ? 4 : importance == 2 ? 2 : 3;
}

// The property id under which a message holds the named property of a LID; 0 when it holds none.
uint16_t FindLidProperty(const pst::IPstFile& file, const pst::IPstPropertyBag& properties, uint16_t lid)
{
    for (uint16_t id : properties.PropertyIds()) {
        // Ids from 0x8000 up are assigned per file to named properties, so only these are looked
        // up in the name map.
        if (id < 0x8000)
            continue;
        const pst::NamedProperty named = file.NameMap().Lookup(id);
        // isString is tested first because only a numerically named property has a LID to compare.
        if (!named.isString && named.id == lid)
            return id;
    }
    // 0 cannot be mistaken for a match, since an id returned above is at least 0x8000.
    return 0;
}

// Sorts the named properties in one pass: the numeric ones go into the returned map from LID to
// property id, and the first one named Keywords goes to ImportCategories, so the call also changes
// the item and can save new categories. If id 0x8005 is named by LID 0x8228, the map gets 0x8228
// -> 0x8005.
CImportDataFromPST::LidMap CImportDataFromPST::ReadNamedProperties(CBaseObj& item, const pst::IPstPropertyBag& properties)
{
    LidMap lids;
    bool keywordsRead = false;
    for (uint16_t id : properties.PropertyIds()) {
        if (id < 0x8000)
            continue;
        const pst::NamedProperty named = m_file->NameMap().Lookup(id);
        if (!named.isString) {
            lids.emplace(uint16_t(named.id), id); // the first of a LID keeps it
            continue;
        }
        // Once the flag is set, a second Keywords property falls into the logging branch, so the
        // categories are imported from one property at most.
        if (!keywordsRead && named.name == u"Keywords") {
            keywordsRead = true;
            ImportCategories(item, properties, id);
        } else {
            QLOG_ERROR(0, CString(named.name.c_str(), int(named.name.size())));
        }
    }
    return lids;
}

// Tries the compressed RTF first, if m_decompressRtf allows it, then the plain body converted to
// RTF. True means one of them was converted into rtf; on false rtf is empty, because it is cleared
// before anything is read.
bool CImportDataFromPST::ReadBodyRtf(CStringA& rtf, const pst::IPstPropertyBag& properties)
{
    rtf.Empty();
    if (m_decompressRtf && properties.Has(kRtfCompressed)) {
        const std::vector<uint8_t> compressed = properties.ReadBytes(kRtfCompressed);
        std::string raw;
        const HRESULT hr = pst::DecompressRtf(compressed.data(), compressed.size(), raw);
        if (SUCCEEDED(hr)) {
            const std::string escaped = pst::EscapeRtfBytes(raw);
            // The length is passed explicitly, so the copy does not depend on a terminating zero
            // in the bytes.
            rtf = CStringA(escaped.c_str(), int(escaped.size()));
            CString stored;
            stored.Format(u"RTF body %d of %d bytes", int(escaped.size()), int(raw.size()));
            QLOG_LINE(stored, 1);
            return true;
        }
        // A damaged compressed body loses nothing the plain body still holds.
        QLOG_ERROR(hr, CString(u"compressed RTF body"));
    }
    // Reached when there is no compressed body, when it is switched off or when it failed to
    // decompress. With no plain body either, the caller gets false and leaves its notes alone.
    if (!properties.Has(kBody))
        return false;
    const std::u16string text = pst::ReadPstText(properties, kBody, true);
    PlainTextToRtf(CStringW(text.c_str(), int(text.size())), rtf);
    CString stored;
    stored.Format(u"plain body %d characters as %d bytes of RTF", int(text.size()), rtf.GetLength());
    QLOG_LINE(stored, 1);
    return true;
}

// Splits the property into names, finds or creates a category for each and adds its uid to the
// item. A property that is not a multi-value string is logged with its id and type, and the item
// stays unchanged.
void CImportDataFromPST::ImportCategories(CBaseObj& item, const pst::IPstPropertyBag& properties, uint16_t id)
{
    std::vector<std::u16string> names;
    const uint16_t type = properties.Type(id);
    if (type == pst::kTypeMultiString8 || type == pst::kTypeMultiUnicode) {
        // The text reader joins the values with a CR after each.
        const std::u16string joined = pst::ReadPstText(properties, id, true);
        size_t from = 0;
        // Each name ends at its CR, and from moves to the character after it. "Work\rHome\r" gives
        // "Work" (CR at 4, from becomes 5) and then "Home" (CR at 9). Text after the last CR would
        // not become a name, so the loop relies on the closing CR.
        for (size_t cr = joined.find(u'\r'); cr != std::u16string::npos; cr = joined.find(u'\r', from)) {
            names.push_back(joined.substr(from, cr - from));
            from = cr + 1;
        }
    } else {
        CString text;
        text.Format(u"%d %d", int(id), int(type));
        QLOG_ERROR(0, text);
        return;
    }
    for (const std::u16string& value : names) {
        const CString name(value.c_str(), int(value.size()));
        int index = m_categories.FindIndexByName(name);
        if (index < 0) {
            CCategoryObj category;
            category.SetName(name);
            category.m_modified = DateTimeToFileTime(GetCurrentDateTime());
            category.m_flags = categoryflag::kForContacts | categoryflag::kForEvents | categoryflag::kForNotes |
                               categoryflag::kForTasks;
            // The new category is written within the import's transaction and also put into
            // m_categories, where FindIndexByName can find it for the next item that uses the
            // name.
            m_manager.SaveCategoryIn(m_transaction, category, 0);
            m_categories.AddOrUpdate(category);
            // The index is looked up again because the one from before the insertion was negative;
            // GetAt below uses it to reach the stored category and its uid.
            index = m_categories.FindIndexByName(name);
        }
        if (const CCategoryObj* category = m_categories.GetAt(index))
            item.GetCategories().Add(category->m_uid);
    }
    // The primary category is the first in the item's whole list, so one the item held before this
    // call stays ahead of those added here.
    if (item.GetCategories().GetSize() > 0)
        item.SetPrimaryCategoryUid(item.GetCategories()[0]);
}

// Goes through the attachments twice: files stored by value first, then the embedded exception
// messages. The order matters, because ImportExceptionAttachments walks the item's attachment
// list, which the first pass fills through StoreAttachment; in a single pass an exception could
// see only part of the series' files.
void CImportDataFromPST::ImportAttachments(CBaseObj& item, const pst::IPstMessage& message)
{
    const size_t count = message.AttachmentCount();
    for (size_t i = 0; i < count; ++i) {
        std::unique_ptr<pst::IPstAttachment> attachment = message.Attachment(i);
        const pst::IPstPropertyBag& properties = attachment->Properties();
        if (IsContactPhoto(properties))
            continue;
        if (!properties.Has(kAttachMethod)) {
            PST_WARN(1, NodeText(message.NodeId()));
            continue;
        }
        if (properties.ReadLong(kAttachMethod) != kMethodByValue)
            continue;
        // Missing flags cause a warning but do not stop the import: only the else branch can skip
        // the file. A value of 0x4 skips it as part of the body, while 0 lets it through.
        if (!properties.Has(kAttachFlags))
            PST_WARN(1, NodeText(message.NodeId()));
        else if ((properties.ReadLong(kAttachFlags) & kRenderedInBody) != 0)
            continue;
        ImportAttachment(item, properties);
    }
    for (size_t i = 0; i < count; ++i) {
        std::unique_ptr<pst::IPstAttachment> attachment = message.Attachment(i);
        const pst::IPstPropertyBag& properties = attachment->Properties();
        if (IsContactPhoto(properties))
            continue;
        if (!properties.Has(kAttachMethod)) {
            PST_WARN(1, NodeText(message.NodeId()));
            continue;
        }
        if (properties.ReadLong(kAttachMethod) != kMethodEmbedded)
            continue;
        const bool hidden = properties.Has(kAttachmentHidden) && properties.ReadBool(kAttachmentHidden);
        const bool exception =
            properties.Has(kAttachmentFlags) && (properties.ReadLong(kAttachmentFlags) & kExceptionAttachment) != 0;
        // The message is opened only if the attachment is both hidden and flagged as an exception.
        // In the other cases the pointer stays null and ends in the same warning as a failed
        // opening.
        std::unique_ptr<pst::IPstMessage> embedded = hidden && exception ? attachment->OpenEmbeddedMessage() : nullptr;
        if (!embedded) {
            // An attached mail or item, or an exception message that cannot be opened.
            PST_WARN(0, NodeText(message.NodeId()));
            continue;
        }
        ImportExceptionAttachments(item, *embedded);
    }
}

// The null exception marks the file as belonging to the item itself, so StoreAttachment also adds
// it to the item's list.
void CImportDataFromPST::ImportAttachment(CBaseObj& item, const pst::IPstPropertyBag& attachment)
{
    StoreAttachment(item, nullptr, attachment);
}

// Stores the files of one changed occurrence. The occurrence is identified by the time in the
// embedded message and must already be among the event's exceptions, because none is created here;
// without a match the time is logged and nothing is written.
void CImportDataFromPST::ImportExceptionAttachments(CBaseObj& item, const pst::IPstMessage& embedded)
{
    if (embedded.AttachmentCount() == 0)
        return;
    CEventObj* event = item.AsEvent();
    if (!event) {
        PST_WARN(1, NodeText(embedded.NodeId()));
        return;
    }
    const pst::IPstPropertyBag& properties = embedded.Properties();
    const uint16_t replaceTime = FindLidProperty(*m_file, properties, kLidExceptionReplaceTime);
    if (replaceTime == 0) {
        PST_WARN(1, NodeText(embedded.NodeId()));
        return;
    }
    const uint64_t ticks = properties.ReadFixed(replaceTime);
    // A FILETIME holds the low half first, so the 64-bit value is cut in two: 0x01D9000080000000
    // becomes low 0x80000000 and high 0x01D90000.
    const COleDateTime utc = FileTimeToDateTime(FILETIME{DWORD(ticks), DWORD(ticks >> 32)});
    CEventInstance* exception = FindExceptionByUtcTime(utc, *event);
    if (!exception) {
        QLOG_ERROR(1, CString(FormatLogDateTime(utc).c_str()));
        return;
    }
    // The exception message carries its own copy of each series attachment it keeps.
    for (int i = 0; i < event->GetAttachments().GetSize(); ++i) {
        // Works on a copy of the entry, and runs for the whole series list before the exception's
        // own files are written below.
        CAttachmentInfo entry(event->GetAttachments()[i]);
        DbExec_D_ATTACHMENT(&m_manager.GetConnection(), &m_transaction, *event, exception, entry);
    }
    for (size_t i = 0; i < embedded.AttachmentCount(); ++i) {
        std::unique_ptr<pst::IPstAttachment> attachment = embedded.Attachment(i);
        const pst::IPstPropertyBag& attachmentProperties = attachment->Properties();
        if (IsContactPhoto(attachmentProperties) || !attachmentProperties.Has(kAttachMethod)) {
            PST_WARN(1, NodeText(embedded.NodeId()));
            continue;
        }
        // For an attachment not stored by value, the method itself becomes the warning's code, so
        // the log shows which kind was passed over.
        const int32_t method = attachmentProperties.ReadLong(kAttachMethod);
        if (method == kMethodByValue)
            StoreAttachment(item, exception, attachmentProperties);
        else
            PST_WARN(method, NodeText(embedded.NodeId()));
    }
}

// Writes one by-value attachment to the database, for the item or, if exception is given, for that
// occurrence. It checks the photo flag and the method itself, because callers reach it by
// different routes, and returns without writing if the data is missing.
void CImportDataFromPST::StoreAttachment(CBaseObj& item, const CEventInstance* exception,
                                         const pst::IPstPropertyBag& attachment)
{
    if (IsContactPhoto(attachment)) {
        QLOG_ERROR(1, CString(u"contact photo"));
        return;
    }
    if (!attachment.Has(kAttachMethod) || attachment.ReadLong(kAttachMethod) != kMethodByValue) {
        PST_WARN(1, CString(u"attachment method"));
        return;
    }
    if (!attachment.Has(kAttachDataBinary)) {
        QLOG_ERROR(1, CString(u"attachment without data"));
        return;
    }
    CAttachmentInfoOpenFile record;
    // The name is optional: without the property the file is still stored, with m_name as the
    // record's constructor left it.
    if (attachment.Has(kAttachLongFilename)) {
        const std::u16string name = pst::ReadPstText(attachment, kAttachLongFilename, false);
        record.m_name = CString(name.c_str(), int(name.size()));
    }
    record.m_itemUid = item.GetUid();
    record.m_itemKind = item.GetKind();
    // The instance date and the occurrence flag tie the record to one occurrence; the item uid and
    // kind set above are the same for series and exception files.
    if (exception) {
        record.m_instanceDate = exception->GetInstanceDate();
        record.m_itemOccurrenceFlags = 1;
    }
    CMemFile data(64 * 1024);
    std::unique_ptr<pst::IPstStream> stream = attachment.OpenStream(kAttachDataBinary);
    uint8_t buffer[32 * 1024];
    // Copies the stream through a buffer of 32768 bytes until Read returns 0. With full reads,
    // 70000 bytes arrive as 32768, 32768 and 4464; only the number of bytes read is written, so
    // leftovers in the buffer never reach the file.
    for (size_t read = stream->Read(buffer, sizeof buffer); read != 0; read = stream->Read(buffer, sizeof buffer))
        data.Write(buffer, UINT(read));
    DbExec_I_ATTACHMENT(&m_manager.GetConnection(), &m_transaction, record, data);
    // Exception files stay out of the item's list. ImportExceptionAttachments takes that list as
    // the series' files, so adding them would make one occurrence's files count for the next.
    if (!exception)
        item.GetAttachments().Add(record);
}

// Applies the fields of the embedded exception messages to the event; their files are handled
// separately by ImportAttachments. Attachments that are not embedded messages are skipped
// silently, while an embedded one that is not hidden or lacks the exception flag is logged, and
// the loop goes on.
void CImportDataFromPST::ImportExceptionMessages(CBaseObj& item, const pst::IPstMessage& message)
{
    for (size_t i = 0; i < message.AttachmentCount(); ++i) {
        std::unique_ptr<pst::IPstAttachment> attachment = message.Attachment(i);
        const pst::IPstPropertyBag& properties = attachment->Properties();
        if (IsContactPhoto(properties) || !properties.Has(kAttachMethod) ||
            properties.ReadLong(kAttachMethod) != kMethodEmbedded)
            continue;
        if (!properties.Has(kAttachmentHidden) || !properties.ReadBool(kAttachmentHidden)) {
            PST_WARN(1, NodeText(message.NodeId()));
            continue;
        }
        if (!properties.Has(kAttachmentFlags) || (properties.ReadLong(kAttachmentFlags) & kExceptionAttachment) == 0) {
            PST_WARN(1, NodeText(message.NodeId()));
            continue;
        }
        std::unique_ptr<pst::IPstMessage> embedded = attachment->OpenEmbeddedMessage();
        if (!embedded) {
            PST_WARN(1, NodeText(message.NodeId()));
            continue;
        }
        CEventObj* event = item.AsEvent();
        if (!event) {
            PST_WARN(1, NodeText(embedded->NodeId()));
            continue;
        }
        ApplyExceptionMessage(*event, *embedded);
    }
}

// Finds the occurrence by its replace time and changes it in place through the returned pointer.
// It takes over only importance and body, and each only if the message holds it.
void CImportDataFromPST::ApplyExceptionMessage(CEventObj& event, const pst::IPstMessage& embedded)
{
    const pst::IPstPropertyBag& properties = embedded.Properties();
    const uint16_t replaceTime = FindLidProperty(*m_file, properties, kLidExceptionReplaceTime);
    if (replaceTime == 0) {
        PST_WARN(1, NodeText(embedded.NodeId()));
        return;
    }
    const uint64_t ticks = properties.ReadFixed(replaceTime);
    const COleDateTime utc = FileTimeToDateTime(FILETIME{DWORD(ticks), DWORD(ticks >> 32)});
    CEventInstance* exception = FindExceptionByUtcTime(utc, event);
    if (!exception) {
        QLOG_ERROR(1, CString(FormatLogDateTime(utc).c_str()));
        return;
    }
    if (properties.Has(kImportance))
        exception->SetPriority(TRUE, PriorityOfImportance(properties.ReadLong(kImportance)));
    CStringA rtf;
    if (ReadBodyRtf(rtf, properties))
        exception->SetNotesRtf(TRUE, rtf);
}

// Exceptions are looked up by their original start in the series' own zone, so the UTC time is
// converted first: in a zone two hours ahead, 08:00 UTC is searched as 10:00. Null means either
// that the conversion failed, which is logged here, or that no exception has this start, which the
// callers log.
CEventInstance* FindExceptionByUtcTime(const COleDateTime& utc, CEventObj& event)
{
    // UtcToZoneTime converts in place, so a copy keeps utc intact for the warning.
    COleDateTime instance = utc;
    if (!UtcToZoneTime(&event.GetStartZone(), &instance)) {
        PST_WARN(1, CString(FormatLogDateTime(utc).c_str()));
        return nullptr;
    }
    return event.FindException(instance);
}
