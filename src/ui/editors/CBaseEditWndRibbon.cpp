// The editor frame's ribbon: the bar with its File menu, the text-format panels of the notes editor
// (Clipboard, Font, Paragraph, Insert), the quick access tool bar with its hidden category and the
// collapse toggle, and the pictures chosen by the screen's DPI.
#include "ui/editors/CBaseEditWnd.h"

#include "core/paths/Profile.h"
#include "featurepack/CMFCRibbonButtonsGroup.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "featurepack/CMFCRibbonQuickAccessToolBar.h"
#include "featurepack/CMFCRibbonSeparator.h"
#include "platform/window/SystemMetrics.h"
#include "ui/common/CCommandIcons.h"
#include "ui/common/CSymbolicIcons.h"
#include "platform/window/Icons.h"
#include "platform/window/SystemColors.h"
#include "ui/common/UiSettings.h"
#include "ui/editors/EditorCommandIcons.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/FrameChrome.h"
#include "ui/extensions/CVLMFCRibbonButton.h"
#include "ui/extensions/CVLMFCRibbonCategory.h"
#include "ui/extensions/CVLMFCRibbonColorButton.h"
#include "ui/extensions/CVLMFCRibbonFontNameComboBox.h"
#include "ui/extensions/CVLMFCRibbonFontSizeComboBox.h"
#include "ui/extensions/CVLMFCRibbonPanel.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/MainCommands.h"
#include "ui/editors/EditorCommands.h"
#include "ui/richedit/RichEditCommands.h"

#include <iterator>
#include <string_view>

