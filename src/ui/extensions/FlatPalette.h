// FlatPalette: the program-wide colours the flat visual manager computes from the colour theme once
// per update. Other windows (tables, calendar views, panes, dialog bars, custom controls) read the
// entries directly. 0xFF000000 (kNoPaletteColor) marks an entry that has no colour; 0x00010181 marks
// one that has not been computed since the last reset.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "ui/extensions/LibraryExport.h"

constexpr COLORREF kNoPaletteColor = 0xFF000000;
constexpr COLORREF kPaletteResetMarker = 0x00010181;
// An entry of the control colour set that the windows must not use (a switch keeps them plain).
constexpr COLORREF kControlColorMarker = 0x004080FE;

// The colours every themed control paints itself from, owned by the visual manager; controls keep a
// pointer and never copy it. All 0 while the set is not in force (white theme, high contrast).
struct QRVN_UIEXTENSIONS_EXPORT ControlColorSet {
    DWORD inForce;
    COLORREF window, windowDisabled, selection, pressed, focusFrame, frame, frameDisabled, frameHot, frameUnread;
    COLORREF text, textDisabled, selectionText, face, faceDisabled, faceHot, facePressed;
    COLORREF buttonFrameActive, buttonFrame, buttonFrameDisabled, buttonFrameHot, buttonFrameUnread;
    COLORREF buttonText, buttonTextDisabled, buttonTextPressed, checkFrame, checkUnread, checkText, checkTextDisabled;
    COLORREF editBackground, editBackgroundDisabled, editText, editTextDisabled, further1, further2, further3;
};
static_assert(sizeof(ControlColorSet) == 36 * 4);

