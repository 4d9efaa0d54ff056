// CRichEdit20Ctrl: the program's text control over the "RichEdit50W" window. It draws its own frame to
// match the flat look (the theme's edit frame, a one-pixel flat frame in a shade of its background, or
// the frame of the host's colour set, which follows focus, the pointer and enabling), a grey cue text
// while it is empty and editable, and takes the program's drawn scroll bars when the visual manager
// draws them.
#pragma once

#include "draw/GdiTypes.h"
#include "framework/CWnd.h"
#include "framework/MenuHandles.h"
#include "framework/MessageMap.h"
#include "platform/base/Containers.h"
#include "ui/richedit/LibraryExport.h"
#include "ui/richedit/RichEditCommands.h"

#include <string>
#include <utility>
#include <vector>

struct ControlColorSet;
class CRasterImage;
class CSpellChecker;
class CCmdUI;
class CMenu;
namespace richedit {
class ITextStory;
}

// What GetHyperlinkInfo found at the selection.
struct QRVN_UIRICHEDIT_EXPORT HyperlinkInfo {
    // 1 the selection starts outside links; 2 it lies in one link, or touches none; 3 it was widened
    // over links it covered in part or that differ at its ends; 4 it holds more than one link.
    int kind = 0;
    int start = -1, end = -1; // the range the link commands work on
    CString address;
    CString displayText;
};

class QRVN_UIRICHEDIT_EXPORT CRichEdit20Ctrl : public CWnd {
    DECLARE_DYNAMIC(CRichEdit20Ctrl)
public:
    // Bits of the flag word that the frame and the scroll bars read.
    static constexpr DWORD kThemedBorder = 0x2;     // the control draws the theme's edit frame itself
    static constexpr DWORD kHotBorder = 0x4;        // the host's frame follows the pointer
    static constexpr DWORD kOwnMailLinks = 0x8;     // the program makes the mailto links itself
    static constexpr DWORD kPlainText = 0x1;        // the clipboard gives and takes text only
    static constexpr DWORD kSpellingAllowed = 0x10000;
    static constexpr DWORD kSpellingEnabled = 0x20000; // the user's option to check as one types
    static constexpr DWORD kSpellingActive = 0x40000;  // the text was checked with the current dictionary
    static constexpr DWORD kSpellingDialogRuns = 0x80000; // the spelling dialog works over the text
    static constexpr DWORD kUserMaySwitchWrap = 0x10;
    static constexpr DWORD kWordWrap = 0x20;        // lines wrap at the window edge
    static constexpr DWORD kDialogOpen = 0x100;     // a dialog of the editor is open over the field
    static constexpr DWORD kInternalChange = 0x200; // the program replaces or inserts content
    static constexpr DWORD kNoDrawnScrollBars = 0x1000;

    CRichEdit20Ctrl() = default;
    ~CRichEdit20Ctrl() override;

    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // A plain-text field: the themed border, text only on the clipboard, EN_CHANGE (and EN_LINK with
    // linkNotify) to the parent, the selection shown without the focus; with autoUrl, web and e-mail
    // addresses in the text act as links.
    void InitPlainText(BOOL linkNotify, BOOL autoUrl);
    // The same for a field that may check spelling and make its own e-mail links (only where the
    // system's control did not: never here).
    void InitPlainTextEx(BOOL linkNotify, BOOL autoUrl, BOOL ownEmailLinks, BOOL spellingAllowed);

    DWORD GetFlags() const { return m_flags; }
    // The host sets kHotBorder and kNoDrawnScrollBars itself, the other bits follow the calls below.
    void ModifyFlags(DWORD remove, DWORD add) { m_flags = (m_flags & ~remove) | add; }

    // With visual styles on and a border style, the control takes the theme's edit frame in place of
    // the system's border; otherwise nothing changes.
    void UseThemedBorder();
    // The set stays the visual manager's (never copied or freed); null draws without one.
    virtual void SetHostValue(const ControlColorSet* colors);
    const ControlColorSet* GetHostValue() const { return m_pColors; }
    // A one-pixel frame in a shade of the background: lighter on a dark one, darker on a light one.
    void SetFlatBorder(BOOL on, COLORREF background);
    COLORREF GetFlatBorderColor() const { return m_flatBorderColor; }
    // The frame colour SetFlatBorder derives from a background.
    static COLORREF FlatBorderColorFor(COLORREF background);
    // Shown in grey while the control is empty and editable.
    void SetCueText(const CString& text);
    const CString& GetCueText() const { return m_cueText; }
    // The background an editable control paints (the read-only one the button face).
    void SetBackgroundColor(COLORREF color);
    COLORREF GetBackgroundColor() const { return m_background; }

