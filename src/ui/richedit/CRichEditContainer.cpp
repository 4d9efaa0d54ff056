/*
 * Hosts the note's text control in a window of its own and carries out the editor's commands on
 * it: formatting, links, tables, fonts and find. Commands arrive through the message map, pass
 * IsFormatCommandEnabled where they change formatting, and become rich edit messages to
 * m_richEdit, often after the present format has been read. In the other direction, selection
 * changes come through OnNotify and refresh the ribbon's font boxes. The ribbon may be absent, so
 * code that uses it tests for null first. The last search text and flags are shared by the
 * containers, while the progress of a search belongs to one container.
 */
#include "ui/richedit/CRichEditContainer.h"

#include "controls/ControlStyles.h"
#include "core/paths/ShellLaunch.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "framework/CCmdUI.h"
#include "framework/CFindReplaceDialog.h"
#include "ui/common/CFindReplaceDialogEx.h"
#include "platform/window/SystemMetrics.h"
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCRibbonColorButton.h"
#include "ui/extensions/CVLMFCRibbonFontNameComboBox.h"
#include "draw/FontFamilies.h"
#include "ui/extensions/CVLMFCRibbonFontSizeComboBox.h"
#include "ui/richedit/CInsertHyperlinkDlg.h"
#include "ui/richedit/CInsertTableDlg.h"
#include "controls/RichEditTextModel.h"
#include "framework/FindReplace.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/RichEditTypes.h"
#include "richtext/RtfHelpers.h"
#include "ui/richedit/RichEditCommands.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>
#include <cstdlib>
#include <string>

IMPLEMENT_DYNAMIC(CRichEditContainer, CWnd)

namespace {
// The system hands out this number at run time and gives the same one to whoever registers the
// same string, which is how the find dialog's messages reach the map below.
const UINT g_findReplaceMessage = ::RegisterWindowMessageW(FINDMSGSTRINGW);
// What was last sought and how, for every note editor (one find dialog at a time).
CString g_lastFind;
DWORD g_findFlags = FR_DOWN;
} // namespace

BEGIN_MESSAGE_MAP(CRichEditContainer, CWnd)
    ON_COMMAND(CRichEditContainer::kFind, OpenFindDialog)
    ON_COMMAND(CRichEditContainer::kFontName, ApplyFontName)
    ON_COMMAND(CRichEditContainer::kFontSize, ApplyFontSize)
    ON_REGISTERED_MESSAGE(g_findReplaceMessage, OnFindReplace)
    ON_MESSAGE(WM_DESTROY, OnDestroyMessage)
    ON_COMMAND_RANGE(cmd::kBold, cmd::kJustify, OnFormatCommand)
    ON_COMMAND_RANGE(cmd::kShrinkFont, cmd::kGrowFont, OnFormatCommand)
    ON_COMMAND(cmd::kInsertHyperlink, EditHyperlinkFromDialog)
    ON_COMMAND(cmd::kEditHyperlink, EditHyperlinkFromDialog)
    ON_COMMAND(cmd::kRemoveHyperlink, OnRemoveHyperlink)
    ON_COMMAND(cmd::kInsertPicture, OnInsertPicture)
    ON_UPDATE_COMMAND_UI_RANGE(cmd::kBold, cmd::kGrowFont, OnUpdateFormatCommand)
    ON_UPDATE_COMMAND_UI(cmd::kInsertHyperlink, OnUpdateFormatCommand)
    ON_UPDATE_COMMAND_UI(cmd::kEditHyperlink, OnUpdateFormatCommand)
    ON_UPDATE_COMMAND_UI(cmd::kRemoveHyperlink, OnUpdateFormatCommand)
    ON_UPDATE_COMMAND_UI(cmd::kInsertPicture, OnUpdateFormatCommand)
    ON_MESSAGE(WM_CREATE, OnCreateMessage)
    ON_MESSAGE(WM_SIZE, OnSizeMessage)
    ON_MESSAGE(WM_SETFOCUS, OnSetFocusMessage)
END_MESSAGE_MAP()

namespace {
constexpr DWORD kControlStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL | ES_WANTRETURN | ES_MULTILINE;
constexpr int kListOffset = 360; // twips between a bullet or number and the text
// The sizes the size box lists; above the last the steps are ten points.
constexpr int kListedSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// EM_STREAMOUT calls this repeatedly, once for each chunk. The cookie is the string GetRtf passed
// in, pcb reports how much was taken, and a nonzero result would end the streaming.
DWORD AppendBytes(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb)
{
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer), size_t(cb));
    *pcb = cb;
    return 0;
}