namespace {

// The format command's key tip: the part of its label after the line break.
const char16_t* FormatKeyTip(UINT id)
{
    // A label "Bold\n1" has its break at index 4, so the result starts at index 5 and is "1". The
    // pointer leads into the table's own label, so nothing is copied or freed. An unknown command,
    // a missing label or one without a break gives an empty key tip.
    const CommandRow* row = FindCommandRow(RichEditCommandTable(), id);
    if (!row || !row->label)
        return u"";
    const std::u16string_view label(row->label);
    const size_t split = label.find(u'\n');
    return split == std::u16string_view::npos ? u"" : row->label + split + 1;
}

// The theme, shade and standard colours of the font colour button, row by row.
constexpr COLORREF Rgb(unsigned value)
{
    // Turns 0xRRGGBB into a COLORREF, which keeps red in the lowest byte: 0x1F497D becomes
    // 0x7D491F.
    return COLORREF(((value >> 16) & 0xFF) | (value & 0xFF00) | ((value & 0xFF) << 16));
}

// Written as 0xRRGGBB in rows of ten, the column count given to the font colour button; a changed
// row length must be matched there.
constexpr unsigned kFontColors[] = {
    0xFFFFFF, 0x000000, 0xEEECE1, 0x1F497D, 0x4F81BD, 0xC0504D, 0x9BBB59, 0x8064A2, 0x4BACC6, 0xF59646,
    0xF2F2F2, 0x7F7F7F, 0xD6D4CA, 0xD2DAE5, 0xD9E4F0, 0xF4DBDA, 0xEAF1DD, 0xE5DFEB, 0xD8EDF2, 0xFFEADA,
    0xD7D7D7, 0x595959, 0xB1B0A7, 0xA1B4C9, 0xB3CAE2, 0xE9B8B6, 0xD5E2BC, 0xCBBFD7, 0xB0DCE7, 0xFFD4B5,
    0xBEBEBE, 0x414141, 0x767570, 0x738FAF, 0x8FB1D5, 0xDE9593, 0xC0D59B, 0xB1A0C5, 0x89CBDA, 0xFFBF91,
    0xA3A3A3, 0x2A2A2A, 0x3D3D3B, 0x14395C, 0x36608B, 0x953F3C, 0x728B47, 0x614C77, 0x298092, 0xBE703B,
    0x7E7E7E, 0x141414, 0x1D1D1C, 0x112840, 0x26425E, 0x642C2B, 0x4D5D31, 0x433551, 0x1F5663, 0x7E4D2A,
    0xC80F12, 0xFF1418, 0xFFBF28, 0xFFFF31, 0x8ACF57, 0x00AF54, 0x00AEEE, 0x006FBD, 0x00245F, 0x72329D,
};

// Builds a colour button for highlight and font colour and a plain button for every other command,
// then gives each its key tip and tool tip. The caller receives a new element and must hand it to
// a group or panel.
CMFCRibbonBaseElement* MakeFormatButton(UINT id, const CString& tooltip)
{
    CMFCRibbonBaseElement* element = nullptr;
    if (id == cmd::kHighlightColor) {
        auto* highlight = new CVLMFCRibbonColorButton(id, u"", -1, Rgb(0xFFFF00));
        // "No Color" stands for the window background, while the font colour's "Automatic" below
        // stands for the window text colour.
        highlight->EnableAutomaticButton(u"&No Color", ::GetSysColor(COLOR_WINDOW));
        element = highlight;
    } else if (id == cmd::kFontColor) {
        auto* color = new CVLMFCRibbonColorButton(id, u"", -1, Rgb(0xFF0000));
        color->EnableAutomaticButton(u"&Automatic", ::GetSysColor(COLOR_WINDOWTEXT));
        color->EnableOtherButton(u"&More Colors...");
        // Ten columns keep each row of kFontColors together as one row of the palette.
        color->SetColumns(10);
        std::vector<COLORREF> palette;
        for (unsigned value : kFontColors)
            palette.push_back(Rgb(value));
        color->SetPalette(palette);
        element = color;
    } else {
        element = new CMFCRibbonButton(id, u"", -1, -1);
    }
    element->SetKeys(FormatKeyTip(id));
    if (auto* button = dynamic_cast<CMFCRibbonButton*>(element))
        button->SetToolTipText(tooltip);
    return element;
}

// The buttons of a format tool bar in groups, as the tool-bar resource lists them.
void AddToolbarGroups(CMFCRibbonPanel* panel, UINT resource)
{
    // A group is created only when a button needs it, and an id of 0 ends the current one. The ids
    // A, B, 0, 0, C give two groups, A with B and then C, so separators that are doubled, leading
    // or trailing leave no empty group.
    CMFCRibbonButtonsGroup* group = nullptr;
    for (UINT id : FormatToolbarButtons(resource)) {
        if (id == 0) {
            group = nullptr;
            continue;
        }
        if (!group) {
            group = new CMFCRibbonButtonsGroup;
            panel->Add(group);
        }
        group->AddButton(MakeFormatButton(id, EditorCommandLabel(id)));
    }
}

// An icon of the editor's own, copied out of the shared cache, which keeps its icons.
HICON OwnedSymbolicIcon(LPCWSTR name, int side, COLORREF color)
{
    // The shared icon is only read for its pixels; the caller gets a separate icon. A failed
    // lookup or an unreadable image gives null.
    HICON shared = nullptr;
    CRasterImage image;
    if (FAILED(CSymbolicIcons::Instance().GetIcon(name, side, color, &shared)) || !GetIconImage(shared, image))
        return nullptr;
    return CreateIconFromImage(image);
}

} // namespace

