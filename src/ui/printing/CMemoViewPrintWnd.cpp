/*
 * Prints items one after another through a single table printer, with the job object carrying the
 * state between steps. The table type is settled first, then the items are loaded, and only then
 * can pages be counted, because counting compares row numbers with the number of loaded items.
 * Counting runs the real page routine on each page and starts the next one where the last stopped.
 */
#include "ui/printing/CMemoViewPrintWnd.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "db/CDbTransaction.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CBaseObj.h"
#include "items/CNewObjContainer.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/NewObjFromRow.h"
#include "ui/printing/PrintSourceObjects.h"
#include "ui/tables/CVisualItemArray.h"
#include "ui/views/CPrintInfoVL.h"

CMemoViewPrintWnd::CMemoViewPrintWnd()
{
    SetKind(0, 0);
}

// The selection wins over the source table, and only its first item is examined. A null first item
// or an unlisted kind gives table type 0, which is returned as 0.
int CMemoViewPrintWnd::PreparePrintJob(CPrintInfoVL& job)
{
    AddTable(&m_table);
    int kind = 0;
    if (job.m_selectedItems.GetSize() > 0) {
        const CBaseObj* first = job.m_selectedItems[0].item;
        kind = first ? first->GetKind() : 0;
        m_table.m_nTableType = kind == 3 || kind == 10 ? 8 : kind == 4 ? 5 : kind == 5 ? 9 : kind == 6 ? 10 : 0;
    } else if (job.m_pSourceTable) {
        const int type = job.m_pSourceTable->m_nTableType;
        switch (type) {
        case 1: case 3: case 8: case 14: case 4: m_table.m_nTableType = 8; break;
        case 5: case 6: case 7: case 9: case 10: case 11: case 12: m_table.m_nTableType = type; break;
        case 15: m_table.m_nTableType = 10; break;
        default: m_table.m_nTableType = 0; break;
        }
    }
    return m_table.m_nTableType != 0;
}

void LoadSelectedPrintItems(CBaseViewWnd& window, CPrintInfoVL& job)
{
    if (!job.m_pSourceTable || !job.m_pTransaction)
        return;
    // Old items go only after both pointers are checked, so a job without a source table or
    // transaction keeps the items it already has.
    job.DeleteItems();
    for (auto& item : ReadPrintSourceObjects(window, job, true))
        job.m_items.push_back(std::move(item));
}

void CMemoViewPrintWnd::LoadPrintItems(CPrintInfoVL& job)
{
    LoadSelectedPrintItems(*this, job);
}

int CMemoViewPrintWnd::CountPrintPages(HDC dc, CPrintInfoVL& job, const RECT& body)
{
    int index = 0, code = 0, position = -1;
    job.m_pages.clear();
    for (;;) {
        CPrintPageInfo page;
        page.m_nFirstRow = index;
        page.m_nStartCode = code;
        page.m_nStartPos = position;
        job.m_pages.push_back(page);
        // The page number is 1-based, so it equals the list size right after the push.
        job.m_nCurPage = UINT(job.m_pages.size());
        PrintPage(dc, body, job);
        CPrintPageInfo& laid = job.m_pages.back();
        // A negative end row means that the items ran out on this page, so it counts as the item
        // total and ends the loop.
        const int reached = laid.m_nEndRow < 0 ? int(job.m_items.size()) : laid.m_nEndRow;
        const int nextCode = laid.m_nEndCode, nextPosition = laid.m_nEndPos;
        if (reached >= int(job.m_items.size()))
            break;
        if (reached == index && nextCode == code && nextPosition == position) {
            // Nothing fitted on a whole page: the rest cannot be printed, the job ends here.
            break;
        }
        index = reached;
        code = nextCode;
        position = nextPosition;
    }
    return int(job.m_pages.size());
}

int CMemoViewPrintWnd::PrintPage(HDC dc, const RECT& body, CPrintInfoVL& job)
{
    m_table.PrintTablePage(dc, body, job);
    if (job.m_nCurPage >= job.m_pages.size())
        job.m_bContinuePrinting = FALSE;
    return 0;
}