// The mask says which attribute a change touches and the effect which bits are switched on in it.
// The superscript and subscript masks each cover both bits, so setting one effect clears the
// other.
struct EffectCommand {
    UINT id;
    DWORD mask, effect;
};
// Read both to run a command and to find its check state, so one new row serves both.
constexpr EffectCommand kEffectCommands[] = {
    {cmd::kBold, CFM_BOLD, CFE_BOLD},
    {cmd::kItalic, CFM_ITALIC, CFE_ITALIC},
    {cmd::kUnderline, CFM_UNDERLINE, CFE_UNDERLINE},
    {cmd::kStrikethrough, CFM_STRIKEOUT, CFE_STRIKEOUT},
    {cmd::kSuperscript, CFM_SUPERSCRIPT, CFE_SUPERSCRIPT},
    {cmd::kSubscript, CFM_SUBSCRIPT, CFE_SUBSCRIPT},
};
struct AlignCommand {
    UINT id;
    WORD alignment;
};
constexpr AlignCommand kAlignCommands[] = {
    {cmd::kAlignLeft, PFA_LEFT},
    {cmd::kCenter, PFA_CENTER},
    {cmd::kAlignRight, PFA_RIGHT},
    {cmd::kJustify, PFA_JUSTIFY},
};

// True for the root window itself and its descendants; a null window, as when no window of the
// thread has the focus, gives false.
bool IsWithin(HWND window, HWND root) { return window && root && (window == root || ::IsChild(root, window)); }
} // namespace

CRichEditContainer::~CRichEditContainer() = default;

BOOL CRichEditContainer::Create(const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(nullptr, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id);
}

LRESULT CRichEditContainer::OnCreateMessage(WPARAM, LPARAM)
{
    if (Default() == -1)
        return -1;
    ModifyStyle(0, WS_CLIPCHILDREN);
    // Created with an empty rectangle and fitted to the client area below. A failure here makes
    // the container's own creation fail too.
    if (!m_richEdit.Create(kControlStyle, RECT{0, 0, 0, 0}, this, kControlId))
        return -1;
    // The notes take part in spelling wherever the program has a spell checker; they are checked as
    // the user types when the option says so and they are editable.
    if (CRichEdit20Ctrl::GetSpellChecker())
        m_richEdit.ModifyFlags(0, CRichEdit20Ctrl::kSpellingAllowed);
    RECT client;
    GetClientRect(&client);
    m_richEdit.MoveWindow(client);
    // A SetReadOnly call made before the window existed could just store its value, so it is
    // applied now. It comes after the spelling flag because it also sets the spelling state.
    SetReadOnly(m_readOnly);
    return 0;
}

LRESULT CRichEditContainer::OnSizeMessage(WPARAM, LPARAM lParam)
{
    const LRESULT result = Default();
    const int width = LOWORD(lParam), height = HIWORD(lParam);
    // A size of 0 by 0, as minimizing produces, is passed over, so the control keeps the size it
    // had.
    if (m_richEdit.m_hWnd && (width || height))
        m_richEdit.MoveWindow(RECT{0, 0, width, height});
    return result;
}

// The container has nothing to type into, so the focus moves on to the text control.
LRESULT CRichEditContainer::OnSetFocusMessage(WPARAM, LPARAM)
{
    if (m_richEdit.m_hWnd)
        m_richEdit.SetFocus();
    return 0;
}

// The callback appends, so the string is emptied first. SendMessage returns after the whole text
// has been streamed, which lets the stream structure live on the stack.
void CRichEditContainer::GetRtf(std::string& out)
{
    out.clear();
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&out), 0, &AppendBytes};
    m_richEdit.SendMessage(EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
}

// May be called before the window exists; the stored value is then applied at creation. Checking
// as the user types is on only while the text is editable and the option is set.
void CRichEditContainer::SetReadOnly(BOOL readOnly)
{
    m_readOnly = readOnly;
    if (m_richEdit.m_hWnd) {
        m_richEdit.SetReadOnly(readOnly);
        if (CRichEdit20Ctrl::GetSpellChecker())
            m_richEdit.SetSpellingState(TRUE, !readOnly && CRichEdit20Ctrl::IsAsYouTypeOptionOn());
    }
}

BOOL CRichEditContainer::IsEditorFocused() const
{
    HWND focus = ::GetFocus();
    // While the ribbon shows its key tips it holds the focus for the editor it gives it back to.
    if (m_ribbon && focus && focus == m_ribbon->GetSafeHwnd() && m_ribbon->GetFocusBeforeKeyTips())
        focus = m_ribbon->GetFocusBeforeKeyTips();
    return IsWithin(focus, m_hWnd) ? TRUE : FALSE;
}

