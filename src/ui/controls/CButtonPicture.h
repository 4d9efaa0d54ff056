// CButtonPicture: the contact editor's round photo frame, an owner-drawn button that shows, inside an
// anti-aliased circle of the fill colour, the contact's picture, else (without initials) the fallback
// image: a picture given by SetImage or the placeholder head in the visual manager's colours, else the
// initials in large white letters. Outside the circle it takes the background colour of its owner.
#pragma once

#include "controls/CButton.h"
#include "draw/CGdiObject.h"
#include "framework/MessageMap.h"
#include "platform/images/CRasterImage.h"
#include "ui/controls/LibraryExport.h"

class QRVN_UICONTROLS_EXPORT CButtonPicture : public CButton {
    DECLARE_DYNAMIC(CButtonPicture)
public:
    static constexpr COLORREF kUnset = 0xFF000000;
    static constexpr COLORREF kPlainFill = 0xB0B0B0;

    CButtonPicture() = default;
    ~CButtonPicture() override;

    // The colour around the circle: the colour when custom, else the button face.
    virtual void SetBackground(BOOL custom, COLORREF color);
    // Rebuilds the placeholder as the fallback image (not in initials mode).
    void UpdatePlaceholder();
    // Drops the picture and shows the initials on the fill.
    void SetInitials(const CString& initials, COLORREF fill);
    // The image (null: none) becomes the fallback image; the initials are emptied.
    void SetImage(CRasterImage* image);
    // The contact's own picture, drawn before anything else.
    void SetPicture(CRasterImage picture);
    const CRasterImage& GetPicture() const { return m_picture; }
    const CRasterImage& GetFallbackImage() const { return m_fallback; }
    COLORREF GetFill() const { return m_fill; }
    COLORREF GetBackground() const { return m_background; }
    const CString& GetInitials() const { return m_initials; }
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);

    // Set by the owner before the window is subclassed when the button shows initials.
    BOOL m_bInitialsMode = FALSE;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseBkgnd(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Owner-drawn, and the initials font in initials mode (made here or taken over).
    void Prepare();
    void Repaint();
    // The fill of the picture and placeholder modes: the manager's card colour or the plain grey.
    static COLORREF ImageFill(bool needsOEB);
    static void ForgetBitmap(HBITMAP& bitmap);

    COLORREF m_background = kUnset;
    COLORREF m_fill = kUnset;
    CString m_initials;
    CFont m_font;
    CRasterImage m_fallback;
    CRasterImage m_picture;
    BOOL m_bCustomBackground = FALSE;
    // The images as drawn (premultiplied), made at the first paint after a change.
    HBITMAP m_fallbackBitmap = nullptr;
    HBITMAP m_pictureBitmap = nullptr;
    SIZE m_bitmapSize{0, 0}; // the button's size the bitmaps were cut for
};
