/*
 * Lists events in one table, with or without those already over. The setting m_includePast acts in
 * two places that have to agree: LoadItems narrows the range it reads, and AcceptsItemAt applies
 * the same idea to a single item. TogglePastEvents flips the setting and reloads the folders. The
 * table exists from WM_CREATE to WM_DESTROY, so the methods that can run outside that span test
 * m_table first.
 */
#include "ui/search/CEventViewWnd.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "db/CDbTransaction.h"
#include "framework/CCmdUI.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbEnumItemsReportParams.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/controls/CBaseWnd.h"
#include "ui/extensions/MainCommands.h"
#include "ui/views/CCanvasWnd.h"
#include "items/ItemDates.h"
#include "ui/views/ListTableLoad.h"
#include "ui/views/SectionCaption.h"
#include "ui/views/ViewSession.h"

namespace {

constexpr const char16_t* kSettings = u"Events";
constexpr const char16_t* kPastEntry = u"IPI";
constexpr int kEventsSection = 3;
// An occurrence without a length counts one minute.
const COleDateTimeSpan kLeastLength(0, 0, 1, 0);

// The calendars of the request: only folders of events are listed.
void KeepEventFolders(CArray<CFolderInfo>& folders)
{
    // Running from the last index down keeps the indexes still to be visited valid after RemoveAt.
    for (int i = folders.GetSize() - 1; i >= 0; --i)
        if (folders[i].m_folderType != foldertype::kEvents)
            folders.RemoveAt(i);
}

} // namespace

BEGIN_MESSAGE_MAP(CEventViewWnd, CBaseViewCalendar)
    ON_COMMAND(cmd::kIncludePastItems, OnIncludePastItems)
    ON_UPDATE_COMMAND_UI(cmd::kIncludePastItems, OnUpdateIncludePastItems)
END_MESSAGE_MAP()

CEventViewWnd::CEventViewWnd()
{
    SetKind(kViewKind, CEventTable::kSettingsKind);
    ReadPastEventsSetting();
}

CEventViewWnd::~CEventViewWnd()
{
    m_tables.clear();
}

void CEventViewWnd::ReadPastEventsSetting()
{
    // Without a stored entry the past events are included.
    m_includePast = GetProfileInt(kSettings, kPastEntry, 1) != 0;
}

void CEventViewWnd::ReloadSettings()
{
    ReadPastEventsSetting();
    CBaseViewCalendar::ReloadSettings();
}

CBaseTable* CEventViewWnd::GetMainTable()
{
    return m_table.get();
}

COleDateTime CEventViewWnd::GetFirstVisibleDate()
{
    COleDateTime date;
    if (m_table && m_table->m_hWnd)
        m_table->GetFocusDate(date);
    // A default COleDateTime is valid and holds 0, which is 30 December 1899. The test against 1.0
    // sends that case to the current date, as when there is no table or no focused date.
    return date.GetStatus() == COleDateTime::valid && date.m_dt > 1.0 ? GetDatePart(date) : GetCurrentDate();
}

int CEventViewWnd::GetItemCount()
{
    return m_table ? m_table->GetVisualItemCount() : 0;
}

BOOL CEventViewWnd::AcceptsItemAt(const CBaseObj& item, const COleDateTime& now) const
{
    // With past events included, items of every type pass; otherwise anything that is not an event
    // is turned down.
    if (m_includePast)
        return TRUE;
    const auto* event = dynamic_cast<const CEventObj*>(&item);
    if (!event)
        return FALSE;
    COleDateTimeSpan length = event->GetDuration();
    if (length.GetStatus() != COleDateTimeSpan::valid || length < kLeastLength)
        length = kLeastLength;
    // The end must lie strictly after now. An event from 09:00 to 10:00 passes at 09:59 but not at
    // 10:00, while one at 10:00 without a length counts until 10:01 and still passes at 10:00.
    if (!event->IsRecurring())
        return event->GetStart() + length > now;
    // A series without an end always has occurrences to come.
    if (!event->HasEnd())
        return TRUE;
    // The first occurrence still running at the time, if the series reaches it.
    const COleDateTime next = event->GetNextOccurrence(now - length);
    // The search starts one length before now, so that a running occurrence is found. With a
    // length of one hour at 10:00 it starts from 09:00; an occurrence at 09:30 lasts until 10:30
    // and passes, provided the series has not ended before it.
    return next.GetStatus() == COleDateTime::valid && next <= event->GetEndDate() && next + length > now;
}

BOOL CEventViewWnd::AcceptsItem(const CBaseObj& item)
{
    return AcceptsItemAt(item, GetCurrentDateTime());
}