// The gate for the formatting commands: the control must exist, be enabled and editable, and hold
// the focus, directly or through the ribbon's key tips.
BOOL CRichEditContainer::IsFormatCommandEnabled() const
{
    return m_richEdit.m_hWnd && m_richEdit.IsWindowEnabled() && !(m_richEdit.GetStyle() & ES_READONLY) && IsEditorFocused();
}

// Returns 1 or 0 for commands that have a check state and -1 for the others, for which
// OnUpdateFormatCommand sets no check.
int CRichEditContainer::IsFormatCommandChecked(UINT id)
{
    for (const EffectCommand& c : kEffectCommands)
        if (c.id == id) {
            CHARFORMAT2W format{};
            format.cbSize = sizeof format;
            m_richEdit.SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
            // On return a mask bit is set when the attribute is the same throughout the selection.
            // Text that is partly bold lacks the bit and so counts as not bold.
            return (format.dwMask & c.mask) && (format.dwEffects & c.effect) ? 1 : 0;
        }
    PARAFORMAT2 paragraph{};
    paragraph.cbSize = sizeof paragraph;
    m_richEdit.SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&paragraph));
    for (const AlignCommand& c : kAlignCommands)
        if (c.id == id)
            return (paragraph.dwMask & PFM_ALIGNMENT) && paragraph.wAlignment == c.alignment ? 1 : 0;
    if (id == cmd::kBullets)
        return paragraph.wNumbering == PFN_BULLET ? 1 : 0;
    // The values above PFN_BULLET are the kinds of numbers and letters, and any of them counts as
    // numbering.
    if (id == cmd::kNumbering)
        return paragraph.wNumbering > PFN_BULLET ? 1 : 0;
    return -1;
}

// On unless the whole selection (or the caret's word) already has the effect; super- and subscript
// exclude each other.
void CRichEditContainer::ToggleEffect(DWORD mask, DWORD effect)
{
    CHARFORMAT2W format{};
    format.cbSize = sizeof format;
    m_richEdit.SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    // A partly bold selection gives false here and becomes bold throughout; the same command again
    // then finds it all bold and takes it off.
    const bool allSet = (format.dwMask & mask) && (format.dwEffects & effect);
    CHARFORMAT2W change{};
    change.cbSize = sizeof change;
    change.dwMask = mask;
    change.dwEffects = allSet ? 0 : effect;
    // SCF_WORD extends the change to the word around the caret when nothing is selected.
    m_richEdit.SendMessage(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, reinterpret_cast<LPARAM>(&change));
}

void CRichEditContainer::Align(WORD alignment)
{
    PARAFORMAT2 paragraph{};
    paragraph.cbSize = sizeof paragraph;
    m_richEdit.SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&paragraph));
    // Paragraphs that all have this alignment are left untouched. With mixed alignments the mask
    // bit is missing and the change goes ahead.
    if ((paragraph.dwMask & PFM_ALIGNMENT) && paragraph.wAlignment == alignment)
        return;
    m_richEdit.SetAlignment(alignment);
}

void CRichEditContainer::ToggleNumbering(bool bullets)
{
    PARAFORMAT2 paragraph{};
    paragraph.cbSize = sizeof paragraph;
    m_richEdit.SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&paragraph));
    // The two kinds are told apart, so choosing numbering on a bulleted list turns it into a
    // numbered one, while choosing bullets there ends the list.
    const bool on = bullets ? paragraph.wNumbering == PFN_BULLET : paragraph.wNumbering > PFN_BULLET;
    PARAFORMAT2 change{};
    change.cbSize = sizeof change;
    // The start and style fields set below take effect only when the mask names them, which it
    // does for numbering and not for bullets.
    change.dwMask = PFM_NUMBERING | PFM_OFFSET | (bullets ? 0 : PFM_NUMBERINGSTYLE | PFM_NUMBERINGSTART);
    change.wNumbering = on ? 0 : bullets ? PFN_BULLET : PFN_ARABIC;
    // Ending the list also takes back the hanging indent, which would otherwise stay behind.
    change.dxOffset = on ? 0 : kListOffset;
    change.wNumberingStart = 1;
    change.wNumberingStyle = PFNS_PERIOD;
    m_richEdit.SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&change));
}

