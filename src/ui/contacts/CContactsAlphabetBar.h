// CContactsAlphabetBar: the narrow bar of letter buttons along the contacts view's left edge: "123",
// then a..z, letters merged into pairs (uv first, then op, ij, cd, ab, ef, gh, kl, mn, qr, st, wx, yz)
// when fewer than 27 buttons fit, down to 14 buttons sharing the height. A button pressed and released
// over itself tells the parent (WM_NOTIFY, code -10010) its first character: '0' for "123".
#pragma once

#include "draw/CGdiObject.h"
#include "framework/CWnd.h"
#include "ui/contacts/LibraryExport.h"

#include <vector>

// The notification the bar sends: the header, the button's first character and a 0.
struct QRVN_UICONTACTS_EXPORT AlphabetBarNotify {
    NMHDR header;
    int32_t character;
    int32_t reserved;
};

class QRVN_UICONTACTS_EXPORT CContactsAlphabetBar : public CWnd {
public:
    static constexpr int kNotifyCode = -10010;
    static constexpr UINT kControlId = 773;

    struct Button {
        char16_t first;
        char16_t last;
        RECT rect;
        CString label;
    };

    CContactsAlphabetBar();
    ~CContactsAlphabetBar() override;

    using CWnd::Create;
    BOOL Create(CWnd* parent);
    // The colours of the visual manager again.
    void UpdateColors();
    // The bar's width, from its font.
    int GetButtonWidth() const { return m_buttonWidth; }
    const std::vector<Button>& GetButtons() const { return m_buttons; }
    // The buttons for a count (14..27), top to bottom, without their rectangles.
    static std::vector<Button> BuildButtons(int count);
    int HitTest(POINT point) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void LayOut(int width, int height);
    void Paint(HDC dc);
    void InvalidateButton(int index);
    void OnButtonDown(POINT point);
    void OnMove(POINT point);
    void OnButtonUp(POINT point);
    void Notify(const Button& button);

    int m_hotIndex = -1;
    int m_pressedIndex = -1;
    int m_buttonWidth = 0;
    int m_buttonHeight = 0;
    int m_gap = 0;
    std::vector<Button> m_buttons;
    CFont m_font;
    COLORREF m_separator = 0, m_background = 0xFFFFFF, m_text = 0, m_hotBackground = 0, m_hotText = 0,
             m_pressedBackground = 0, m_pressedText = 0;
};
