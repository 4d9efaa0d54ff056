// An item object's or a folder tree's state as one text, for tests that must show an operation left an
// object exactly as it found it. An item: the base record, users, categories, attachment and
// linked-item entries with their states, every field's text and, for an event, its whole stream
// (times, recurrence, exceptions, reminder). A tree: each element's identity, name, kind, type, flags.
#pragma once

#include "core/text/CByteStream.h"
#include "items/CBaseObj.h"
#include "items/CDbTreeFolderElem.h"
#include "items/CEventObj.h"
#include "platform/base/CStringT.h"

#include <sstream>
#include <string>

namespace itemtest {

inline std::string Utf8(const CString& text) { return std::string(CStringA(text).GetString()); }

inline unsigned long long FileTimeValue(const FILETIME& time)
{
    return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

inline std::string ItemFingerprint(const CBaseObj& item)
{
    std::ostringstream out;
    out << "kind " << item.GetKind() << " uid " << item.GetUid() << " folder " << item.GetFolderUid() << " category "
        << item.GetPrimaryCategoryUid() << " state " << item.GetStateFlags() << " load " << item.GetLoadFlags()
        << " extra " << item.GetExtraValue() << " access " << int(item.GetAccess()) << " sharing "
        << int(item.GetSharing()) << "\nguid " << Utf8(item.GetGuid()) << " name " << Utf8(item.GetStoredName())
        << " rtf " << item.GetNotesRtf().GetString() << " text " << Utf8(item.GetNotesText()) << "\ncreated "
        << FileTimeValue(item.GetCreated()) << " modified " << FileTimeValue(item.GetModified()) << " by "
        << Utf8(item.GetUserCreated()) << "/" << Utf8(item.GetUserModified()) << " owner "
        << Utf8(item.GetUserOwner()) << " current " << Utf8(item.GetCurrentUser()) << "\nusers";
    for (int i = 0; i < item.GetUsers().GetSize(); ++i)
        out << " " << Utf8(item.GetUsers()[i]);
    out << "\ncategories";
    for (int i = 0; i < item.GetCategories().GetSize(); ++i)
        out << " " << item.GetCategories()[i];
    for (const CAttachmentInfo& a : item.GetAttachments())
        out << "\nattachment " << a.m_uid << " state " << a.m_state << " size " << a.m_size << " type " << a.m_type
            << " flags " << a.m_occurrenceFlags << " " << Utf8(a.m_name);
    for (const CLinkedItemInfo& l : item.GetLinkedItems())
        out << "\nlink " << l.m_linkedUid << "/" << l.m_linkedKind << " state " << l.m_state << " flags " << l.m_flags;
    for (int i = 0; i < item.GetFieldCount(); ++i)
        out << "\nfield " << i << " " << Utf8(item.GetFieldText(i));
    if (item.GetKind() == itemkind::kEvent) {
        CByteStream stream;
        item.WriteToStream(stream, eventstream::kWholeEvent);
        out << "\nstream";
        static const char digits[] = "0123456789abcdef";
        for (size_t i = 0; i < stream.GetWrittenLength(); ++i)
            out << digits[stream.GetData()[i] >> 4] << digits[stream.GetData()[i] & 15];
    }
    return out.str();
}

inline void DescribeFolders(std::ostringstream& out, const CDbTreeFolderElem& element, int depth)
{
    out << std::string(size_t(depth), ' ') << element.m_uid << " " << Utf8(element.GetName()) << " kind "
        << element.m_kind << " type " << element.m_folderType << " flags " << element.m_flags << " expanded "
        << element.m_expanded << "\n";
    for (int i = 0; i < element.GetChildCount(); ++i)
        DescribeFolders(out, *element.GetChildAt(i), depth + 1);
}

inline std::string FolderTreeFingerprint(const CDbTreeFolderElem& root)
{
    std::ostringstream out;
    DescribeFolders(out, root, 0);
    return out.str();
}

} // namespace itemtest
