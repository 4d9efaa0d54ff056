// CEditFolderRO: the read-only folder field: the folder's display path after a square of the folder's
// own colour (none where the folder has none), in the field's colours; an unknown folder leaves the
// field empty.
#pragma once

#include "ui/controls/CEditRO.h"

class CDbTreeFolderElem;

class QRVN_UICONTROLS_EXPORT CEditFolderRO : public CEditRO {
    DECLARE_DYNAMIC(CEditFolderRO)
public:
    CEditFolderRO() = default;

    // Looks the folder up in the tree (the program's folder tree).
    void SetFolder(const CDbTreeFolderElem* tree, int uid);
    int GetFolderUid() const { return m_uid; }
    COLORREF GetDisplayBackground() const { return m_displayBackground; }
    COLORREF GetDisplayText() const { return m_displayText; }

protected:
    bool PaintsContent() const override { return true; }
    void PaintContent(HDC dc) override;

private:
    int m_uid = 0;
    COLORREF m_displayBackground = 0xFFFFFFFF;
    COLORREF m_displayText = 0xFFFFFFFF;
};
