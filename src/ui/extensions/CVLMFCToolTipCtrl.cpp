#include "ui/extensions/CVLMFCToolTipCtrl.h"

IMPLEMENT_DYNAMIC(CVLMFCToolTipCtrl, CMFCToolTipCtrl)

CSize CVLMFCToolTipCtrl::OnDrawLabel(HDC dc, CRect rect, BOOL calcOnly)
{
    // The trees set their own font on the tip; a bold label would no longer match the name it shows.
    return DrawLabelWith(dc, rect, calcOnly, GetOwnFont());
}
