// CStatic: the framework's object of a "Static" control.
#pragma once

#include "controls/ControlStyles.h"
#include "controls/LibraryExport.h"
#include "draw/GdiTypes.h"
#include "framework/CWnd.h"
#include "platform/window/Icons.h"

class QRVN_CONTROLS_EXPORT CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic() = default;
    using CWnd::Create;
    BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    // Returns the icon shown before, which lets the caller decide what becomes of the old handle.
    HICON SetIcon(HICON icon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon))); }
    HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
    // IMAGE_BITMAP tells the control what kind of handle it is given. The result is the handle of
    // the image replaced, null if there was none.
    HBITMAP SetBitmap(HBITMAP bitmap)
    {
        return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
};
