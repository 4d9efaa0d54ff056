// CPopupMenuImageManager: the small pictures the program's pop-up menus show beside 18 fixed commands
// (copy, cut, paste, delete, undo, redo, quick print, the sorts, the free/busy values, the hyperlink and
// the four new items), in a normal and a disabled (grey, faint) version, sized for the screen's DPI.
// The light or dark strip follows the visual manager's window colour. Commands it does not know keep
// the framework's own images. The program's displays are all true colour, so the original's strip for
// 256-colour screens has no place here.
#pragma once

#include "draw/ImageLists.h"
#include "ui/controls/LibraryExport.h"

#include <vector>

class QRVN_UICONTROLS_EXPORT CPopupMenuImageManager {
public:
    static constexpr UINT kLightStrip = 438; // 16 x 16 cells on light menus
    static constexpr UINT kDarkStrip = 439;  // and on dark ones
    static constexpr int kImageCount = 18;

    CPopupMenuImageManager() = default;
    virtual ~CPopupMenuImageManager();
    CPopupMenuImageManager(const CPopupMenuImageManager&) = delete;
    CPopupMenuImageManager& operator=(const CPopupMenuImageManager&) = delete;

    // Rebuilds both lists at the screen's DPI; with fillIds the command table is set too. TRUE.
    virtual BOOL Load(BOOL fillIds);
    // The command's index in the table, or -1.
    virtual int FindImage(UINT command) const;
    // Draw the image (normal or disabled) at (x, y) with the image-list style; 0 for an index outside.
    virtual BOOL DrawImage(HDC dc, int index, int x, int y, UINT style) const;
    virtual BOOL DrawDisabledImage(HDC dc, int index, int x, int y, UINT style) const;
    // The images' width and height; (0, 0) without a list.
    SIZE GetImageSize() const;
    HIMAGELIST GetNormalList() const { return m_normal; }
    HIMAGELIST GetDisabledList() const { return m_disabled; }

private:
    void Clear();
    // The grey, faint copy of the normal list's image.
    void AddDisabled(int index);

    HIMAGELIST m_normal = nullptr;
    HIMAGELIST m_disabled = nullptr;
    std::vector<UINT> m_commands;
};

// The commands of the images, in image order.
QRVN_UICONTROLS_EXPORT const UINT* GetPopupMenuImageCommands();
