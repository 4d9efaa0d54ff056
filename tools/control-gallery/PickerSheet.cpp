/*
 * Builds a popup window with sample pickers for time, reminder, date, categories and folder, and
 * tallies what they report. The constructor does all the setup: it finds or makes the visual
 * manager, creates the controls, then gives them the font, sample data, colours and starting
 * values. OnCommand and OnNotify then recognise each picker by its control id, update the public
 * counters and still pass the message to the base class. The controls work with a font, a folder
 * tree and a colour set that live outside them, so the destructor takes the window down before it
 * releases those.
 */
#include "control-gallery/PickerSheet.h"

#include "controls/CommonControls.h"
#include "core/dates/DateTimeTexts.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "items/ItemFlags.h"
#include "ui/controls/FolderTreeSource.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <cmath>

namespace {
constexpr UINT kTimeId = 11, kReminderId = 12, kDateId = 13, kCategoriesId = 14, kFolderId = 15;

void AddSampleCategories(CCategoryMan& list)
{
    const struct {
        const char16_t* name;
        COLORREF background;
    } samples[] = {{u"Business", RGB(70, 120, 200)}, {u"Family", RGB(220, 120, 40)}, {u"Holiday", RGB(60, 160, 90)},
                   {u"Personal", kNoCategoryColor}, {u"Travel", kNoCategoryColor}};
    UINT uid = 1;
    for (const auto& sample : samples) {
        auto* category = new CCategoryObj;
        category->m_uid = uid;
        // The increment comes after both uses, so uid and event order stay equal: Business gets 1
        // and 1, Travel 5 and 5.
        category->m_orderEvent = int(uid++);
        category->SetName(sample.name);
        // The colour flag goes only to samples with a real background. Personal and Travel get
        // kForEvents alone, and their background stays kNoCategoryColor.
        category->m_flags = categoryflag::kForEvents | (sample.background != kNoCategoryColor ? categoryflag::kColor : 0);
        category->m_background = sample.background;
        category->m_text = RGB(255, 255, 255);
        list.Add(category);
    }
}
// Returns the new node so that the caller can hang further folders under it. White text is set
// only together with a background; a folder without one gets kNoColor for both.
CDbTreeFolderElem* AddSampleFolder(CDbTreeFolderElem& parent, int uid, int kind, int type, const char16_t* name,
                                   COLORREF background)
{
    CDbTreeFolderElem::Row row;
    row.uid = uid;
    row.kind = kind;
    row.folderType = type;
    row.rootType = folderroot::kAllFolders;
    row.backgroundColor = background;
    row.textColor = background == kNoColor ? kNoColor : RGB(255, 255, 255);
    row.name = name;
    auto* folder = new CDbTreeFolderElem(row);
    parent.AddChild(folder);
    return folder;
}

// The uids 1 to 7 must stay distinct, and the constructor relies on uid 2 being Calendar when it
// selects the starting folder.
void AddSampleFolders(CDbTreeFolderStorage& tree)
{
    CDbTreeFolderElem* personal =
        AddSampleFolder(tree, 1, folderkind::kRootEntry, foldertype::kRootEntry, u"Personal Folders", kNoColor);
    CDbTreeFolderElem* calendar = AddSampleFolder(*personal, 2, folderkind::kFolder, foldertype::kEvents, u"Calendar", kNoColor);
    CDbTreeFolderElem* work = AddSampleFolder(*calendar, 3, folderkind::kFolder, foldertype::kEvents, u"Work", RGB(70, 120, 200));
    CDbTreeFolderElem* projects = AddSampleFolder(*work, 4, folderkind::kFolder, foldertype::kEvents, u"Projects", kNoColor);
    AddSampleFolder(*projects, 5, folderkind::kFolder, foldertype::kEvents, u"Launch", RGB(60, 160, 90));
    AddSampleFolder(*calendar, 6, folderkind::kFolder, foldertype::kEvents, u"Holidays", RGB(220, 120, 40));
    AddSampleFolder(*personal, 7, folderkind::kFolder, foldertype::kNotes, u"Notes", kNoColor);
}
} // namespace

