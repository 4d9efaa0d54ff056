// The search commands of the search context categories: the text search of the active view, the
// fields and the folders it looks in, the recent searches per item kind and closing the search.
#include "ui/mainframe/CMainWnd.h"

#include "featurepack/CDockablePane.h"

#include "featurepack/CMFCRibbonButton.h"
#include "framework/CCmdUI.h"
#include "items/CSearchItemsParams.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IInfoPane.h"
#include "ui/mainframe/RecentSearches.h"
#include "ui/extensions/MainCommands.h"

#include <array>

namespace {

// The field bit of each "Refine" check box, 35191 onwards: title, location, notes, name fields,
// company, phone numbers, e-mail addresses, addresses, other fields, text fields.
constexpr std::array<int, 10> kFieldBits{1, 2, 4, 16, 32, 64, 128, 256, 512, 1024};
// Where a search looks: the selected folders, with their subfolders, all folders of the kind.
constexpr int kSelectedFolders = 0;
constexpr int kWithSubfolders = 1;
constexpr int kAllFolders = 3;

int ScopeOfCommand(UINT id)
{
    return id == cmd::kSearchSelectedFolders ? kSelectedFolders : id == cmd::kSearchSubfolders ? kWithSubfolders : kAllFolders;
}

// The running search's criteria in search mode, the preset otherwise.
const CSearchItemsParams* CriteriaInEffect(ICanvasView& view)
{
    return view.IsSearchResults() ? view.GetRunningSearch() : view.GetPresetSearch();
}

} // namespace

void CMainWnd::SearchText(const CString& text)
{
    ICanvasView* view = GetActiveView();
    if (!view || text.IsEmpty() || !m_canvas || !view->GetPresetSearch())
        return;
    CSearchItemsParams criteria = *view->GetPresetSearch();
    if (view->IsSearchResults())
        if (const CSearchItemsParams* running = view->GetRunningSearch(); running && running->m_searchText.CompareNoCase(text) == 0)
            return;
    criteria.m_searchText = text;
    if (const HRESULT hr = m_canvas->ApplySearch(criteria)) {
        EndSessionOnCanvasFailure(hr, __FILE__, __LINE__);
        return;
    }
    AddRecentSearch(view->GetViewKind(), text);
}

void CMainWnd::ChangeSearchCriteria(const std::function<bool(CSearchItemsParams&)>& change)
{
    ICanvasView* view = GetActiveView();
    if (!view)
        return;
    if (!view->IsSearchResults()) {
        CSearchItemsParams* preset = view->GetPresetSearch();
        if (!preset || !change(*preset))
            return;
        preset->m_changed = 1;
        if (IInfoPane* info = m_canvas ? m_canvas->GetInfoPane() : nullptr)
            info->RefreshSearchPrompt();
        return;
    }
    const CSearchItemsParams* running = view->GetRunningSearch();
    if (!running || !m_canvas)
        return;
    CSearchItemsParams criteria = *running;
    if (change(criteria))
        EndSessionOnCanvasFailure(m_canvas->ApplySearch(criteria), __FILE__, __LINE__);
}

// The check box shows whether the bit is set in the criteria in effect: a click flips it there.
void CMainWnd::OnToggleSearchField(UINT id)
{
    const int bit = kFieldBits[id - cmd::kSearchTitle];
    ChangeSearchCriteria([bit](CSearchItemsParams& criteria) {
        criteria.m_fieldMask ^= bit;
        return true;
    });
}

void CMainWnd::OnUpdateSearchField(CCmdUI* ui)
{
    ICanvasView* view = GetActiveView();
    const CSearchItemsParams* criteria = view ? CriteriaInEffect(*view) : nullptr;
    ui->Enable(view != nullptr);
    ui->SetCheck(criteria && (criteria->m_fieldMask & kFieldBits[ui->m_nID - cmd::kSearchTitle]) != 0);
}

void CMainWnd::OnSearchScope(UINT id)
{
    const int scope = ScopeOfCommand(id);
    ChangeSearchCriteria([scope](CSearchItemsParams& criteria) {
        if (criteria.m_searchIn == scope)
            return false;
        criteria.m_searchIn = scope;
        return true;
    });
}

// "Subfolders" only means something in the folders section.
void CMainWnd::OnUpdateSearchScope(CCmdUI* ui)
{
    ICanvasView* view = GetActiveView();
    const CSearchItemsParams* criteria = view ? CriteriaInEffect(*view) : nullptr;
    ui->Enable(view && (ui->m_nID != cmd::kSearchSubfolders || GetActiveSection() == section::kFolders));
    ui->SetCheck(criteria && criteria->m_searchIn == ScopeOfCommand(ui->m_nID));
}

// The Recent Searches button's menu: the newest ten of the view's kind, when there are any.
LRESULT CMainWnd::OnBeforeShowRibbonItemMenu(WPARAM, LPARAM element)
{
    auto* button = reinterpret_cast<CMFCRibbonButton*>(element);
    ICanvasView* view = GetActiveView();
    if (!button || button->GetID() != cmd::kRecentSearches || !view)
        return 0;
    const std::vector<CString> recent = LoadRecentSearches(view->GetViewKind());
    if (recent.empty())
        return 0;
    button->RemoveAllSubItems();
    for (size_t i = 0; i < recent.size() && i < size_t(recentsearch::kShown); ++i)
        button->AddSubItem(new CMFCRibbonButton(cmd::kRecentSearch1 + UINT(i), recent[i].GetString()));
    return 0;
}

void CMainWnd::OnRecentSearch(UINT id)
{
    ICanvasView* view = GetActiveView();
    if (!view)
        return;
    const std::vector<CString> recent = LoadRecentSearches(view->GetViewKind());
    const size_t index = id - cmd::kRecentSearch1;
    if (index < recent.size())
        SearchText(recent[index]);
}

void CMainWnd::OnCloseSearch()
{
    ICanvasView* view = GetActiveView();
    if (!view)
        return;
    // The view that showed the results reloads its own folders (a calendar returns to the view it left).
    if (view->IsSearchResults() && m_canvas)
        m_canvas->EndSearch(FALSE, TRUE);
    else if (CWnd* wnd = view->GetViewWnd(); wnd && wnd->GetSafeHwnd())
        wnd->SetFocus();
}

void CMainWnd::OnFocusSearchBox()
{
    const HWND focus = ::GetFocus();
    CWnd* pane = m_navigation ? m_navigation->GetPane() : nullptr;
    if (focus && pane && pane->GetSafeHwnd() && (focus == pane->m_hWnd || ::IsChild(pane->m_hWnd, focus))) {
        m_navigation->FocusSearchBox();
        return;
    }
    if (m_canvas)
        m_canvas->FocusSearchBox();
}