// Does not test whether the command is allowed; OnFormatCommand does that before it calls. FALSE
// means that the id is not one of those run here.
BOOL CRichEditContainer::RunFormatCommand(UINT id)
{
    for (const EffectCommand& c : kEffectCommands)
        if (c.id == id) {
            ToggleEffect(c.mask, c.effect);
            return TRUE;
        }
    for (const AlignCommand& c : kAlignCommands)
        if (c.id == id) {
            Align(c.alignment);
            return TRUE;
        }
    switch (id) {
    case cmd::kIncreaseIndent: m_richEdit.IncreaseIndent(); return TRUE;
    case cmd::kDecreaseIndent: m_richEdit.DecreaseIndent(); return TRUE;
    case cmd::kBullets: ToggleNumbering(true); return TRUE;
    case cmd::kNumbering: ToggleNumbering(false); return TRUE;
    case cmd::kGrowFont:
    case cmd::kShrinkFont: {
        // The size box steps through its own sizes and shows the new one; without a ribbon, the same list.
        auto* box = m_ribbon ? dynamic_cast<CVLMFCRibbonFontSizeComboBox*>(m_ribbon->FindByID(kFontSize)) : nullptr;
        // A size of 0 means there is no step to take, for instance when the selection mixes sizes.
        // Nothing changes then, yet the command counts as handled.
        const int size = box ? box->StepSize(id == cmd::kGrowFont ? 1 : -1) : NextFontSize(SelectionPoints(), id == cmd::kGrowFont);
        if (size > 0)
            SetSelectionFontSize(size);
        return TRUE;
    }
    default: return FALSE;
    }
}

BOOL CRichEditContainer::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the command id. A cancel puts the focus back into the text and goes no
    // further.
    if (LOWORD(wParam) == IDCANCEL) {
        m_richEdit.SetFocus();
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CRichEditContainer::OnFormatCommand(UINT id)
{
    if (!IsFormatCommandEnabled())
        return;
    // These three are not known to RunFormatCommand: the table needs its dialog and the colours
    // are read from their ribbon buttons.
    if (id == cmd::kInsertTable)
        InsertTableFromDialog();
    else if (id == cmd::kFontColor || id == cmd::kHighlightColor)
        ApplyColor(id);
    else
        RunFormatCommand(id);
}

// The ids of the range this container does not carry out (the ribbon's colour buttons) go on to others.
void CRichEditContainer::OnUpdateFormatCommand(CCmdUI* ui)
{
    // A new command must be listed here as well as in the message map, or its button's state is
    // left to other handlers.
    static constexpr UINT kOwn[] = {cmd::kBold, cmd::kItalic, cmd::kUnderline, cmd::kAlignLeft, cmd::kSuperscript, cmd::kSubscript, cmd::kCenter, cmd::kAlignRight,
                                    cmd::kIncreaseIndent, cmd::kDecreaseIndent, cmd::kBullets, cmd::kStrikethrough, cmd::kNumbering, cmd::kInsertTable,
                                    cmd::kJustify, cmd::kShrinkFont, cmd::kGrowFont, cmd::kInsertHyperlink, cmd::kEditHyperlink, cmd::kRemoveHyperlink,
                                    cmd::kFontColor, cmd::kHighlightColor, cmd::kInsertPicture};
    if (std::find(std::begin(kOwn), std::end(kOwn), ui->m_nID) == std::end(kOwn)) {
        ui->ContinueRouting();
        return;
    }
    BOOL enabled = IsFormatCommandEnabled();
    // The two link commands need more than the common gate: they are greyed when GetHyperlinkInfo
    // reports anything but 0 for the selection.
    if (enabled && (ui->m_nID == cmd::kInsertHyperlink || ui->m_nID == cmd::kEditHyperlink)) {
        HyperlinkInfo info;
        enabled = m_richEdit.GetHyperlinkInfo(info, FALSE, FALSE) == 0;
    }
    ui->Enable(enabled);
    if (const int checked = IsFormatCommandChecked(ui->m_nID); checked >= 0)
        ui->SetCheck(checked);
}

void CRichEditContainer::OnRemoveHyperlink()
{
    if (IsFormatCommandEnabled())
        RemoveHyperlink();
}

// Works in pixels at 96 DPI, of which each is 15 twips. A client width of 600 with a bar of 17
// leaves 574, so three columns get 191 pixels or 2865 twips each. Dividing before multiplying
// rounds each column down, so together they do not exceed the visible width. The lower bounds of 1
// prevent a division by zero.
int CRichEditContainer::FitColumnWidth(int clientWidth, int scrollBarWidth, int dpi, int columns)
{
    const int visible = MulDiv(clientWidth - scrollBarWidth - 9, 96, std::max(1, dpi));
    return visible / std::max(1, columns) * 15;
}

void CRichEditContainer::InsertTableFromDialog()
{
    EnterModalState modal(GetParent() ? GetParent()->m_hWnd : m_hWnd);
    CInsertTableDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    int width = dialog.m_columnWidth;
    // Without a fixed width the columns share the editor's visible width evenly.
    if (!dialog.m_fixedWidth) {
        RECT client;
        m_richEdit.GetClientRect(&client);
        width = FitColumnWidth(client.right - client.left, GetSystemMetrics(SM_CXHSCROLL), GetScreenDpiX(), dialog.m_columns);
    }
    m_richEdit.InsertTable(dialog.m_columns, dialog.m_rows, width);
}

void CRichEditContainer::EditHyperlinkFromDialog()
{
    if (!IsFormatCommandEnabled())
        return;
    EnterModalState modal(GetParent() ? GetParent()->m_hWnd : m_hWnd);
    HyperlinkInfo info;
    // Fills in the range, display text and address to start from. On failure there is nothing to
    // edit, so it beeps and shows no dialog.
    if (m_richEdit.GetHyperlinkInfo(info, TRUE, TRUE) != 0) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    // When the text itself reads as an address but no link is there yet, the dialog starts with it
    // as the address.
    if (info.address.IsEmpty() && IsDirectLink(NormalizeLinkAddress(info.displayText, false)))
        info.address = info.displayText;
    CInsertHyperlinkDlg dialog(this);
    dialog.m_displayText = info.displayText;
    dialog.m_address = info.address;
    // The flag is lowered at the end only if it was raised here, so one that was already up stays
    // up.
    const bool raised = !(m_richEdit.GetFlags() & CRichEdit20Ctrl::kDialogOpen);
    if (raised)
        m_richEdit.ModifyFlags(0, CRichEdit20Ctrl::kDialogOpen);
    if (dialog.DoModal() == IDOK) {
        if (!dialog.m_address.IsEmpty()) {
            InsertHyperlink(m_richEdit, info.start, info.end, dialog.m_displayText, dialog.m_address);
        } else {
            // An emptied address means no link: the range is replaced by the display text alone.
            // The TRUE lets the user undo it.
            CHARRANGE range{info.start, info.end};
            m_richEdit.SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
            m_richEdit.SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(dialog.m_displayText.GetString()));
        }
    }
    if (raised)
        m_richEdit.ModifyFlags(CRichEdit20Ctrl::kDialogOpen, 0);
}

