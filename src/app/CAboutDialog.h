// CAboutDialog: the About box: the product name and version in a band at the top, the maker's copyright
// line and a legal notice, and the user's way to check for a newer version. A double click on the icon
// shows the program file's exact version. ShowAboutBox is the About command: modal over the main
// window, or modeless on the desktop while the program has none.
#pragma once

#include "app/LibraryExport.h"
#include "draw/CGdiObject.h"
#include "ui/controls/CDialogSpecial.h"

class QRVN_APP_EXPORT CAboutDialog : public CDialogSpecial {
public:
    explicit CAboutDialog(CWnd* owner = nullptr);
    ~CAboutDialog() override;

protected:
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    LRESULT OnCtlColorStatic(WPARAM dc, LPARAM control);
    LRESULT OnSysColorChangeMessage(WPARAM, LPARAM);
    void OnCheckForUpdates();
    void OnIconDoubleClick();
    DECLARE_MESSAGE_MAP()

private:
    void MakeFonts();
    void DeleteGdiObjects();
    // The header band's colours in the program's colour theme (the window's without one).
    static COLORREF HeaderBandColor();
    static COLORREF HeaderTextColor();

    CFont m_versionFont;
    CFont m_nameFont;
    HBRUSH m_windowBrush = nullptr;
};

// The About command. With an owner (the main window) the box is modal over it; without one it is made
// modeless and deletes itself when closed. Either way the program's modal state covers the call.
QRVN_APP_EXPORT void ShowAboutBox(HWND owner);
