// The hidden frame's print entry. The print windows, the print dialog and the page loop are not part
// of this program yet: a job handed over is kept as a record of what was to be printed and logged, so
// that the callers' hand-over stands and can be checked, and nothing reaches a printer.
#include "app/CMainFrame.h"

#include "core/log/CLogMan.h"
#include "items/CBaseObj.h"

HRESULT CMainFrame::DoPrint(HWND parent, ICanvasView* view, HWND sourceTable, BOOL direct,
                            const CArray<tagVItemInfoPrint>* items)
{
    if (!view && (!items || items->GetSize() == 0)) {
        QLOG_LINE(u"Print: neither a view nor items to print", 3);
        return E_INVALIDARG;
    }
    PrintRecord record;
    record.parent = parent;
    record.fromView = view != nullptr || sourceTable != nullptr;
    record.direct = direct;
    if (items)
        for (int i = 0; i < items->GetSize(); ++i) {
            const tagVItemInfoPrint& entry = (*items)[i];
            if (entry.item)
                record.items.emplace_back(entry.kind, std::shared_ptr<CBaseObj>(entry.item->Clone()));
        }
    CString line;
    line.Format(u"Print: a job of %d item(s)%s taken; printing is not available in this version",
                int(record.items.size()), record.fromView ? u" and a view" : u"");
    QLOG_LINE(line, 1);
    m_printRecords.push_back(std::move(record));
    return S_OK;
}
