/*
 * Puts a ribbon filled with sample commands into a frame window and lets a caller drive it with
 * scripted input. Open creates the frame and the ribbon, fills the ribbon, shows and lays it out,
 * and drains the message queue. After that SendPointer routes an event and pumps the messages it
 * causes, and OnCommand appends the resulting command ids to the public list. OnCmdMsg answers the
 * framework's question whether a command has a handler.
 */
#include "control-gallery/RibbonSheet.h"

#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonComboBox.h"
#include "featurepack/CMFCRibbonGallery.h"
#include "featurepack/CMFCRibbonSeparator.h"
#include "framework/ControlMessages.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/CVLMFCRibbonButton.h"
#include "ui/extensions/CVLMFCRibbonCategory.h"
#include "ui/extensions/CVLMFCRibbonPanel.h"
#include "ui/extensions/CVLMFCRibbonCheckBox.h"
#include "ui/extensions/CVLMFCRibbonColorButton.h"
#include "ui/extensions/CVLMFCRibbonFontSizeComboBox.h"

namespace gallery {

CRibbonFrame::CRibbonFrame()
{
    // Keeps the object from being deleted along with its window. The destructor destroys the
    // window itself, so a self-delete there would free the object twice.
    m_bAutoDelete = FALSE;
}

CRibbonFrame::~CRibbonFrame()
{
    if (m_hWnd)
        DestroyWindow();
    // The ribbon is deleted in the body, before the member m_appButton is destroyed, because it
    // was given that button as a raw pointer. When Open never got as far as making a ribbon, the
    // pointer is null and the delete does nothing.
    delete ribbon;
}

// If the ribbon's Create fails, the pointer stays set and the destructor frees it. The ribbon is
// filled before the frame is shown, and placed once more afterwards against the final client size.
BOOL CRibbonFrame::Open(const RECT& rect, DWORD style)
{
    if (!Create(nullptr, u"Calendar - Quorvane", style, rect))
        return FALSE;
    ribbon = new CVLMFCRibbonBar(466, 467);
    if (!ribbon->Create(this))
        return FALSE;
    FillRibbon();
    ShowWindow(SW_SHOW);
    ::SetActiveWindow(m_hWnd);
    ::SetFocus(m_hWnd);
    PlaceRibbon();
    PumpMessages();
    return TRUE;
}

// In these labels the part after the newline is the key tip. Where several elements of one
// category start alike, two letters keep them apart: on Home, Size has fs, Find fi and Filter fl.
// The application button has a key tip but an empty label.
void CRibbonFrame::FillRibbon()
{
    m_appButton = std::make_unique<CVLMFCRibbonApplicationButton>();
    m_appButton->SetText(u"\nf");
    m_appButton->SetDescription(u"File");
    ribbon->SetApplicationButton(m_appButton.get(), SIZE{45, 20});
    // The application menu as the program builds it, with the framework's recent-files column beside it.
    CMFCRibbonCategory* file = ribbon->AddMainCategory(u"File", 0, 0);
    // The category's existing first panel is removed so that the CVLMFCRibbonMainPanel taken next
    // is the one that holds the menu.
    file->RemovePanel(0);
    auto* menu = static_cast<CVLMFCRibbonMainPanel*>(file->TakePanel(new CVLMFCRibbonMainPanel(u"File")));
    menu->Add(new CVLMFCRibbonButtonMenuItem(kAdvancedSearch, u"Advanced Search...\ns", 0));
    menu->Add(new CVLMFCRibbonButtonMenuItem(kOptions, u"Options...\no"));
    menu->AddSeparator();
    menu->Add(new CVLMFCRibbonButtonMenuItem(kPrint, u"Print...\np", 2));
    menu->Add(new CVLMFCRibbonButtonMenuItem(kPrintPreview, u"Print Preview\nw", 3));
    menu->AddSeparator();
    menu->Add(new CVLMFCRibbonButtonMenuItem(kImport, u"Import...\ni", 4));
    menu->Add(new CVLMFCRibbonButtonMenuItem(kExport, u"Export...\ne", 5));
    menu->AddSeparator();
    // UINT(-1) is none of the sample commands: Help is there to open its two sub-items, which
    // carry their own ids.
    auto* help = new CVLMFCRibbonButtonMenuItem(UINT(-1), u"Help\nh");
    help->AddSubItem(new CVLMFCRibbonButtonMenuItem(kHelpTopics, u"Help Topics\nh"));
    help->AddSubItem(new CVLMFCRibbonButtonMenuItem(kAbout, u"About...\na"));
    menu->Add(help);
    menu->AddSeparator();
    menu->Add(new CVLMFCRibbonButtonMenuItem(kExit, u"Exit\nx", 9));
    menu->AddRecentFilesList(u"Recent Calendars", 240);
    // The names include an ampersand, which menu text usually treats as a mnemonic mark, and
    // letters outside ASCII.
    menu->SetRecentFiles({u"/home/anna/Calendars/Family.ics", u"/home/anna/Work/Team & Projects.ics",
                          u"/home/anna/Downloads/Feiertage Österreich 2027.ics", u"/home/anna/Праздники России.ics"});

    // AddCategory creates an object of the runtime class passed last, which is what makes the cast
    // valid. Changing one means changing the other.
    auto* home = static_cast<CVLMFCRibbonCategory*>(
        ribbon->AddCategory(u"Home\nh", 0, 0, SIZE{16, 16}, SIZE{32, 32}, -1, RUNTIME_CLASS(CVLMFCRibbonCategory)));
    CMFCRibbonPanel* create = home->AddPanel(u"New");
    create->Add(new CVLMFCRibbonButtonNewItems(kNewEvent, u"New Event\nn", 0, 0, 0));
    // The button and its Task sub-item share kNewTask, so the recorded id does not tell which of
    // them was chosen.
    auto* items = new CVLMFCRibbonButton(kNewTask, u"New Items\ni", 1, 1, TRUE);
    items->AddSubItem(new CVLMFCRibbonButtonMenuItem(kNewTask, u"&Task"));
    items->AddSubItem(new CVLMFCRibbonButtonMenuItem(kNewContact, u"&Contact"));
    create->Add(items);
    CMFCRibbonPanel* respond = home->AddPanel(u"Respond");
    respond->Add(new CVLMFCRibbonButton(kReply, u"Reply\nr", 2, -1, TRUE));
    respond->Add(new CVLMFCRibbonButton(kForward, u"Forward\nw", 3, -1, TRUE));
    auto* disabled = new CVLMFCRibbonButton(kDisabled, u"Meeting\nm", 4, -1, TRUE);
    disabled->SetDisabled(TRUE);
    respond->Add(disabled);
    respond->Add(new CVLMFCRibbonButton(kDelete, u"Delete\nd", 5, 5, TRUE));
    CMFCRibbonPanel* find = home->AddPanel(u"Find");
    auto* size = new CVLMFCRibbonFontSizeComboBox(kFontSize, TRUE, 40, u"Size\nfs");
    size->FillSizes();
    size->SelectItem(2);
    find->Add(size);
    find->Add(new CVLMFCRibbonButton(kFind, u"Find\nfi", 6, -1, TRUE));
    find->Add(new CVLMFCRibbonCheckBox(kShowPreview, u"Preview\np"));
    find->AddSeparator();
    auto* filter = new CVLMFCRibbonButton(kFilter, u"Filter Items\nfl", 7, 7, TRUE);
    filter->SetToolTipText(u"Filter Items");
    filter->SetDescription(u"Show only the items of the current view that match the words you type.");
    find->Add(filter);
    find->Add(new CVLMFCRibbonButton(kSort, u"Sort\ns", 8, 8, FALSE));

    auto* view = static_cast<CVLMFCRibbonCategory*>(
        ribbon->AddCategory(u"View\nv", 0, 0, SIZE{16, 16}, SIZE{32, 32}, -1, RUNTIME_CLASS(CVLMFCRibbonCategory)));
    CMFCRibbonPanel* arrange = view->AddPanel(u"Arrangement");
    arrange->Add(new CVLMFCRibbonButton(kDay, u"Day\nd", 0, 0, FALSE));
    arrange->Add(new CVLMFCRibbonButton(kWeek, u"Work Week\nw", 1, 1, TRUE));
    arrange->Add(new CVLMFCRibbonButton(kMonth, u"Month\nm", 2, 2, TRUE));
    CMFCRibbonPanel* zoom = view->AddPanel(u"Zoom");
    zoom->Add(new CVLMFCRibbonButton(kZoom, u"Zoom\nz", 3, 3, TRUE));
    // A gallery of card layouts in two groups: its first row on the ribbon, the rest in its palette.
    CMFCRibbonPanel* layouts = view->AddPanel(u"Card Layout");
    auto* cards = new CMFCRibbonGallery(kCardLayout, u"Card Layout\nl", 5, 5, SIZE{32, 32}, 10);
    // Four to a palette row, the six business cards need two rows and the four labels one, while
    // the ribbon shows three to a row.
    cards->AddGroup(u"Business Cards", 6);
    cards->AddGroup(u"Address Labels", 4);
    cards->SetIconsInRow(3);
    cards->SetPaletteIconsInRow(4);
    cards->SelectItem(1);
    layouts->Add(cards);
    CMFCRibbonPanel* colors = view->AddPanel(u"Colour");
    auto* color = new CVLMFCRibbonColorButton(kColor, u"Colour\nc", 4, RGB(255, 0, 0));
    color->EnableAutomaticButton(u"Automatic", RGB(0, 0, 0));
    color->EnableOtherButton(u"More Colours...");
    colors->Add(color);

    ribbon->AddSearchCategory(kSearchContext, SIZE{16, 16}, SIZE{32, 32});
    // The index counts from the end, so this has to follow AddSearchCategory directly; a category
    // added in between would shift it.
    CMFCRibbonCategory* search = ribbon->GetCategory(ribbon->GetCategoryCount() - 2);
    CMFCRibbonPanel* options = search->AddPanel(u"Options");
    options->Add(new CVLMFCRibbonButton(kSearchOptions, u"Search Options\no", 0, 0, TRUE));
    options->Add(new CVLMFCRibbonButton(kSearchClose, u"Close Search\nc", 1, 1, TRUE));

    auto* undo = new CVLMFCRibbonButtonUndoRedo(kUndo, u"Undo", 9);
    auto* redo = new CVLMFCRibbonButtonUndoRedo(kRedo, u"Redo", 10);
    // The quick-access state below names commands by id only, so Undo and Redo need elements
    // somewhere on the ribbon. This invisible category supplies them and must be filled before the
    // state is set.
    CMFCRibbonCategory* hidden = ribbon->AddCategory(u"QAT", 0, 0);
    hidden->SetVisible(FALSE);
    CMFCRibbonPanel* qatPanel = hidden->AddPanel(u"");
    qatPanel->Add(undo);
    qatPanel->Add(redo);
    CMFCRibbonQuickAccessToolBarDefaultState state;
    state.AddCommand(kUndo);
    state.AddCommand(kRedo);
    // FALSE offers New Event for the tool bar without showing it at first.
    state.AddCommand(kNewEvent, FALSE);
    ribbon->SetQuickAccessDefaultState(state);
    ribbon->SetActiveCategory(home);
    // As the program's windows set them: titles with descriptions, 178 pixels wide at 96 DPI.
    ribbon->EnableToolTips(TRUE, TRUE);
    ribbon->SetTooltipFixedWidth(RibbonScale(178), RibbonScale(178));
}

void CRibbonFrame::PlaceRibbon()
{
    // WM_SIZE can arrive before the ribbon or its window exists.
    if (!ribbon || !ribbon->GetSafeHwnd())
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // The ribbon decides its height and the frame's client area its width. RecalcLayout comes
    // after the move because the elements are arranged within the new width.
    const CSize size = ribbon->CalcFixedLayout(FALSE, TRUE);
    ::MoveWindow(ribbon->GetSafeHwnd(), 0, 0, client.right, size.cy, TRUE);
    ribbon->RecalcLayout();
    ::InvalidateRect(ribbon->GetSafeHwnd(), nullptr, TRUE);
}

LRESULT CRibbonFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // An open menu runs its own message loop, so the call that opened it has not returned yet.
    // This message is the script's chance to feed the menu its next key.
    if (message == WM_ENTERIDLE && onIdle) {
        onIdle();
        return 0;
    }
    if (message == WM_SIZE) {
        PlaceRibbon();
        return 0;
    }
    return CFrameWndEx::WindowProc(message, wParam, lParam);
}

