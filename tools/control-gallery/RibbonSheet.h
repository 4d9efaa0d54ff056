// CRibbonFrame: a frame with the program's ribbon filled like a window of the program's: categories of
// large and small buttons, a split button, a disabled button, combo boxes, check boxes, a "Search
// Tools" context category and a quick-access tool bar; the commands it receives are recorded. The
// gallery shows it; the tests and journeys drive it display-less.
#pragma once

#include "featurepack/CFrameWndEx.h"
#include "featurepack/CMFCRibbonButton.h"
#include "framework/CFrameWnd.h"
#include "ui/extensions/CVLMFCRibbonBar.h"

#include <functional>
#include <memory>
#include <vector>

namespace gallery {

// Commands of the sample ribbon.
enum SampleCommand : UINT {
    kNewEvent = 40001, kNewTask, kNewContact, kDelete, kReply, kForward, kDisabled, kFind, kFilter, kSort, kDay,
    kWeek, kMonth, kZoom, kShowPreview, kSearchClose, kSearchOptions, kFontSize, kColor, kAdvancedSearch, kOptions,
    kPrint, kPrintPreview, kImport, kExport, kHelpTopics, kAbout, kExit, kCardLayout, kUndo = 34970, kRedo = 34971,
};
constexpr UINT kSearchContext = 35183;

class CRibbonFrame : public CFrameWndEx {
public:
    CRibbonFrame();
    ~CRibbonFrame() override;
    // The frame at the screen rectangle with its ribbon; FALSE when either fails.
    BOOL Open(const RECT& rect = RECT{40, 40, 1000, 400}, DWORD style = WS_OVERLAPPEDWINDOW);

    CVLMFCRibbonBar* ribbon = nullptr;
    std::vector<UINT> commands;
    // Runs while a menu of the ribbon waits for input (a test's key script).
    std::function<void()> onIdle;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The sample's commands have a handler (OnCommand records them), but for the one its disabled button shows.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // The sample's elements by command.
    CMFCRibbonBaseElement* Element(UINT command) const { return ribbon->FindByID(command); }
    // Client point of the ribbon at the middle of the element, and in screen coordinates.
    POINT ScreenPointOf(const CMFCRibbonBaseElement* element) const;
    POINT ScreenPoint(POINT client) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void PlaceRibbon();
    void FillRibbon();
    std::unique_ptr<CMFCRibbonButton> m_appButton;
};

// Runs the calling thread's pending messages.
void PumpMessages();
// A pointer event at the screen point.
void SendPointer(int kind, POINT screen, int button = 0, int wheel = 0);

} // namespace gallery