// Creates the bar and its File menu, and fills in the sizes that the later ribbon steps take. It
// must succeed before panels or the quick access tool bar are added, since those need m_ribbon;
// FALSE means the ribbon is not usable.
BOOL CBaseEditWnd::CreateRibbonBar(RibbonImageSizes& sizes)
{
    RegisterEditorCommandIcons();
    m_ribbon = std::make_unique<CVLMFCRibbonBar>(462, 463);
    m_ribbon->SetWindows7Look(TRUE);
    m_ribbon->EnablePrintPreview(FALSE);
    if (!m_ribbon->Create(this))
        return FALSE;
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    // Without an active flat visual manager the window counts as not dark.
    sizes = RibbonImageSizes::ForDpi(int(GetDpiForSystem()), manager && manager->m_bDarkWindow);

    m_appButton = std::make_unique<CVLMFCRibbonApplicationButton>();
    m_appButton->SetToolTipText(u"File");
    m_appButton->SetDescription(u"File");
    // The text before the line break is the label and the part after it the key tip: no label, key
    // "f".
    m_appButton->SetText(u"\nf");
    // The ribbon gets a bare pointer while m_appButton stays the owner, so the button must live as
    // long as the ribbon uses it.
    m_ribbon->SetApplicationButton(m_appButton.get(), CSize(45, 20));
    CMFCRibbonCategory* file =
        m_ribbon->AddMainCategory(u"File", 0, 0, SIZE{16, 16}, SIZE{32, 32}, RUNTIME_CLASS(CVLMFCRibbonCategory));
    if (!file)
        return FALSE;
    // The category's first panel makes way for the File menu's own panel type. The cast on the
    // next line relies on TakePanel returning the panel it was given.
    file->RemovePanel(0);
    auto* menu = static_cast<CVLMFCRibbonMainPanel*>(file->TakePanel(new CVLMFCRibbonMainPanel(u"File")));
    menu->Add(new CVLMFCRibbonButtonMenuItem(cmd::kSave, EditorRibbonLabel(cmd::kSave)));
    menu->Add(new CVLMFCRibbonButtonMenuItem(cmd::kSaveAs, EditorRibbonLabel(cmd::kSaveAs)));
    menu->Add(new CVLMFCRibbonButtonMenuItem(cmd::kPrint, EditorRibbonLabel(cmd::kPrint)));
    menu->AddSeparator();
    menu->Add(new CVLMFCRibbonButtonMenuItem(cmd::kCloseEditor, EditorRibbonLabel(cmd::kCloseEditor)));
    return TRUE;
}

void CBaseEditWnd::AddFormatPanels(const RibbonImageSizes& sizes, CMFCRibbonCategory* category)
{
    if (!category)
        return;
    // An item of kind 5 uses clipboard pictures five places further on: Paste 0 becomes 5, Cut 1
    // becomes 6 and Copy 0 becomes 5.
    const bool note = GetItem() && GetItem()->GetKind() == 5;
    CMFCRibbonPanel* clipboard = AddNamedPanel(category, u"Clipboard\nzc");
    // Paste has only a large picture and Cut and Copy only small ones; -1 marks the size left out.
    // The panels own the elements added to them.
    clipboard->Add(new CMFCRibbonButton(cmd::kPaste, EditorRibbonLabel(cmd::kPaste), -1, note ? 5 : 0));
    auto* cut = new CMFCRibbonButton(cmd::kCut, EditorRibbonLabel(cmd::kCut), note ? 6 : 1, -1);
    cut->SetToolTipText(EditorCommandLabel(cmd::kCut));
    clipboard->Add(cut);
    auto* copy = new CMFCRibbonButton(cmd::kCopy, EditorRibbonLabel(cmd::kCopy), note ? 5 : 0, -1);
    copy->SetToolTipText(EditorCommandLabel(cmd::kCopy));
    clipboard->Add(copy);

    const int dpi = int(GetDpiForSystem());
    // The DPI and the alternate-image choice pick which tool bars supply the buttons of the three
    // panels below.
    const FormatToolbarResources resources = FormatToolbarResources::ForDpi(dpi, sizes.alternateImages);
    CMFCRibbonPanel* font = AddNamedPanel(category, u"Font\nzf");
    auto* boxes = new CMFCRibbonButtonsGroup;
    // The boxes scale their widths to the DPI themselves.
    auto* names = new CVLMFCRibbonFontNameComboBox(CRichEditContainer::kFontName, 174);
    names->SetKeys(u"ff");
    // Its list, the desktop's faces, is read when it first drops down: the editor opens without
    // asking fontconfig for every face installed, which most editors never need.
    boxes->AddButton(names);
    auto* sizesBox = new CVLMFCRibbonFontSizeComboBox(CRichEditContainer::kFontSize, TRUE, 54);
    sizesBox->SetKeys(u"fs");
    // Unlike the font names, the sizes are filled in at once.
    sizesBox->FillSizes();
    boxes->AddButton(sizesBox);
    font->Add(boxes);
    AddToolbarGroups(font, resources.font);

    CMFCRibbonPanel* paragraph = AddNamedPanel(category, u"Paragraph");
    AddToolbarGroups(paragraph, resources.paragraph);
    CMFCRibbonPanel* insert = AddNamedPanel(category, u"Insert");
    AddToolbarGroups(insert, resources.insert);
    // The notes receive the ribbon once the font boxes and format buttons are in place; m_ribbon
    // remains its owner.
    m_notes.SetRibbonBar(m_ribbon.get());
}

