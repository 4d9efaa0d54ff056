/*
 * Speaks NM_CUSTOMDRAW with a control's parent: constructing the paint object asks before anything
 * is drawn, and Finish, called after the drawing, reports the end only if that first answer wanted
 * it.
 */
#include "controls/CustomDraw.h"

LRESULT SendCustomDraw(HWND control, NMCUSTOMDRAW* record, DWORD stage)
{
    record->dwDrawStage = stage;
    return NotifyParent(control, NM_CUSTOMDRAW, &record->hdr);
}

CCustomDrawPaint::CCustomDrawPaint(HWND control, HDC dc, const RECT& client) : m_control(control), m_dc(dc), m_client(client)
{
    NMCUSTOMDRAW record{};
    record.hdc = dc;
    record.rc = client;
    m_answer = SendCustomDraw(control, &record, CDDS_PREPAINT);
}

void CCustomDrawPaint::Finish()
{
    if (!(m_answer & CDRF_NOTIFYPOSTPAINT))
        return;
    NMCUSTOMDRAW record{};
    record.hdc = m_dc;
    record.rc = m_client;
    SendCustomDraw(m_control, &record, CDDS_POSTPAINT);
}
