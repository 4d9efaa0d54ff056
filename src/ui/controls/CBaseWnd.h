// CBaseWnd: the base of every window the program draws itself (tables, views, canvases, the date
// navigator, the print preview): a view kind naming its profile section in the fixed names, its window
// class registered on demand, do-nothing defaults for clipboard, paste, drag scrolling and drops, and
// the paste of the clipboard's best format: the program's items first, then text, then files.
#pragma once

#include "core/log/ResultCodesProgram.h"
#include "framework/CWnd.h"
#include "ui/controls/COleDropTargetObject.h"
#include "ui/controls/LibraryExport.h"


class QRVN_UICONTROLS_EXPORT CBaseWnd : public CWnd, public COleDropTargetImpl {
    DECLARE_DYNCREATE(CBaseWnd)
public:
    CBaseWnd() = default;

    int m_nViewKind = 43; // "Common"

    // The name of the view kind in the fixed names (the empty name from 584 on).
    virtual CString& GetKindName(CString& name);
    virtual BOOL GetDrawRect(RECT& rect);
    virtual int GetScrollOrigin(POINT& origin) { return 0; }
    virtual int OnScroll(int codes, int position) { return 0; }
    virtual HGLOBAL BuildClipboardData() { return nullptr; }
    virtual HRESULT PasteText(COleDataObject* data, int value) { return QRVN_E_MISSING_ARGUMENT; }
    virtual HRESULT PasteItems(COleDataObject* data, int value) { return QRVN_E_MISSING_ARGUMENT; }
    virtual HRESULT PasteFiles(COleDataObject* data, int value) { return QRVN_E_MISSING_ARGUMENT; }
    virtual COleDataSource* CreateDataSource(BOOL forDrag, int value) { return nullptr; }
    // Pastes from the data object, or the clipboard's when null: items, then text, then files, each
    // tried while the one before answers QRVN_E_MISSING_ARGUMENT (the format is not taken);
    // QRVN_E_OUT_OF_RESOURCES (logged) on a framework exception.
    virtual HRESULT PasteData(COleDataObject* data, int value, int unused1 = 0, int unused2 = 0);

    DROPEFFECT OnDragEnter(COleDataObject*, DWORD, CPoint) override { return DROPEFFECT_NONE; }
    DROPEFFECT OnDragOver(COleDataObject*, DWORD, CPoint) override { return DROPEFFECT_NONE; }
    DROPEFFECT OnDragScroll(DWORD, CPoint, WORD*) override { return DROPEFFECT_NONE; }
    void OnDragLeave() override {}
    BOOL OnDrop(COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) override { return FALSE; }
    int OnDragScrollStep(WORD) override { return 0; }
    BOOL PrepareDrag() override { return FALSE; }
    void OnGiveFeedback(DROPEFFECT) override {}

    // Drags the window's data (CreateDataSource) as copy or move, starting once the pointer leaves the
    // rectangle; the effect, 0 when there is nothing to drag.
    DROPEFFECT StartDragDrop(int unused, const RECT& startRect);
    // Sends NM_KEYDOWN with the key to the target (0 without one).
    LRESULT SendKeyDownNotify(HWND target, UINT key, UINT flags);

    // The window class name of the family.
    static const char16_t* BaseClassName();

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