void CBaseEditWnd::AddQuickAccessToolbar(const RibbonImageSizes& sizes)
{
    auto* collapse = new CVLMFCRibbonButtonToggleState();
    collapse->SetKeys(u"mm");
    collapse->SetCompactMode(TRUE);
    m_ribbon->AddToTabs(collapse);
    // A second pointer to an element already given to the ribbon, kept so that UpdateRibbonImages
    // can set its icons; it must not be deleted through this member.
    m_collapseToggle = collapse;

    // The quick access tool bar finds its commands among the ribbon's elements, so these live in a
    // category that is hidden once it is filled.
    CMFCRibbonCategory* hidden = m_ribbon->AddCategory(u"QAT Only", 0, 0, SIZE{16, 16}, SIZE{0, 0});
    CMFCRibbonPanel* panel = AddNamedPanel(hidden, u"QAT Only");
    panel->Add(new CVLMFCRibbonButtonUndoRedo(cmd::kUndo, EditorRibbonLabel(cmd::kUndo), 0));
    panel->Add(new CVLMFCRibbonButtonUndoRedo(cmd::kRedo, EditorRibbonLabel(cmd::kRedo), 1));
    panel->Add(new CVLMFCRibbonButton(cmd::kQuickPrint, EditorRibbonLabel(cmd::kQuickPrint), 2, -1, TRUE));
    panel->Add(new CVLMFCRibbonButton(cmd::kQuickSave, EditorRibbonLabel(cmd::kQuickSave), 4, -1, TRUE));
    panel->Add(new CVLMFCRibbonButton(cmd::kQuickSaveAs, EditorRibbonLabel(cmd::kQuickSaveAs), 5, -1, TRUE));
    hidden->SetVisible(FALSE);
    CMFCRibbonQuickAccessToolBarDefaultState state;
    // FALSE offers the command in the tool bar's customize menu without showing it by default; the
    // four with TRUE are visible from the start.
    state.AddCommand(cmd::kQuickSave, FALSE);
    state.AddCommand(cmd::kQuickSaveAs, TRUE);
    state.AddCommand(cmd::kQuickPrint, TRUE);
    state.AddCommand(cmd::kUndo, TRUE);
    state.AddCommand(cmd::kRedo, TRUE);
    m_ribbon->SetQuickAccessDefaultState(state);

    const int setting = uisettings::RibbonTips();
    // Setting 2 turns tool tips off, 0 shows them with descriptions, and any other value shows
    // them without.
    m_ribbon->EnableToolTips(setting != 2, setting == 0);
    // The width is 178 at 96 DPI and grows with the screen: 144 DPI gives 267. Both kinds of tool
    // tip get the same width.
    const int width = MulDiv(178, int(GetDpiForSystem()), 96);
    m_ribbon->SetTooltipFixedWidth(width, width);
    (void)sizes;
}

void CBaseEditWnd::UpdateRibbonImages(const RibbonImageSizes& sizes)
{
    if (!m_ribbon)
        return;
    // The collapse toggle: a chevron up while the ribbon is open, down while collapsed, in the labels'
    // colour at the scaled small size.
    if (m_collapseToggle) {
        const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
        // Without an active flat visual manager the system's button text colour is used.
        const COLORREF color = manager ? manager->m_clrBarText : ::GetSysColor(COLOR_BTNTEXT);
        // Both icons are separate copies, so the shared cache's icons never reach the button; if a
        // picture cannot be had, null is passed.
        m_collapseToggle->SetIcon(OwnedSymbolicIcon(u"pan-up", sizes.scaledSmallWidth, color));
        m_collapseToggle->SetSecondIcon(OwnedSymbolicIcon(u"pan-down", sizes.scaledSmallWidth, color));
    }
}

void CBaseEditWnd::LoadFormatPanelImages(const RibbonImageSizes& sizes, CMFCRibbonCategory* category)
{
    // The format commands draw the desktop's pictures by command (EditorCommandIcons) at the size of
    // the tool bar the DPI chooses; nothing is loaded per category.
    (void)sizes;
    (void)category;
}
