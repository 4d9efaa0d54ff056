// CustomDraw: NM_CUSTOMDRAW as the header, tree view and list view send it, with the platform's
// stages, answers, item states and record layouts. A control asks once per paint (CDDS_PREPAINT);
// only when that answer asks for items does it ask per item, and only what an answer asks for
// (CDRF_NOTIFYPOSTPAINT, CDRF_NOTIFYSUBITEMDRAW) is sent afterwards, so a parent that never answers
// costs one message per paint.
#pragma once

#include "controls/ControlNotify.h"
#include "controls/LibraryExport.h"
#include "draw/GdiTypes.h"

// Drawing stages (dwDrawStage).
constexpr DWORD CDDS_PREPAINT = 0x00000001;
constexpr DWORD CDDS_POSTPAINT = 0x00000002;
constexpr DWORD CDDS_PREERASE = 0x00000003;
constexpr DWORD CDDS_POSTERASE = 0x00000004;
constexpr DWORD CDDS_ITEM = 0x00010000;
constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr DWORD CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
constexpr DWORD CDDS_SUBITEM = 0x00020000;

// Answers.
constexpr LRESULT CDRF_DODEFAULT = 0x00000000;
constexpr LRESULT CDRF_NEWFONT = 0x00000002;
constexpr LRESULT CDRF_SKIPDEFAULT = 0x00000004;
constexpr LRESULT CDRF_DOERASE = 0x00000008;
constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x00000010;
constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x00000020;
constexpr LRESULT CDRF_NOTIFYSUBITEMDRAW = 0x00000020;
constexpr LRESULT CDRF_NOTIFYPOSTERASE = 0x00000040;

// Item states (uItemState).
constexpr UINT CDIS_SELECTED = 0x0001;
constexpr UINT CDIS_GRAYED = 0x0002;
constexpr UINT CDIS_DISABLED = 0x0004;
constexpr UINT CDIS_CHECKED = 0x0008;
constexpr UINT CDIS_FOCUS = 0x0010;
constexpr UINT CDIS_DEFAULT = 0x0020;
constexpr UINT CDIS_HOT = 0x0040;
constexpr UINT CDIS_MARKED = 0x0080;
constexpr UINT CDIS_INDETERMINATE = 0x0100;
constexpr UINT CDIS_SHOWKEYBOARDCUES = 0x0200;

struct QRVN_CONTROLS_EXPORT NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage;
    HDC hdc;
    RECT rc;
    uintptr_t dwItemSpec; // the item: an index, or a tree item's handle
    UINT uItemState;
    LPARAM lItemlParam;
};
using LPNMCUSTOMDRAW = NMCUSTOMDRAW*;

struct QRVN_CONTROLS_EXPORT NMTVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    int iLevel;
};

struct QRVN_CONTROLS_EXPORT NMLVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    int iSubItem;
    DWORD dwItemType;
    COLORREF clrFace;
    int iIconEffect;
    int iIconPhase;
    int iPartId;
    int iStateId;
    RECT rcText;
    UINT uAlign;
};

// Sends NM_CUSTOMDRAW for the stage with the record (any of the records above, by its header); the
// parent's answer.
QRVN_CONTROLS_EXPORT LRESULT SendCustomDraw(HWND control, NMCUSTOMDRAW* record, DWORD stage);

// One paint's conversation: the CDDS_PREPAINT answer decides whether items are asked about and
// whether CDDS_POSTPAINT follows.
class QRVN_CONTROLS_EXPORT CCustomDrawPaint {
public:
    CCustomDrawPaint(HWND control, HDC dc, const RECT& client);
    bool SkipAll() const { return (m_answer & CDRF_SKIPDEFAULT) != 0; }
    bool AsksItems() const { return (m_answer & CDRF_NOTIFYITEMDRAW) != 0; }
    // CDDS_POSTPAINT when the first answer asked for it.
    void Finish();

private:
    HWND m_control;
    HDC m_dc;
    RECT m_client;
    LRESULT m_answer = CDRF_DODEFAULT;
};