CString CEventViewWnd::CaptionFor(const CArray<CFolderInfo>& folders) const
{
    CItemObjMan* items = GetItemManager();
    const CDbTreeFolderStorage* tree = items ? &items->GetFolderTreeStorage() : nullptr;
    // Only a request for exactly one folder can take its base caption from that folder's root;
    // several folders, or one not found in the tree, get the general one.
    const CDbTreeFolderElem* single = folders.GetSize() == 1 && tree ? tree->FindByUid(folders[0].m_uid) : nullptr;
    const CString base = single && single->m_rootType == folderroot::kGoogle ? u"Google Calendar" : u"Events";
    CString caption = SectionCaptionForFolders(base, folders, tree, IsSearchResults() != FALSE);
    // A search looks at the past events too.
    if (!m_includePast && !IsSearchResults())
        caption += u"   <Not Included Past Events>";
    return caption;
}

void CEventViewWnd::LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request)
{
    EndInPlaceEdit(TRUE);
    if (!m_table) {
        QLOG_ERROR(QRVN_E_OUT_OF_RESOURCES, CString(u"The event list has no table to load."));
        throw new CDbStatus(QRVN_E_OUT_OF_RESOURCES);
    }
    // The request is constant, so the folders are filtered in a copy, and that copy is what gets
    // loaded.
    CReloadItemsParamsNEW events(request);
    KeepEventFolders(events.m_folders);
    // For a request of kind kShown the caption is built from the folders the table already holds,
    // not from the request's own list.
    m_caption = CaptionFor(events.m_folderSource == reloadfolders::kShown ? m_table->m_folders : events.m_folders);
    // The caption goes to the info pane only while this view is the active one, so a load in the
    // background does not overwrite another view's caption.
    if (auto* canvas = dynamic_cast<CCanvasWnd*>(m_hWnd ? CWnd::FromHandlePermanent(::GetParent(m_hWnd)) : nullptr))
        if (canvas->GetSectionManager() && canvas->GetSectionManager()->GetActiveView() == this)
            canvas->InfoPane().SetCaption(m_caption);
    // Without past events the list starts now: what ended before is not read.
    const BOOL fromNow = !m_includePast && !IsSearchResults();
    ListTableEnumeration how;
    // fromNow is captured by value, but the current time is taken when the callback runs, not when
    // it is set up.
    how.prepare = [fromNow](CDbEnumItemsReportParams& enumeration) {
        enumeration.m_rangeStart = fromNow ? GetCurrentDateTime() : itemdates::RangeStart();
        enumeration.m_rangeEnd = itemdates::RangeEnd();
    };
    LoadListTable(*this, tr, events, *m_table, m_table->Rows(), kEventsSection, how);
}

void CEventViewWnd::TogglePastEvents()
{
    // The setting is flipped before the reload because LoadItems reads it, and it is stored only
    // once the reload has succeeded.
    m_includePast = !m_includePast;
    const HRESULT hr = ReloadShownFolders(FALSE);
    if (SUCCEEDED(hr))
        WriteProfileInt(kSettings, kPastEntry, m_includePast ? 1 : 0);
    if (m_hWnd) {
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        ::SetFocus(m_hWnd);
    }
}

void CEventViewWnd::OnIncludePastItems()
{
    TogglePastEvents();
}

void CEventViewWnd::OnUpdateIncludePastItems(CCmdUI* ui)
{
    // The command is disabled for search results, where the setting has no effect on the range
    // that is read.
    ui->Enable(!IsSearchResults());
    ui->SetCheck(m_includePast ? 1 : 0);
}

LRESULT CEventViewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const LRESULT result = CBaseViewCalendar::WindowProc(message, wParam, lParam);
        if (result == -1)
            return -1;
        // The entry may have changed since the constructor read it, so it is read again before the
        // table is first loaded.
        ReadPastEventsSetting();
        auto table = std::make_unique<CEventTable>();
        if (!table->CreateEx(0, CBaseWnd::BaseClassName(), u"", CListReportTable::kStyle, RECT{0, 0, 0, 0}, this,
                             CListReportTable::kControlId)) {
            QLOG_ERROR(QRVN_E_INTERNAL, CString(u"The event list's table could not be created."));
            if (table->m_hWnd)
                table->DestroyWindow();
            return -1;
        }
        if (CItemObjMan* items = GetItemManager())
            table->SetItemSources(&items->GetCategoryMan(), &items->GetFolderTreeStorage());
        m_table = std::move(table);
        // Pointers from an earlier table are dropped, so that m_tables holds just the new one.
        m_tables.clear();
        AddTable(m_table.get());
        return result;
    }
    if (message == WM_DESTROY) {
        // m_tables does not own the table, so its pointer is dropped before the table's window and
        // object go.
        m_tables.clear();
        if (m_table && m_table->m_hWnd)
            m_table->DestroyWindow();
        m_table.reset();
    }
    return CBaseViewCalendar::WindowProc(message, wParam, lParam);
}
