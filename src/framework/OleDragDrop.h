// OleDragDrop: drag and drop inside the program, shaped as the framework's OLE classes. A source
// offers its data (COleDataSource) and runs the drag (DoDragDrop); windows that accept drops register
// a COleDropTarget, which is told when the drag enters, moves over, leaves or drops on its window and
// answers the effect it would take (copy with Ctrl, move with Shift or by default, link with both:
// DropEffectFromKeys). Resting near the edge of a window with scroll bars scrolls it after a delay
// (OnDragScroll). Escape ends the drag with no effect. The GTK backend bridges this to other programs.
#pragma once

#include "framework/CWnd.h"
#include "framework/LibraryExport.h"
#include "platform/window/DataObject.h"
#include "platform/window/ScrollBars.h"

using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;
constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000;
constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;

// The effect the keys ask for among the allowed ones: Ctrl copy, Shift move, both link, none the
// default; NONE when that effect is not allowed.
QRVN_FRAMEWORK_EXPORT DROPEFFECT DropEffectFromKeys(DWORD keyState, DROPEFFECT allowed, DROPEFFECT defaultEffect = DROPEFFECT_MOVE);

// Data received by a drop target: the data object of the drag.
class QRVN_FRAMEWORK_EXPORT COleDataObject {
public:
    COleDataObject() = default;
    ~COleDataObject() { Release(); }
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    void Attach(IDataObject* data, BOOL autoRelease = TRUE);
    IDataObject* Detach();
    void Release();
    BOOL IsDataAvailable(CLIPFORMAT format) const;
    // A copy of the format's bytes in global memory the caller frees, or null.
    HGLOBAL GetGlobalData(CLIPFORMAT format) const;

private:
    IDataObject* m_data = nullptr;
    BOOL m_autoRelease = FALSE;
};

// What a drag's source is asked while the drag runs.
class QRVN_FRAMEWORK_EXPORT COleDropSource {
public:
    virtual ~COleDropSource() = default;
    // Asked at each change of the keys and whenever the drag waits: S_OK goes on, DRAGDROP_S_DROP
    // drops, DRAGDROP_S_CANCEL ends it. Escape cancels; releasing the button drops.
    virtual HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState);
    // Told the effect the window under the pointer would take.
    virtual HRESULT GiveFeedback(DROPEFFECT effect) { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

class QRVN_FRAMEWORK_EXPORT COleDataSource {
public:
    COleDataSource();
    ~COleDataSource();
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;

    // Offers the bytes of the global memory in the format; the source takes the memory.
    void CacheGlobalData(CLIPFORMAT format, HGLOBAL memory);
    void CacheData(CLIPFORMAT format, const void* bytes, size_t size);
    IDataObject* GetDataObject() const { return m_data; }
    // Runs the drag until it drops or ends; the effect the drop took (DROPEFFECT_NONE when cancelled
    // or refused). A null source takes the default answers.
    DROPEFFECT DoDragDrop(DROPEFFECT allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          const RECT* startRect = nullptr, COleDropSource* source = nullptr);

private:
    CMemoryDataObject* m_data;
};

class QRVN_FRAMEWORK_EXPORT COleDropTarget {
public:
    virtual ~COleDropTarget();
    // Accepts drops on the window (until it is destroyed or Revoke).
    BOOL Register(CWnd* wnd);
    void Revoke();

    virtual DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
    virtual void OnDragLeave(CWnd* wnd);
    virtual BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point);
    // Scrolls a window with scroll bars while the pointer rests within the inset of its edges:
    // after the delay a line, then one every interval; DROPEFFECT_SCROLL with the keys' effect while
    // in the zone, DROPEFFECT_NONE elsewhere.
    virtual DROPEFFECT OnDragScroll(CWnd* wnd, DWORD keyState, CPoint point);

    int m_nScrollInset = 11;    // pixels
    DWORD m_nScrollDelay = 50;  // milliseconds before the first line
    DWORD m_nScrollInterval = 50;

    // The target registered for the window or the nearest of its parents, or null.
    static COleDropTarget* FromWindow(HWND hwnd, HWND* registered);

private:
    HWND m_hWnd = nullptr;
    DWORD m_scrollStart = 0;
    bool m_inScrollZone = false;
    DWORD m_scrollWait = 0;
};