    // The text as plain text (0), or, where the control makes mailto links itself and the text has an
    // "@", as an RTF document with the addresses as links in blue (1).
    int SetText(const CString& text, BOOL bold);
    // Replaces everything.
    void SetPlainText(const CString& text);
    // Streams a zero-terminated RTF string in over the whole content or the selection. Always 1.
    int SetRtf(const char* rtf, BOOL intoSelection);
    // Streams length bytes of RTF in at the selection, as the program's own change. Always 1.
    int InsertRtf(const char* rtf, size_t length);
    // A table of bordered cells columnWidth twips wide at the selection, one undo step; nothing unless
    // all three are positive.
    void InsertTable(int columns, int rows, int columnWidth);
    // The table InsertTable puts in, as RTF.
    static std::string BuildTableRtf(int columns, int rows, int columnWidth);
    // The picture as a static picture at the selection (a metafile holding it, its extents its size):
    // 0 when there is no valid picture, else 1.
    int InsertPictureAsMetafile(const CRasterImage* picture);
    // The whole text or the selection's, paragraph ends as CR LF. Always 1.
    int GetText(CString& out, BOOL selectionOnly);

    // All text, and what is typed later, in the colour (and on the background); remembered for SetReadOnly.
    void SetTextColor(COLORREF text);
    void SetColors(COLORREF text, COLORREF background);
    COLORREF GetTextColor() const { return m_textColor; }
    // Read-only shows the button face, editable the remembered background.
    void SetReadOnly(BOOL readOnly);

    // The clipboard as the field's commands use it: Copy puts the selection's text (non-zero when it
    // did), Cut copies and clears, Paste takes what the field takes; CanPaste is 0 when read-only.
    virtual BOOL CopySelection();
    virtual BOOL CutSelection();
    virtual void PasteFromClipboard();
    BOOL CanPaste() const;

    // The link the selection is in or covers: 0 when the range can be made one link, 1 when it cannot
    // (tables, pictures, several links). With select, a widened range becomes the selection.
    int GetHyperlinkInfo(HyperlinkInfo& info, BOOL wantText, BOOL select);
    // The control's document for ranges; null before the window exists.
    richedit::ITextStory* GetStory();

    // The selection's size in points, 0 when it mixes sizes or the control cannot tell.
    int GetSelectionFontSize();
    // The document SetText streams in for a text with e-mail addresses, in the face and size given.
    static std::string BuildMailLinkRtf(const CString& text, BOOL bold, const CString& face, int points);
    // Switches wrapping at the window edge; 0 when the host does not let the user switch it.
    int SetWordWrap(BOOL on);
    // The user's switch: wrapping changes and the owner (else the parent) is told cmd::kWordWrapSwitched.
    void OnToggleWordWrap();
    // Insert Date & Time: the date and time dialog over the control, inside the program's modal state;
    // its text replaces the selection as one step the user can undo.
    void OnInsertDateTime();

    // The context menu at the screen point ((-1, -1): at the caret, as the keyboard asks for it): a click
    // outside the selection moves the caret there; menu 208's sub-menu for editable, read-only multi-line
    // or read-only single-line controls.
    void OnContextMenu(CWnd* window, CPoint point);
    // Fits the menu to the control (word wrap, the selection's link, spelling), shows it at the screen
    // point and carries out the choice: FALSE when a command was chosen, TRUE otherwise.
    BOOL TrackContextMenu(HMENU menu, int selectionStart, int selectionEnd, int x, int y);
    // What TrackContextMenu does to the menu before showing it: word wrap enabled and checked by the
    // flags, the link items the selection's link calls for, the spelling items only where spelling is
    // allowed. True when the word at the selection is to be offered suggestions (spelling allowed, and
    // not inside a link that has an address).
    bool FitContextMenu(HMENU menu);

    // ---- As-you-type spelling (CRichEdit20CtrlSpellCheck.cpp, CRichEdit20CtrlCheckedRanges.cpp) ----
    //
    // Misspelled words get a red wave, a temporary mark of the control: never streamed, saved or
    // undone, never a change of the modified flag. Words are white-space-delimited tokens without the
    // punctuation around them. The user-interface thread never waits for the spell checker while
    // typing: a check that cannot take its lock at once stays pending and timer 1 retries it.

