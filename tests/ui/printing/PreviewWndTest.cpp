// The print preview's paging, display-less over a memo job of twelve notes on an A4 printer context:
// the status texts, one or two pages, the page step of the scroll bar, the zoom cycle, Close refused
// while a modal dialog is up, and the Memo style refused without selected items.
#include "draw/Gdi.h"
#include "draw/PrinterDc.h"
#include "items/CNoteObj.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "ui/printing/CPreviewWnd.h"
#include "ui/printing/PrintWindows.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/views/PrintRequest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class PreviewWndTest : public ::testing::Test {
protected:
    // A memo job of the count of notes, shown in the preview.
    void Open(int notes)
    {
        RegisterPrintWindows();
        auto job = std::make_unique<CPrintInfoVL>();
        for (int i = 0; i < notes; ++i) {
            auto note = std::make_unique<CNoteObj>();
            CString title;
            title.Format(u"Note %d", i + 1);
            note->SetName(title);
            note->SetNotesText(u"A line of the note.", 1 << 20);
            job->m_selectedItems.Add(tagVItemInfoPrint{5, note.get()});
            m_notes.push_back(std::move(note));
        }
        GetPrintRequest().Style = 8;
        GetPrintRequest().Flags = 0;
        PrinterPage page;
        page.physicalWidth = 4961;
        page.physicalHeight = 7016;
        page.offsetX = page.offsetY = 100;
        page.printableWidth = 4761;
        page.printableHeight = 6816;
        ASSERT_TRUE(job->PreparePrintData(nullptr));
        ASSERT_TRUE(m_preview.SetPrintView(std::move(job), CreatePrinterDCForPage(PrinterDcSetup(), page)));
    }

    testsupport::TempHome m_home;
    std::vector<std::unique_ptr<CNoteObj>> m_notes;
    CPreviewWnd m_preview;
};

} // namespace

TEST_F(PreviewWndTest, PagesOneOrTwoAtATimeWithTheirStatusAndStep)
{
    Open(12);
    ASSERT_EQ(m_preview.GetLastPage(), 12);
    EXPECT_EQ(m_preview.GetStatusText(), CString(u"Page 1 of 12"));
    EXPECT_EQ(m_preview.GetPageStep(), 2) << "(last - first + 9) / 10";
    m_preview.NextPage();
    EXPECT_EQ(m_preview.GetStatusText(), CString(u"Page 2 of 12"));
    ASSERT_TRUE(m_preview.CanTogglePages());
    m_preview.TogglePages();
    EXPECT_EQ(m_preview.GetStatusText(), CString(u"Page 2-3 of 12"));
    EXPECT_EQ(m_preview.GetLastFirstPage(), 11) << "two pages: the paging ends one before the last";
    m_preview.SetCurrentPage(m_preview.GetLastFirstPage());
    EXPECT_EQ(m_preview.GetStatusText(), CString(u"Page 11-12 of 12"));
    m_preview.SetZoom(1);
    EXPECT_EQ(m_preview.GetLastFirstPage(), 12) << "zoomed: one page at a time";
    m_preview.SetZoom(0);
    EXPECT_EQ(m_preview.GetPagesShown(), 2) << "zooming out shows two pages again";
    // Before the first page stays on it.
    m_preview.SetCurrentPage(-3);
    EXPECT_EQ(m_preview.GetCurrentPage(), 1);
}

TEST_F(PreviewWndTest, ASinglePageCannotShowTwoAndTheZoomCyclesThroughThreeStates)
{
    Open(1);
    EXPECT_EQ(m_preview.GetLastPage(), 1);
    EXPECT_FALSE(m_preview.CanTogglePages()) << "58113 is off for one page";
    EXPECT_EQ(m_preview.GetZoomState(), 0);
    for (int expected : {1, 2, 0}) {
        m_preview.SetZoom((m_preview.GetZoomState() + 1) % 3);
        EXPECT_EQ(m_preview.GetZoomState(), expected);
        EXPECT_EQ(m_preview.GetPagesShown(), 1);
    }
}

TEST_F(PreviewWndTest, CloseIsRefusedWhileAModalDialogIsUp)
{
    Open(3);
    bool modal = true;
    int closed = 0;
    m_preview.m_isModal = [&] { return modal; };
    m_preview.m_onClose = [&] { ++closed; };
    m_preview.SetCurrentPage(2);
    m_preview.Close();
    EXPECT_EQ(closed, 0);
    modal = false;
    m_preview.Close();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(m_preview.GetJob()->m_nCurPage, 2u) << "the job keeps the page shown";
}

TEST_F(PreviewWndTest, TheMemoStyleWithoutSelectedItemsIsRefusedAndTheStyleKept)
{
    Open(2);
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    m_preview.GetJob()->m_nStyle = 7; // a list printed in the table style, nothing selected
    m_preview.GetJob()->m_pSourceTable = nullptr;
    EXPECT_TRUE(m_preview.SwitchStyle(8));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              CString(u"There are no selected items in the current view to print using the Memo style."));
    EXPECT_EQ(m_preview.GetJob()->m_nStyle, 7);
}
