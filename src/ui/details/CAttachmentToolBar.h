// CAttachmentToolBar: the attachment control's tool bar. Its View button opens the view modes as a
// plain menu that the bar owns; the bar hands that menu to the control, which checks the view shown
// when it opens and takes the mode chosen in it.
#pragma once

#include "ui/details/LibraryExport.h"
#include "ui/extensions/CVLMFCToolBar.h"

class QRVN_UIDETAILS_EXPORT CAttachmentToolBar : public CVLMFCToolBar {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