    // A checked stretch of a large text, [start, end).
    struct _tagLONGLONGINFO {
        int start = 0, end = 0;
        bool operator==(const _tagLONGLONGINFO&) const = default;
    };
    static constexpr int kLargeTextLength = 0x4000;
    static constexpr UINT kHostSpellingTimer = 1, kNavigationSpellingTimer = 2;
    // What ClassifyWord found besides a word to look up.
    enum SkipCode { kNotSkipped = 0, kSkipLink = 1, kSkipPunctuation = 2, kSkipNoLowerCase = 3, kSkipDigit = 4,
                    kSkipOneCharacter = 5, kSkipEmpty = 6 };

    // Spelling allowed (the host lets the control take part) and enabled (the user's option).
    void SetSpellingState(BOOL allowed, BOOL enabled);
    // The user's option to check spelling as one types (profile "Common", "CST", on by default).
    static BOOL IsAsYouTypeOptionOn();
    // The entry after every change; reason 0 derives it from the last input. 0 done, 1 nothing done.
    int CheckSpellingAfterChange(int reason);
    int CheckSpellingForReason(int reason);
    // Puts [start, end) on the word at start: its white-space-delimited token (marks cleared with
    // clearMarks), then trimmed to its first and last letter or digit.
    void ExpandToWord(int& start, int& end, BOOL clearMarks);
    // The next token after [start, end): 0 with the range on it, 1 when none is left or it starts after
    // limit (-1: no limit).
    int MoveToNextWord(int& start, int& end, int limit);
    // 0: the trimmed word [trimmedStart, trimmedEnd) is to be looked up; 1: settled, by skipCode or
    // markedAtOnce (letters after a symbol inside the word). applyMarks unmarks the skipped and marks
    // the marked-at-once words.
    int ClassifyWord(int start, int end, int& trimmedStart, int& trimmedEnd, BOOL& markedAtOnce, int& skipCode,
                     BOOL applyMarks);
    // Classifies and looks up one word, marks or unmarks it. 1 when the spell checker was busy.
    int CheckWord(int start, int end);
    // Marks (or unmarks) [start, end); nothing is marked while no dictionary is loaded.
    void ApplySpellingMark(int start, int end, BOOL misspelled);
    void SetSpellingMark(int start, int end, BOOL misspelled);
    int CheckRange(int start, int end, BOOL whole);
    int CheckWordsInRange(int start, int end);
    // The part of [start, end) not checked yet (large-text mode): 1 when all of it is; a second part
    // in secondStart/secondEnd (-1 when none).
    int GetUncheckedParts(int& start, int& end, int& secondStart, int& secondEnd);
    void AddCheckedRange(int start, int end);
    void AdjustCheckedRanges(int reason);
    void SaveEditState();
    void UpdateLargeTextMode();
    void GetVisibleRange(int& start, int& end);
    // Checks what came into view since the visible range was remembered.
    int CheckNewlyVisibleText(BOOL afterScroll);
    void RememberVisibleRange();
    int CheckPendingWord();
    // After the dictionary changed: marks cleared and the text checked again.
    int RecheckSpelling();
    // After a word was added: its later occurrences lose their marks.
    void UnmarkWordEverywhere(int start, int end);
    // The host's first check of what is on screen: timer 1 after 300 ms.
    void StartHostSpellingCheck();
    bool IsLargeTextMode() const { return m_largeText != 0; }
    const CArray<_tagLONGLONGINFO>& GetCheckedRanges() const { return m_checkedRanges; }
    // The milliseconds the timers wait; tests make them fire at once.
    static void SetSpellingTimerScale(double scale);
    // The marks as [start, end) ranges.
    std::vector<std::pair<int, int>> GetSpellingMarks();

    // ---- Spelling suggestions (CRichEdit20CtrlSpelling.cpp) ----

