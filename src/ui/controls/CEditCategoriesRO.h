// CEditCategoriesRO: the read-only categories field: the item's category names joined by the locale's
// list separator ("No Category" for none) after a colour square per category; with "EWABC" on, a
// single category with a colour of its own takes the whole field in its colours instead. Categories
// the list does not know take no room.
#pragma once

#include "ui/controls/CEditRO.h"

#include <vector>

class CCategoryMan;

class QRVN_UICONTROLS_EXPORT CEditCategoriesRO : public CEditRO {
    DECLARE_DYNAMIC(CEditCategoriesRO)
public:
    CEditCategoriesRO() = default;

    // Copies the uids and sets the joined names as the window text; the list stays the caller's and
    // is read again at each paint.
    void SetCategories(const CCategoryMan* categories, const std::vector<UINT>& uids);
    const std::vector<UINT>& GetCategoryUids() const { return m_uids; }
    BOOL IsSingleColor() const { return m_bSingleColor; }

protected:
    bool PaintsContent() const override { return true; }
    void PaintContent(HDC dc) override;

private:
    const CCategoryMan* m_pCategories = nullptr;
    std::vector<UINT> m_uids;
    BOOL m_bSingleColor = TRUE;
};
