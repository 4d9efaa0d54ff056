// CDockablePaneAdapter: a docking pane around a window that is not a pane, so that a tabbed pane can
// hold it as a tab; the window fills the adapter.
#pragma once

#include "featurepack/CDockablePane.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CDockablePaneAdapter : public CDockablePane {
    DECLARE_DYNAMIC(CDockablePaneAdapter)
public:
    CDockablePaneAdapter() = default;

    // Makes the window the adapter's child and sizes it to the adapter.
    BOOL SetWrappedWnd(CWnd* wnd);
    CWnd* GetWrappedWnd() const { return m_pWnd; }

protected:
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_pWnd = nullptr;
};