    // The program's spell checker, which the context menus ask (null: none, no suggestions).
    static void SetSpellChecker(CSpellChecker* checker);
    static CSpellChecker* GetSpellChecker();
    // The word at the selection start: 0 with its range and text when it is one to look up and holds
    // the selection, 1 for a word that is misspelled whatever a dictionary says (a "#" between
    // letters), -1 when there is none.
    int GetWordAtSelection(int selectionStart, int selectionEnd, int& wordStart, int& wordEnd, CString& word);
    // What the context menu offers for the word at the selection, at the menu's top: the suggestions
    // (at most 40, commands cmd::kFirstSuggestion on), or "(no suggestions)" disabled, then "&Add to
    // Dictionary" between separators; nothing for a correct word, no word or no spell checker.
    void AddSpellingSuggestions(HMENU menu, int selectionStart, int selectionEnd);
    // Carries out a suggestion or "&Add to Dictionary" chosen in the menu; false for other commands.
    bool RunSpellingCommand(UINT command);
    // The dictionary sub-menu (first item 33901) filled with the installed dictionaries, and the menu
    // ending in Check Spelling naming the selected one in its "&Spelling: " item.
    void OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu);
    void PrepareSpellingMenus(HMENU menu);

    // Installs the drawn bars when they are wanted (off clear and the manager draws them), else
    // removes them; the hosts call it again whenever the manager's options change.
    void SyncCustomScrollBars(BOOL off);
    // Hands the control's scroll information to the drawn bars; a wrapping control's horizontal bar
    // is left alone.
    void UpdateCustomScrollBars();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnEditCommand(UINT id);
    void OnUpdateEditCommand(CCmdUI* ui);
    LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    BOOL OnEraseBkgnd(CDC* dc);
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam);
    LRESULT OnFrameStateChange(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    bool IsReadOnly() const;
    void StreamRtfIn(const char* rtf, size_t length, BOOL intoSelection);
    bool IsEmpty() const;
    bool HostFollowsPointer() const { return m_pColors && (m_flags & kHotBorder); }
    // The window rectangle at the origin, and it without the themed border margins.
    RECT FrameRect() const;
    RECT InnerRect() const;
    void PaintHostFrame(HDC dc);
    void PaintFlatFrame(HDC dc);
    void PaintThemedFrame(HDC dc);
    // The one-pixel ring of the frame that the pointer state changes.
    void RedrawHotRing();
    void PaintCue(HDC dc);
    void LinkTextFont(CString& face, int& points);

    // The word the context menu's spelling items are about, and what was offered for it.
    struct SpellingOffer {
        int start = -1, end = -1;
        CString word;
        CStringArray suggestions;
    };

    // The spelling steps around an input message, as the control's message filter and change
    // handler run them.
    void BeforeSpellingInput(UINT message, WPARAM wParam, LPARAM lParam);
    void AfterSpellingInput(UINT message, WPARAM wParam, LPARAM lParam, unsigned changesBefore, int selectionBefore);
    void OnContentReplaced();
    void OnSpellingTimer(UINT id);
    void StartSpellingTimer(UINT id, UINT milliseconds);
    void KillSpellingTimer();
    // The token [start, end) around a position (false on white space or outside the text).
    bool TokenAt(int position, int& start, int& end);
    // Checks the word whose token holds the position (its marks cleared first).
    void CheckWordAt(int position);
    void CheckPendingWordOnCaretMove();
    void BeginPendingWord(int position);
    bool IsLinkAt(int start, int end);
    bool SpellingInPlay() const { return (m_flags & (kSpellingAllowed | kSpellingEnabled)) == (kSpellingAllowed | kSpellingEnabled); }

    const ControlColorSet* m_pColors = nullptr;
    SpellingOffer m_spellingOffer;
    // As-you-type spelling state.
    int m_largeText = 0;
    UINT m_lastMessage = 0;
    WPARAM m_lastWParam = 0;
    LPARAM m_lastLParam = 0;
    int m_navigating = 0, m_scrolling = 0;
    int m_inWord = 0;
    int m_pendingStart = -1, m_pendingEnd = -1;
    int m_visibleStart = -1, m_visibleEnd = -1;
    int m_preEditStart = -1, m_preEditEnd = -1, m_preEditLength = 0;
    UINT_PTR m_spellingTimer = 0;
    bool m_checkWaits = false; // a check found the spell checker busy: timer 1 runs it again
    CArray<_tagLONGLONGINFO> m_checkedRanges;
    DWORD m_flags = 0;
    bool m_hoverTracking = false;
    DWORD m_scrollStyles = 0; // the scroll styles the drawn bars took over
    RECT m_themedMargins{0, 0, 0, 0};
    CString m_cueText;
    BOOL m_flatBorder = FALSE;
    COLORREF m_flatBorderColor = 0;
    COLORREF m_background = 0xFFFFFF;
    COLORREF m_textColor = CLR_INVALID; // CLR_INVALID: the system's window text
};