// Shows the selection's font in the ribbon. A box that is missing from the ribbon is skipped, and
// a face or size that varies over the selection leaves its box empty.
void CRichEditContainer::UpdateFormatControls()
{
    if (!m_ribbon || !m_richEdit.m_hWnd)
        return;
    CHARFORMATW format{};
    format.cbSize = sizeof format;
    m_richEdit.SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    if (auto* names = dynamic_cast<CVLMFCRibbonFontNameComboBox*>(m_ribbon->FindByID(kFontName))) {
        CString face = (format.dwMask & CFM_FACE) ? CString(format.szFaceName) : CString();
        int index = face.IsEmpty() ? -1 : names->FindItem(face);
        // A face this desktop does not have ("Segoe UI" of a note written elsewhere) shows as the face
        // it is drawn with.
        if (index < 0 && !face.IsEmpty()) {
            face = CString(DrawnFamilyName(std::u16string(face.GetString())).c_str());
            index = names->FindItem(face);
        }
        // Reached with -1 when the list lacks the face, or when the item cannot be selected; the
        // name is then written as plain text.
        if (index < 0 || !names->SelectItem(index))
            names->SetEditText(face);
    }
    if (auto* sizes = dynamic_cast<CVLMFCRibbonFontSizeComboBox*>(m_ribbon->FindByID(kFontSize))) {
        // The height is in twips, 20 to a point, and the division drops halves: 210 shows as 10.
        if (!(format.dwMask & CFM_SIZE))
            sizes->SetEditText(u"");
        else if (const int points = int(format.yHeight / 20); !sizes->SelectSize(points))
            sizes->SetEditText(CString(std::to_string(points).c_str()));
    }
}