BOOL CRibbonFrame::OnCommand(WPARAM wParam, LPARAM)
{
    // Recording is all that happens: the base class is not called, so even kExit leaves the frame
    // open.
    commands.push_back(UINT(LOWORD(wParam)));
    return TRUE;
}

BOOL CRibbonFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info)
{
    // The range test relies on kNewEvent being the first and kCardLayout the last of the
    // consecutive ids, 40001 to 40029. A new sample command belongs between them.
    const bool sample = (id >= kNewEvent && id <= kCardLayout) || id == kUndo || id == kRedo;
    // CN_COMMAND with a non-null info only asks whether a handler exists; TRUE keeps the element
    // enabled. Leaving out kDisabled lets its button stay grey.
    if (code == CN_COMMAND && info != nullptr && sample && id != kDisabled)
        return TRUE;
    return CFrameWndEx::OnCmdMsg(id, code, extra, info);
}

BOOL CRibbonFrame::PreTranslateMessage(MSG* msg)
{
    // The ribbon sees the message before the frame's own key handling, and a message it consumes
    // goes no further.
    if (ribbon && ribbon->TranslateFrameKey(msg))
        return TRUE;
    return CFrameWndEx::PreTranslateMessage(msg);
}

POINT CRibbonFrame::ScreenPoint(POINT client) const
{
    ::ClientToScreen(ribbon->GetSafeHwnd(), &client);
    return client;
}

POINT CRibbonFrame::ScreenPointOf(const CMFCRibbonBaseElement* element) const
{
    // Element rectangles are in the ribbon's client coordinates, so the conversion uses the
    // ribbon's window, not the frame's.
    return ScreenPoint(element->GetRect().CenterPoint());
}

void PumpMessages()
{
    MSG msg;
    // The limit ends the loop even if handling messages keeps producing new ones.
    for (int i = 0; i < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

void SendPointer(int kind, POINT screen, int button, int wheel)
{
    // Events a second apart: presses never make double clicks unless a test says so.
    static DWORD time = 100000;
    // The clock is shared by all calls: the first event carries 101000, the next 102000.
    time += 1000;
    PointerEvent e;
    e.time = time;
    e.kind = PointerEvent::Kind(kind);
    e.screen = screen;
    e.button = button;
    e.wheelDelta = wheel;
    RouteInputEvent(e);
    // Draining the queue here means the posted effects of the event have been handled when the
    // caller goes on.
    PumpMessages();
}

} // namespace gallery