struct QRVN_UIEXTENSIONS_EXPORT FlatPalette {
    // Frame, ribbon and buttons.
    COLORREF m_clrBorder, m_clrBorderLight, m_clrBarBackground, m_clrActiveTab, m_clrCategoryBackground;
    COLORREF m_clrBarText, m_clrBarTextHighlighted, m_clrBarTextDisabled;
    COLORREF m_clrContextCaption, m_clrContextTab, m_clrContextText;
    COLORREF m_clrAppButton, m_clrAppButtonPressed, m_clrAppButtonHot, m_clrAppButtonText, m_clrAppButtonTextHot;
    COLORREF m_clrHighlightBorder, m_clrHighlight, m_clrPressed, m_clrChecked, m_clrPanelButtonHot,
        m_clrPanelButtonPressed;
    COLORREF m_clrBarText2, m_clrBarTextLight, m_clrBarText3;
    COLORREF m_clrTabText, m_clrTabTextActive, m_clrTabTextDisabled;
    COLORREF m_clrPanelText, m_clrPanelTextHighlighted, m_clrPanelCaptionText, m_clrPanelCaptionTextHighlighted;
    COLORREF m_clrEditBackground, m_clrEditBackgroundDisabled, m_clrEditBackgroundHighlighted,
        m_clrEditBackgroundCopy;
    COLORREF m_clrEditBorder, m_clrEditBorderDisabled, m_clrEditBorderHighlighted, m_clrEditBorderDropped;
    COLORREF m_clrEditSelection, m_clrEditText, m_clrEditTextDisabled;
    COLORREF m_clrContextPanelText, m_clrContextPanelTextHighlighted, m_clrBarBackgroundReturned;
    // Menus, tool bars, status bar and item states.
    COLORREF m_clrMenuBorder, m_clrMenuBackground, m_clrMenuLabelBackground, m_clrMenuShade1, m_clrMenuShade2;
    COLORREF m_clrMenuSeparator, m_clrMenuShade3, m_clrButtonSeparator, m_clrCheckedDisabledBorder;
    COLORREF m_clrMenuHighlightBorder, m_clrMenuHighlight, m_clrMenuText, m_clrMenuTextHighlighted,
        m_clrMenuTextDisabled;
    COLORREF m_clrStatusText, m_clrStatusTextDisabled, m_clrStatusTextExtended, m_clrStatusBackground;
    COLORREF m_clrSection1, m_clrSection2, m_clrSection3, m_clrSection4, m_clrSection6, m_clrSection5;
    COLORREF m_clrPageButtonText, m_clrPageButton2, m_clrPageButtonTextHot, m_clrPageButtonTextPressed;
    COLORREF m_clrItemSelected, m_clrItemText, m_clrItemHot, m_clrViewContrast;
    // Calendar views.
    COLORREF m_clrCalGrid, m_clrCalBackground, m_clrCalText, m_clrCalHeader, m_clrCalHeaderText, m_clrCalCHTT;
    COLORREF m_clrCalDarkLine, m_clrCalAltBackground, m_clrCalAltText, m_clrCalTF, m_clrCalTB, m_clrCalCWTT,
        m_clrCalTT;
    COLORREF m_clrCalLB, m_clrCalLT, m_clrCalTSB, m_clrCalTST, m_clrCalAltBackground2, m_clrCalGridCopy,
        m_clrCalBackgroundCopy, m_clrCalTextCopy, m_clrCalTTCopy;
    COLORREF m_clrCalMarker, m_clrCalMarkerTheme1, m_clrCalMarkerTheme2;
    // Tables and lists.
    COLORREF m_clrTableHeader, m_clrTableHeaderText;
    COLORREF m_clrReportBackground, m_clrReportText, m_clrReportGrid, m_clrReportSelection,
        m_clrReportSelectionFocused, m_clrReportSelectedText, m_clrReportSelectionFrame, m_clrReportGroupRow,
        m_clrReportGrayText, m_clrReportHotRow, m_clrReportHotRowText, m_clrReportSelectionFurther;
    COLORREF m_clrCardBackground, m_clrCardText, m_clrCardFrame, m_clrCardBackground2, m_clrCardText2;
    COLORREF m_clrText1, m_clrText2, m_clrText3;
    COLORREF m_clrListText, m_clrListBackground, m_clrListGradientBottom, m_clrListBorder, m_clrListSelection,
        m_clrListSelectedText, m_clrListSelectionFrame, m_clrListHotRow, m_clrListSelectedOrHotText,
        m_clrListSelectionFurther, m_clrListTextDisabled, m_clrPaneDivider;
    // Panes and dialog bars.
    COLORREF m_clrBlockAccent1, m_clrBlockAccent2, m_clrBlockFrame, m_clrBlockBackground, m_clrBlockBackground2,
        m_clrBlockBackground3, m_clrBlockText, m_clrBlockContrastText1, m_clrBlockContrastText2;
    COLORREF m_clrDetailsBackground, m_clrDetailsGrayText, m_clrDetailsBackground2, m_clrDetailsText;
    COLORREF m_clrPaneHeader, m_clrPaneHeaderText, m_clrPaneSelection, m_clrPaneSelectionText, m_clrTFCopy;
    COLORREF m_clrDialogBarBackground, m_clrDialogBarText, m_clrDialogBarGrayText, m_clrLink;
    // Drawn scroll bars.
    COLORREF m_clrScrollChannel, m_clrScrollThumb, m_clrScrollArrowHot, m_clrScrollThumbHot,
        m_clrScrollArrowPressed, m_clrScrollThumbPressed, m_clrScrollGlyph, m_clrScrollGlyphPressed,
        m_clrScrollGlyphDisabled;
    // Set after the theme's table, in every mode.
    COLORREF m_clrMenuBarBackground[4];
    COLORREF m_clrMenuBarText, m_clrMenuBarTextHighlighted, m_clrMenuBarTextDisabled;
    COLORREF m_clrRibbonHotBorder, m_clrRibbonPressedBorder, m_clrQatPopupBackground;
    COLORREF m_clrButtonText, m_clrButtonTextHot, m_clrButtonTextDisabled, m_clrButtonPressed,
        m_clrButtonHotBorder, m_clrButtonHot, m_clrButtonChecked;
    COLORREF m_clrItemBackgroundNonFlatSelected, m_clrItemBackgroundNonFlatHot;
    // The control colour set (zero after a reset).
    ControlColorSet m_controlColors;
};
