// IDictionaryMenu: the pop-up menu the spell checker fills with the installed dictionaries; the
// framework's menu implements it.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "spelling/LibraryExport.h"

class QRVN_SPELLING_EXPORT IDictionaryMenu {
public:
    virtual ~IDictionaryMenu() = default;
    // Inserts an item by position with its command id and text, checked or not.
    virtual void InsertItem(int position, UINT commandId, const CString& text, bool checked) = 0;
};