void CRichEditContainer::ApplyFontName()
{
    auto* names = m_ribbon ? dynamic_cast<CVLMFCRibbonFontNameComboBox*>(m_ribbon->FindByID(kFontName)) : nullptr;
    // An empty name box is no request to change the font, so it is ignored.
    if (!names || names->GetEditText().IsEmpty() || !IsFormatCommandEnabled())
        return;
    CHARFORMATW format{};
    format.cbSize = sizeof format;
    m_richEdit.SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    const CString face = names->GetEditText();
    // If the whole selection already has this face, whatever the case of its letters, nothing is
    // sent.
    if ((format.dwMask & CFM_FACE) && face.CompareNoCase(format.szFaceName) == 0)
        return;
    CHARFORMATW change{};
    change.cbSize = sizeof change;
    change.dwMask = CFM_FACE | CFM_CHARSET;
    change.bCharSet = 1; // the default character set
    // The field holds 32 units. Cutting the name to 31 leaves the last one zero, as the
    // terminator.
    const std::u16string name(face.Left(31).GetString());
    std::copy(name.begin(), name.end(), change.szFaceName);
    m_richEdit.SendMessage(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, reinterpret_cast<LPARAM>(&change));
}

void CRichEditContainer::ApplyColor(UINT id)
{
    // The command and its colour button share one id, so the id that arrives also finds the button
    // that holds the colour.
    auto* button = m_ribbon ? dynamic_cast<CMFCRibbonColorButton*>(m_ribbon->FindByID(id)) : nullptr;
    if (!button)
        return;
    const COLORREF color = button->GetColor();
    // Either value stands for the automatic colour. The auto effect is then set, and the control
    // uses the system's colour in place of the one in the structure.
    const bool automatic = color == COLORREF(-1) || color == 0xFF000000;
    CHARFORMAT2W change{};
    change.cbSize = sizeof change;
    if (id == cmd::kFontColor) {
        change.dwMask = CFM_COLOR;
        change.dwEffects = automatic ? CFE_AUTOCOLOR : 0;
        change.crTextColor = automatic ? 0 : color;
    } else {
        change.dwMask = CFM_BACKCOLOR;
        change.dwEffects = automatic ? CFE_AUTOBACKCOLOR : 0;
        change.crBackColor = automatic ? 0 : color;
    }
    m_richEdit.SendMessage(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, reinterpret_cast<LPARAM>(&change));
}

// Leaves the box showing what the text now has. Text that is no valid size falls back to the
// selection's present size, and a selection of mixed sizes empties the box.
void CRichEditContainer::ApplyFontSize()
{
    auto* sizes = m_ribbon ? dynamic_cast<CVLMFCRibbonFontSizeComboBox*>(m_ribbon->FindByID(kFontSize)) : nullptr;
    if (!sizes || !IsFormatCommandEnabled())
        return;
    const int shown = ApplyFontSizeText(sizes->GetEditText());
    if (shown > 0)
        sizes->SelectSize(shown); // the list's item when it has one, the text in any case
    sizes->SetEditText(shown > 0 ? CString(std::to_string(shown).c_str()) : CString());
}

// Returns whole points, with halves dropped, or 0 when the selection mixes sizes.
int CRichEditContainer::SelectionPoints()
{
    CHARFORMATW format{};
    format.cbSize = sizeof format;
    m_richEdit.SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    return (format.dwMask & CFM_SIZE) ? int(format.yHeight / 20) : 0;
}

// Returns 0 when there is no step. Larger: 12 gives 14, and 72 gives 82 if kMaxPoints allows it.
// Smaller: 100 gives 90, 75 gives 72, 72 gives 48, 8 gives 7, and 1 gives 0.
int CRichEditContainer::NextFontSize(int points, bool larger)
{
    if (points <= 0)
        return 0;
    if (larger) {
        for (int size : kListedSizes)
            if (size > points)
                return size;
        return points + 10 <= kMaxPoints ? points + 10 : 0;
    }
    // 72 is the last entry of kListedSizes and has to change along with it. The bound keeps a
    // ten-point step from jumping past the list's end.
    if (points > 72)
        return std::max(72, points - 10);
    for (auto size = std::rbegin(kListedSizes); size != std::rend(kListedSizes); ++size)
        if (*size < points)
            return *size;
    return points > 1 ? points - 1 : 0;
}

void CRichEditContainer::SetSelectionFontSize(int points)
{
    CHARFORMATW format{};
    format.cbSize = sizeof format;
    m_richEdit.SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    // A selection that has this size throughout is left alone; one of mixed sizes lacks the mask
    // bit and is set.
    if ((format.dwMask & CFM_SIZE) && format.yHeight == points * 20)
        return;
    CHARFORMATW change{};
    change.cbSize = sizeof change;
    change.dwMask = CFM_SIZE;
    change.yHeight = points * 20;
    m_richEdit.SendMessage(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, reinterpret_cast<LPARAM>(&change));
}

