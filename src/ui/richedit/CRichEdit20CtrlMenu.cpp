// The text controls' context menu: the edit commands, the link commands for the selection's link, word
// wrap and the spelling commands, fitted to the control; the command chosen goes to the control, or,
// for what the editor carries out (its dialogs, the links, the dictionaries), to its frame.
#include "ui/richedit/CRichEdit20Ctrl.h"

#include "controls/ControlStyles.h"
#include "framework/CFrameWnd.h"
#include "framework/MenuHandles.h"
#include "framework/MenuTracking.h"
#include "framework/Resources.h"
#include "platform/window/RichEditTypes.h"
#include "ui/richedit/RichEditCommands.h"
#include "ui/extensions/MainCommands.h"

namespace {
constexpr UINT kContextMenu = 208;
// The sub-menus of menu 208.
constexpr int kReadOnlySingleLine = 0, kReadOnlyMultiLine = 1, kEditable = 2;

// Scans the top level of the menu alone. An entry that opens a sub-menu has no id of its own and
// never matches a command, and -1 tells the caller that the command is not there.
int PositionOf(HMENU menu, UINT id)
{
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (GetMenuItemID(menu, i) == id)
            return i;
    return -1;
}

// The two range tests lean on the numeric order of the command ids, so renumbering a command can
// change where it is sent.
bool GoesToFrame(UINT id)
{
    return id == cmd::kDownloadDictionaries || id == cmd::kCheckSpelling || (id >= cmd::kFirstDictionary && id <= cmd::kLastDictionary)
        || id == cmd::kEditHyperlink || (id >= cmd::kSelectHyperlink && id <= cmd::kRemoveHyperlink);
}
} // namespace

void CRichEdit20Ctrl::OnContextMenu(CWnd*, CPoint point)
{
    POINT at{point.x, point.y};
    // Both coordinates must be -1, since a single -1 can be a real place on a desktop with several
    // monitors.
    if (point.x == -1 && point.y == -1) { // asked for from the keyboard: at the caret
        DWORD start = 0, end = 0;
        SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        POINTL caret{};
        // The rich edit form of this message fills a POINTL in client coordinates, hence the
        // conversion to the screen below.
        SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&caret), LPARAM(end));
        at = POINT{caret.x, caret.y};
        ::ClientToScreen(m_hWnd, &at);
    }
    // A click outside the selection moves the caret there first.
    POINT client = at;
    ::ScreenToClient(m_hWnd, &client);
    POINTL probe{client.x, client.y};
    const int under = int(SendMessage(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&probe)));
    DWORD start = 0, end = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Both ends count as inside. With 5 to 9 selected, a click at 9 keeps the selection, and one
    // at 10 collapses it to 10.
    if (under < int(start) || under > int(end)) {
        SendMessage(EM_SETSEL, WPARAM(under), LPARAM(under));
        start = end = DWORD(under);
    }
    HMENU menu = LoadMenuW(nullptr, kContextMenu);
    if (!menu)
        return;
    const int sub = !IsReadOnly() ? kEditable : (GetStyle() & ES_MULTILINE) ? kReadOnlyMultiLine : kReadOnlySingleLine;
    TrackContextMenu(GetSubMenu(menu, sub), int(start), int(end), at.x, at.y);
    // Destroying the loaded menu destroys its sub-menus too, so the one that was tracked must not
    // be used after this.
    DestroyMenu(menu);
}