CPickerSheet::CPickerSheet(int dpi, POINT origin)
{
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    InitDateTimeFormats();
    // An active manager is shared and left alone. Only one made here gets its colours loaded and
    // is deleted by the destructor, which m_ownsManager decides.
    m_manager = CVLMFCVisualManagerFlat::GetActive();
    if (!m_manager) {
        m_manager = new CVLMFCVisualManagerFlat();
        m_ownsManager = true;
        m_manager->OnUpdateSystemColors();
    }
    // The white theme's controls are the plain ones: its colour set is empty.
    const ControlColorSet* colors = m_manager->m_bThemeOptions ? &m_manager->m_controlColors : nullptr;
    // Scales 96 DPI pixels to the given DPI: at 144, s(20) gives 30.
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    CreateEx(0, nullptr, u"Pickers", WS_POPUP | WS_VISIBLE | WS_CAPTION,
             RECT{origin.x, origin.y, origin.x + s(420), origin.y + s(200)}, nullptr, 0);
    // A negative height asks for the character height without internal leading. Nine points at 96
    // DPI give -12.
    m_font = CreateFontW(-MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
    m_time.m_bRelativeInput = TRUE;
    // The height of a drop-down combo box includes its open list, so this rectangle may reach past
    // the reminder's top at 70 without the closed boxes overlapping.
    m_time.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | WS_VSCROLL, RECT{s(20), s(20), s(180), s(220)}, this,
                  kTimeId);
    m_reminder.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | WS_VSCROLL, RECT{s(20), s(70), s(180), s(270)},
                      this, kReminderId);
    FillPeriodComboBox(FALSE, nullptr, &m_reminder, FALSE);
    m_reminder.SetPeriod(COleDateTimeSpan(0, 0, 15, 0));
    m_date.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{s(20), s(120), s(180), s(144)}, this, kDateId);
    m_categories.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL, RECT{s(210), s(20), s(400), s(220)}, this,
                        kCategoriesId);
    AddSampleFolders(m_folderTree);
    // The source holds addresses of this object's members, so the destructor has to clear it
    // before they go.
    SetFolderTreeSource(&m_folderTree, &m_folderStamp);
    m_folder.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL, RECT{s(210), s(70), s(400), s(270)}, this, kFolderId);
    m_folder.SetFolderType(foldertype::kEvents, FALSE, FALSE);
    // WM_SETFONT does not hand over ownership: m_font must live as long as the controls and is
    // deleted here, not by them.
    for (CWnd* control : {static_cast<CWnd*>(&m_time), static_cast<CWnd*>(&m_reminder), static_cast<CWnd*>(&m_date),
                          static_cast<CWnd*>(&m_categories), static_cast<CWnd*>(&m_folder)})
        control->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
    AddSampleCategories(m_categoryList);
    m_categories.FillCategories(m_categoryList, 3, FALSE);
    m_categories.SetColors(colors);
    m_time.SetColors(colors);
    m_reminder.SetColors(colors);
    m_date.SetColors(colors);
    m_folder.SetColors(colors);
    m_folder.SelectFolder(2);
    // 30 December 1899 is day zero of OLE dates, so the value is a bare time of day: 9:00 is
    // 0.375.
    m_time.SetTime(COleDateTime(1899, 12, 30, 9, 0, 0));
}

CPickerSheet::~CPickerSheet()
{
    // The controls go first, while the font, the folder tree and the manager's colour set they
    // were given still exist.
    DestroyWindow();
    SetFolderTreeSource(nullptr, nullptr);
    DeleteObject(m_font);
    if (m_ownsManager)
        delete m_manager;
}

BOOL CPickerSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kCategoriesId && HIWORD(wParam) == CBN_SELCHANGE)
        ++m_categoryChanges;
    // CBN_SELENDOK reports an accepted choice, whereas the categories above are counted on each
    // CBN_SELCHANGE.
    if (LOWORD(wParam) == kFolderId && HIWORD(wParam) == CBN_SELENDOK)
        ++m_folderChoices;
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CPickerSheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == kTimeId && header->code == kTimeComboChanged) {
        const auto* change = reinterpret_cast<const NMTIMECOMBO*>(lParam);
        // The span is in days. Half an hour is about 0.0208333, and times 1440 it may land just
        // under 30, so it is rounded rather than cut.
        m_timeChanges.push_back(TimeChange{change->kind, int(std::lround(change->span * 24 * 60))});
    } else if (header->idFrom == kReminderId && header->code == kPeriodChanged) {
        ++m_reminderChanges;
    } else if (header->idFrom == kDateId && header->code == DTN_CLOSEUP) {
        ++m_dateCommits;
    }
    return CWnd::OnNotify(wParam, lParam, result);
}