// Returns the size to show in the box. "12" is applied and returned, while an empty text, "0",
// "-5" and "12.5" change nothing and return the selection's present size.
int CRichEditContainer::ApplyFontSizeText(const CString& text)
{
    const std::u16string digits(text.GetString());
    int points = 0;
    bool number = !digits.empty();
    for (size_t i = 0; i < digits.size() && number; ++i) {
        const char16_t c = digits[i];
        if (c == u'-' && i == 0)
            continue;
        number = c >= u'0' && c <= u'9';
        // The cap of 100000 keeps a long run of digits from overflowing; the real limit follows
        // below.
        if (number)
            points = std::min(points * 10 + (c - u'0'), 100000);
    }
    if (!number || digits[0] == u'-' || points < 1)
        return SelectionPoints();
    points = std::min(points, kMaxPoints);
    SetSelectionFontSize(points);
    return points;
}

// A fresh search runs from the selection to the end of the text in its direction, and if it finds
// nothing there it goes round once to the part it skipped. After a match, a later miss returns
// FALSE without going round. m_firstSearch marks a fresh search, m_initialSearch where it began,
// and m_searchFound that going round is no longer due.
BOOL CRichEditContainer::FindNext(const CString& text, BOOL matchCase, BOOL wholeWord, BOOL down)
{
    CHARRANGE selection{};
    m_richEdit.SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    const int length = int(m_richEdit.SendMessage(WM_GETTEXTLENGTH)); // an upper bound is enough here
    if (m_firstSearch) {
        m_initialSearch = down ? selection.cpMin : selection.cpMax;
        m_firstSearch = 0;
        m_searchFound = 0;
    }
    FINDTEXTEXW find{};
    find.lpstrText = text.GetString();
    find.chrg.cpMin = selection.cpMin;
    // Starting one character on keeps the search from finding the selected match again: with 10 to
    // 14 selected, a search down starts at 11 and one up at 9.
    if (selection.cpMin != selection.cpMax)
        find.chrg.cpMin = down ? std::min(selection.cpMin + 1, length) : std::max(selection.cpMin - 1, 0);
    // The far end of the range: -1 stands for the end of the text when searching down.
    find.chrg.cpMax = down ? -1 : 0;
    const WPARAM flags = (matchCase ? FR_MATCHCASE : 0) | (wholeWord ? FR_WHOLEWORD : 0) | (down ? FR_DOWN : 0);
    // Selecting the match is also what moves the search along, since the next call starts from the
    // selection.
    auto search = [&]() {
        if (m_richEdit.SendMessage(EM_FINDTEXTEX, flags, reinterpret_cast<LPARAM>(&find)) < 0)
            return FALSE;
        m_richEdit.SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&find.chrgText));
        return TRUE;
    };
    if (search()) {
        m_searchFound = 1;
        return TRUE;
    }
    if (m_searchFound)
        return FALSE;
    m_searchFound = 1;
    const int sought = text.GetLength();
    if (down) {
        // The second pass ends the sought text's length beyond the starting point, so that a match
        // lying across that point is found too. A search begun at 50 for four characters covers 0
        // to 54, cut to the text's length.
        find.chrg = CHARRANGE{0, std::min(m_initialSearch + sought, length)};
        m_initialSearch = 0;
    } else {
        find.chrg = CHARRANGE{length, std::max(m_initialSearch - sought, 0)};
        m_initialSearch = length;
    }
    return search();
}

void CRichEditContainer::OpenFindDialog()
{
    // Opening the dialog begins a fresh search, even when it was already open.
    m_firstSearch = 1;
    if (m_findDialog) {
        m_findDialog->ShowWindow(SW_SHOW);
        ::SetActiveWindow(m_findDialog->m_hWnd);
        return;
    }
    CString selected;
    m_richEdit.GetText(selected, TRUE);
    // An empty selection, or one with a line break, does not serve as search text; the last text
    // sought takes its place.
    const CString text = selected.IsEmpty() || selected.FindOneOf(u"\r\n") >= 0 ? g_lastFind : selected;
    auto* dialog = new CFindReplaceDialogEx;
    if (!dialog->Create(TRUE, text, nullptr, g_findFlags, this)) {
        // The object is deleted here only when its window could not be made. After success the
        // container just keeps a pointer, which it drops when the dialog ends.
        delete dialog;
        return;
    }
    m_findDialog = dialog;
    dialog->ShowWindow(SW_SHOW);
}

