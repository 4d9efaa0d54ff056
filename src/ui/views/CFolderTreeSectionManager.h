// CFolderTreeSectionManager: the manager of the Folders section (2), where the navigation pane shows the
// whole folder tree and the view follows the folder selected in it: a calendar folder in the calendar
// view last chosen ("Calendar"/"LView"), a contacts or notes folder in its section's last view, a task
// folder in the task view and Deleted Items (or a folder deleted meanwhile) in the deleted-items view.
// It holds one view window at a time and replaces it, at the same place, when the opened folder's kind
// does not fit; the replaced view goes only after the new one has loaded. The views come from the
// calendar library's maker and the program's maker by view type; a type neither makes is shown by the
// framework's plain view of that kind.
#pragma once

#include "ui/views/CSectionManagers.h"

#include <memory>

class CSearchItemsParams;

class QRVN_UIVIEWS_EXPORT CFolderTreeSectionManager : public CBaseSectionManager {
public:
    // calendarViews, sectionViews: the makers of the views (null: the plain ones); they outlive the manager.
    CFolderTreeSectionManager(const ICalendarViewMaker* calendarViews, const ISectionManagerMaker* sectionViews);
    ~CFolderTreeSectionManager() override;

    // Shows the view of the first of the request's folders (else the main window's selected folder);
    // without one, the requested view type (10 when none or out of range).
    BOOL ActivateView(CWnd* canvas, CChangeActiveSectionParams* request, int viewType) override;
    void Deactivate() override;
    // Reloads the view for the request's first folder, replacing it by the view of the folder's kind
    // when it shows items of another kind (a missing or deleted folder: the deleted items). A view that
    // cannot be made gives 0x80040550; a load that fails is handled as the view switches handle it.
    HRESULT ReloadView(const CReloadItemsParamsNEW& request, BOOL focus) override;
    BOOL SetListViewType(int viewType) override;

    // Switches a calendar folder's view to the calendar view type (1..4, 11, 15) at the date (null: the
    // active view's, else today), with the old view's folders when carryFolders; dayCount for the day
    // view and the agenda (-1: the stored one). Nothing happens when the view already is of that type
    // and count, unless force. With a search, the view shows its results (and the type left is kept to
    // return to). False when the view could not be made or loaded; the old view stays then.
    BOOL ChangeView(int viewType, BOOL carryFolders, int dayCount, BOOL force, const COleDateTime* date,
                    const CSearchItemsParams* search);

    // The view type a section's folder opens in: 2 the deleted items (14), 3 the calendar's last view
    // (1, 2, 3, 4, 11 or 15, else the month), 4 the contacts' (5, 6, 7 or 10; none stored: 10, another
    // value: 5), 5 the notes' (8, 9 or 12, else 8), 6 the task view (13); 0 for any other.
    static int GetDefaultViewType(int sectionType);
    // The section whose items a view type shows: contacts 4, notes 5, tasks 6, deleted items 2, else 3.
    static int SectionOfViewType(int viewType);
    // A new view window of the type under the parent (not yet shown), set up for the section type; null
    // (logged) for a type outside 1..15 or when its window cannot be made.
    std::unique_ptr<CBaseViewWnd> CreateSectionView(int sectionType, int viewType, int dayCount, CWnd* parent,
                                                    const RECT& place) const;

    // The view type (and day count of a day view) a search left; 0 when none.
    int m_nPreviousType = 0;
    int m_nPreviousDays = 0;

private:
    // A new view object of the type from the makers, else the framework's plain one.
    std::unique_ptr<CBaseViewWnd> MakeViewObject(int viewType) const;
    // The active view's place in the canvas.
    CRect ActiveViewPlace() const;
    // The old view is told it is left and goes; the new one becomes the active view.
    void ReplaceActiveView(std::unique_ptr<CBaseViewWnd> next);

    const ICalendarViewMaker* m_calendarViews;
    const ISectionManagerMaker* m_sectionViews;
    std::unique_ptr<CBaseViewWnd> m_view;
    CWnd* m_canvas = nullptr;
};