// Deletes and inserts entries for good, so it needs a freshly loaded menu. The result says whether
// spelling suggestions should be added.
bool CRichEdit20Ctrl::FitContextMenu(HMENU menu)
{
    EnableMenuItem(menu, cmd::kToggleWordWrap, MF_BYCOMMAND | ((m_flags & kUserMaySwitchWrap) ? MF_ENABLED : MF_GRAYED));
    CheckMenuItem(menu, cmd::kToggleWordWrap,
                  MF_BYCOMMAND | ((m_flags & (kUserMaySwitchWrap | kWordWrap)) == (kUserMaySwitchWrap | kWordWrap) ? MF_CHECKED : MF_UNCHECKED));
    const bool spelling = !IsReadOnly() && (m_flags & kSpellingAllowed);
    EnableMenuItem(menu, cmd::kCheckSpelling, MF_BYCOMMAND | (spelling ? MF_ENABLED : MF_GRAYED));

    bool lookUpWord = spelling;
    if (!IsReadOnly()) {
        HyperlinkInfo link;
        // GetHyperlinkInfo is asked only in a multi-line control, and 0 is its success value.
        const bool oneLink = (GetStyle() & ES_MULTILINE) && GetHyperlinkInfo(link, TRUE, FALSE) == 0;
        // A link with an address is not prose, so no suggestions are looked up for it.
        if (oneLink)
            lookUpWord = lookUpWord && link.address.IsEmpty();
        if (!oneLink) {
            for (UINT id : {cmd::kEditHyperlink, cmd::kSelectHyperlink, cmd::kOpenHyperlink, cmd::kRemoveHyperlink})
                DeleteMenu(menu, id, MF_BYCOMMAND);
        } else {
            DeleteMenu(menu, cmd::kSelectHyperlink, MF_BYCOMMAND);
            DeleteMenu(menu, cmd::kOpenHyperlink, MF_BYCOMMAND);
            if (link.address.IsEmpty() || link.kind != 2)
                DeleteMenu(menu, cmd::kRemoveHyperlink, MF_BYCOMMAND);
            // The position is looked up after the deletions above, because they shift the entries
            // that follow.
            if (const int dateTime = PositionOf(menu, cmd::kInsertDateTime); dateTime >= 0)
                InsertMenuW(menu, UINT(dateTime), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        }
    }
    // Without spelling, Check Spelling goes, and with it the dictionaries' sub-menu and its separator.
    if (const int check = PositionOf(menu, cmd::kCheckSpelling); check >= 0) {
        // The dictionaries' sub-menu is found by its place directly above Check Spelling, so the
        // menu resource must keep that order.
        if (HMENU dictionaries = check >= 1 ? GetSubMenu(menu, check - 1) : nullptr)
            EnableMenuItem(dictionaries, cmd::kDownloadDictionaries, MF_BYCOMMAND | (spelling ? MF_ENABLED : MF_GRAYED));
        // Runs downwards so that a deletion does not move the entries still to go: with Check
        // Spelling at 7, it removes 7, 6 and 5.
        if (!spelling)
            for (int i = check; i >= 0 && i >= check - 2; --i)
                DeleteMenu(menu, UINT(i), MF_BYPOSITION);
    }
    return lookUpWord;
}

// Returns FALSE once a command was carried out or sent on, and TRUE when there was no menu,
// nothing was chosen or the window is gone.
BOOL CRichEdit20Ctrl::TrackContextMenu(HMENU menu, int selectionStart, int selectionEnd, int x, int y)
{
    if (!menu)
        return TRUE;
    m_spellingOffer = SpellingOffer{};
    if (FitContextMenu(menu)) {
        // The word still being typed has not been checked yet, so it is settled before suggestions
        // are gathered.
        if (m_flags & kPlainText)
            CheckPendingWord();
        AddSpellingSuggestions(menu, selectionStart, selectionEnd);
    }
    // The "Spelling:" item names the dictionary, its sub-menu lists the installed ones.
    PrepareSpellingMenus(menu);
    // Looked up again because FitContextMenu may have deleted the entry together with its
    // sub-menu.
    if (const int check = PositionOf(menu, cmd::kCheckSpelling); check >= 1)
        if (HMENU dictionaries = GetSubMenu(menu, check - 1))
            PrepareSpellingMenus(dictionaries);
    // TPM_RETURNCMD hands back the chosen id instead of sending WM_COMMAND, which lets the code
    // below pick the receiver. 0 means the menu was dismissed.
    const UINT chosen = UINT(::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y, 0, m_hWnd, nullptr));
    // Messages are dispatched while the menu is open, so the control may have been destroyed by
    // the time it closes.
    if (!chosen || !::IsWindow(m_hWnd))
        return TRUE;
    CWnd* frame = GetParentFrame();
    if (RunSpellingCommand(chosen))
        return FALSE;
    if (GoesToFrame(chosen)) {
        CWnd* target = frame ? frame : GetParent();
        if (target)
            target->SendMessage(WM_COMMAND, chosen, 0);
    } else {
        SendMessage(WM_COMMAND, chosen, 0);
    }
    return FALSE;
}