LRESULT CRichEditContainer::OnFindReplace(WPARAM, LPARAM lParam)
{
    CFindReplaceDialog* dialog = CFindReplaceDialog::GetNotifier(lParam);
    if (!dialog)
        return 0;
    // The dialog is going away, so the pointer must be dropped here or OpenFindDialog would try to
    // show a window that is gone.
    if (dialog->IsTerminating()) {
        m_findDialog = nullptr;
        return 0;
    }
    if (!dialog->FindNext())
        return 0;
    // Kept before searching, so that a text that is not found is also offered the next time.
    g_lastFind = dialog->GetFindString();
    g_findFlags = (dialog->SearchDown() ? FR_DOWN : 0) | (dialog->MatchCase() ? FR_MATCHCASE : 0)
        | (dialog->MatchWholeWord() ? FR_WHOLEWORD : 0);
    if (!FindNext(g_lastFind, dialog->MatchCase(), dialog->MatchWholeWord(), dialog->SearchDown())) {
        // After a miss the next request counts as fresh and starts from the selection as it then
        // is.
        m_firstSearch = 1;
        MessageBeep(MB_ICONERROR);
        return 0;
    }
    MoveFindDialogOffMatch(*dialog);
    return 0;
}

// A dialog over the match it found hides it: it moves above the match when there is room, else
// below when it stays on the screen there, else it stays.
void CRichEditContainer::MoveFindDialogOffMatch(CWnd& dialog)
{
    CHARRANGE selection{};
    m_richEdit.SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    POINTL at{};
    // Gives the top left corner of the match's first character in client coordinates, hence the
    // conversion before comparing it with the dialog's screen rectangle.
    m_richEdit.SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), selection.cpMin);
    POINT match{int(at.x), int(at.y)};
    m_richEdit.ClientToScreen(&match);
    RECT box{};
    dialog.GetWindowRect(&box);
    if (!::PtInRect(&box, match))
        return;
    const int height = box.bottom - box.top;
    // The gap below is the larger one because it is measured from the top of the matched line and
    // must clear the line itself. At 96 DPI, with the match at 500 and a dialog 200 high, the
    // dialog's top goes to 280; with the match at 150 it goes to 190.
    const int above = ::MulDiv(20, GetScreenDpiY(), 96), below = ::MulDiv(40, GetScreenDpiY(), 96);
    int top = box.top;
    if (height < match.y)
        top = match.y - above - height;
    else if (match.y + below + height <= ::GetSystemMetrics(SM_CYSCREEN))
        top = match.y + below;
    else
        return;
    ::SetWindowPos(dialog.m_hWnd, nullptr, box.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CRichEditContainer::OnDestroyMessage(WPARAM, LPARAM)
{
    if (CFindReplaceDialog* dialog = m_findDialog) {
        // Cleared before the close message, so that no code run while the dialog closes finds it
        // through this pointer.
        m_findDialog = nullptr;
        dialog->SendMessage(WM_CLOSE);
    }
    return Default();
}

// Keeps the display text and drops the address by writing plain text over the link's range.
// Without a link at the selection it beeps and returns FALSE.
BOOL CRichEditContainer::RemoveHyperlink()
{
    HyperlinkInfo info;
    richedit::ITextStory* story = m_richEdit.GetStory();
    if (!story || m_richEdit.GetHyperlinkInfo(info, TRUE, TRUE) != 0 || info.address.IsEmpty()) {
        MessageBeep(MB_ICONWARNING);
        return FALSE;
    }
    richedit::CTextRange range(*story, info.start, info.end);
    range.SetText(std::u16string(info.displayText.GetString()));
    return TRUE;
}

// A link opens on a press and release with no mouse move between them, so dragging over a link to
// select text does not follow it.
LRESULT CRichEditContainer::OnLink(const ENLINK& link)
{
    switch (link.msg) {
    case WM_SETCURSOR: m_richEdit.ShowLinkTooltip(link); return 0;
    case WM_LBUTTONDOWN: m_linkPressed = true; return 0;
    case WM_MOUSEMOVE: m_linkPressed = false; return 0;
    case WM_LBUTTONUP:
        if (m_linkPressed)
            OnRichEditLinkNotify(m_hWnd, &link);
        m_linkPressed = false;
        return 0;
    // A nonzero result tells the control not to process the message itself.
    case WM_LBUTTONDBLCLK: return 1;
    default: return 0;
    }
}

BOOL CRichEditContainer::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Both the sender's id and the code are checked; other notifications go on to the base class.
    // These arrive because the control's event mask asks for them.
    if (header && header->idFrom == kControlId && header->code == EN_SELCHANGE) {
        UpdateFormatControls();
        *result = 0;
        return TRUE;
    }
    if (header && header->idFrom == kControlId && header->code == EN_LINK) {
        *result = OnLink(*reinterpret_cast<const ENLINK*>(lParam));
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, result);
}
