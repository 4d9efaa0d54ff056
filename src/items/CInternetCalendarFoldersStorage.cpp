/*
 * Both look-ups scan the list from the front and return the first match, passing over null
 * entries. The pointer they return still belongs to the list.
 */
#include "items/CInternetCalendarFoldersStorage.h"

#include "items/CDbTreeFolderElem.h"

#include <string>

namespace {

CString ComparableUrl(const CString& url)
{
    CString text = url;
    text.MakeLower();
    for (const char16_t* scheme : {u"http://", u"https://"}) {
        const int length = int(std::char_traits<char16_t>::length(scheme));
        if (text.Left(length) == scheme)
            return text.Mid(length);
    }
    return text;
}

} // namespace

CInternetCalendarFolderInfo* CInternetCalendarFoldersStorage::FindByUrl(const CString& url) const
{
    const CString wanted = ComparableUrl(url);
    for (CInternetCalendarFolderInfo* record : *this) {
        if (record != nullptr && ComparableUrl(record->m_url) == wanted)
            return record;
    }
    return nullptr;
}

CInternetCalendarFolderInfo* CInternetCalendarFoldersStorage::FindByFolderName(const CString& name,
                                                                               const CDbTreeFolderElem& tree) const
{
    for (CInternetCalendarFolderInfo* record : *this) {
        if (record == nullptr)
            continue;
        // The record's own m_name is not consulted: the match is against the folder's name in the
        // tree.
        const CDbTreeFolderElem* folder = tree.FindByUid(record->m_folderUid);
        if (folder != nullptr && folder->GetName().CompareNoCase(name.GetString()) == 0)
            return record;
    }
    return nullptr;
}
