// CFolderColorBar: the colour bar of folder and category colours. Each cell shows a pair of the folder
// palette (background with the text colour's check mark on the current pair); "None" (an automatic
// button) and "Custom Colors..." are label buttons across the bar. When the current pair (the shared
// pick of FolderColorPick) is no palette entry, a cell right of "Custom Colors..." shows it, checked.
// A choice writes the pair into the shared pick (-1, -1 for "None"; the current pair and the custom
// request for "Custom Colors...") before the command goes out; a closed bar posts
// WM_FOLDER_COLOR_MENU_CLOSED to its notification window.
#pragma once

#include "featurepack/CMFCColorBar.h"
#include "ui/controls/LibraryExport.h"

class QRVN_UICONTROLS_EXPORT CFolderColorBar : public CMFCColorBar {
    DECLARE_DYNAMIC(CFolderColorBar)
public:
    // The palette's background colours (one cell each), the texts of "None" and "Custom Colors..."
    // (null: no such button), the columns, the command id; visualManagerStyle: label buttons and the
    // background in the visual manager's menu colours.
    CFolderColorBar(const std::vector<COLORREF>& colors, LPCWSTR automaticText, LPCWSTR otherText, int columns,
                    UINT commandId, BOOL visualManagerStyle);

    // Shows the shared pick's current pair again (checked cell, custom-pair cell).
    void Rebuild() override;
    void AdjustLocations() override;
    SIZE CalcSize() const override;
    BOOL FillsFlat(BOOL& themed) const override
    {
        themed = m_bVisualManagerStyle;
        return TRUE;
    }
    // The window told when the bar closes (null: none).
    void SetNotifyWindow(HWND window) { m_hNotify = window; }
    // The pair of a cell (white on black for a cell of no palette entry); the index of the cell that
    // shows the current custom pair (-1: none) and whether it is shown.
    COLORREF GetCellText(int index) const;
    int GetCustomPairIndex() const { return m_nCustomIndex; }
    BOOL IsCustomPairShown() const;
    // The checked cell (-1: none).
    int GetCheckedIndex() const { return SelectedIndex(); }

protected:
    void OnSendCommand(int index) override;
    void DrawCell(HDC dc, const Cell& cell, bool hot, bool selected) const override;
    int SelectedIndex() const override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int Margin() const;
    SIZE CellSize() const;
    int LabelHeight() const;

    BOOL m_bVisualManagerStyle = FALSE;
    HWND m_hNotify = nullptr;
    int m_nCustomIndex = -1;
    int m_nOtherIndex = -1;
};
