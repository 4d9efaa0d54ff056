// The main window's ribbon: its categories, panels and elements, the quick access tool bar's default,
// the tooltip setting, and the categories shown for the active section.
#include "ui/mainframe/CMainWnd.h"

#include "platform/window/Cursors.h"
#include "platform/window/Icons.h"
#include "platform/window/NotifyIcons.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/WindowPaint.h"
#include "framework/CWinApp.h"
#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonComboBox.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "featurepack/CMFCRibbonQuickAccessToolBar.h"
#include "featurepack/CMFCRibbonSeparator.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "ui/common/UiSettings.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/FrameChrome.h"
#include "ui/extensions/CVLMFCRibbonButton.h"
#include "ui/extensions/CVLMFCRibbonCategory.h"
#include "ui/extensions/CVLMFCRibbonCheckBox.h"
#include "ui/common/CSymbolicIcons.h"
#include "ui/extensions/CVLMFCRibbonPanel.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IDetailsBar.h"
#include "ui/mainframe/MainWindowIcons.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>
#include <iterator>

namespace {

// Slots in m_categories. 14 is the last slot filled by the loop over the category names in
// BuildRibbon, so a category added to that table moves this number and the ones after it: the
// search tools at 15 to 19 and the slot below.
constexpr int kDataCategory = 14;
// Also a loop bound. ShowRibbonCategories stops before this slot, so the category stays hidden
// whatever section is active, while ApplyTooltipSetting includes it, so its elements get their
// tooltips too.
constexpr int kQuickAccessOnly = 20;

// A menu entry: its command and, where this place words it otherwise, its own label (null: the
// command table's); id 0 is a separator.
struct Item {
    UINT id;
    const char16_t* label = nullptr;
};

// The command's label with its key tip, as the command table words it.
const char16_t* Label(UINT id)
{
    // An id without a row, or a row without a label, gives an empty string and not null, so
    // callers can pass the result straight to a button's constructor.
    const CommandRow* row = FindCommandRow(MainCommandTable(), id);
    return row && row->label ? row->label : u"";
}

const char16_t* LabelOf(const Item& item)
{
    return item.label ? item.label : Label(item.id);
}

// A panel named "Name\nkeys" (the frames' shared helper).
auto& AddPanel = AddNamedPanel;

void AddMenuItems(CMFCRibbonButton* button, std::initializer_list<Item> items)
{
    // Entries appear in the order given, and an entry's label goes through LabelOf, so a menu can
    // reword one command without touching the command table.
    for (const Item& item : items) {
        if (item.id == 0)
            button->AddSubItem(new CMFCRibbonSeparator(TRUE));
        else
            button->AddSubItem(new CMFCRibbonButton(item.id, LabelOf(item)));
    }
}

void AddDaysMenu(CMFCRibbonButton* button)
{
    // The ids are computed, not looked up: 1 day is 32867 and 14 days is 32880, right below the
    // week commands that start at 32881. OnDayCount turns the id back into a number by its
    // distance from cmd::kOneDay, so the run must stay unbroken.
    for (int days = 1; days <= 14; ++days) {
        CString label;
        // Up to nine days the digit doubles as mnemonic and shortcut text: 3 gives "&3 Days" with
        // "Alt+3" after the tab, while 12 gives plain "12 Days", as there is no single digit key
        // for it.
        if (days <= 9)
            label.Format(u"&%d Days\tAlt+%d", days, days);
        else
            label.Format(u"%d Days", days);
        button->AddSubItem(new CMFCRibbonButton(UINT(32866 + days), label.GetString()));
    }
}

void AddWeeksMenu(CMFCRibbonButton* button)
{
    // Three groups: a number of weeks, the full month, and which days are shown. OnWeekCount works
    // out the number from the distance to cmd::kTenWeeks, so 32883 is 7 below 32890 and means 3
    // weeks; the ids must stay consecutive.
    AddMenuItems(button, {{cmd::kOneWeek}, {cmd::kTwoWeeks}, {cmd::kThreeWeeks},
                          {cmd::kFourWeeks}, {cmd::kFiveWeeks}, {cmd::kSixWeeks},
                          {cmd::kSevenWeeks}, {cmd::kEightWeeks}, {cmd::kNineWeeks},
                          {cmd::kTenWeeks}, {0, nullptr}, {cmd::kFullMonth}, {0, nullptr},
                          {cmd::kAllDays}, {cmd::kWeekdaysOnly},
                          {cmd::kWeekendsOnly}});
}

void AddAgendaMenu(CMFCRibbonButton* button)
{
    // The order mirrors kAgendaDays (7, 14, 30, 60, 90), which OnAgendaDays indexes by the
    // distance from cmd::kAgendaSevenDays. A period put in between needs its id and its array
    // element at the same position.
    AddMenuItems(button, {{cmd::kAgendaSevenDays}, {cmd::kAgendaFourteenDays}, {cmd::kAgendaThirtyDays},
                          {cmd::kAgendaSixtyDays}, {cmd::kAgendaNinetyDays}});
}

void AddNewItemsMenu(CMFCRibbonButton* button)
{
    AddMenuItems(button, {{cmd::kNewContact}, {cmd::kNewEvent}, {cmd::kNewNote}, {cmd::kNewTask}});
}

void AddCustomizeMenu(CMFCRibbonButton* button)
{
    AddMenuItems(button, {{cmd::kCustomizeView}, {cmd::kCustomizeNavigationPane},
                          {cmd::kCustomizePreviewPane}, {cmd::kCustomizeSupportPane}});
}

// Fills the view panel of both calendar categories, Home (1) and View (9). Home alone asks for the
// Today button. As the Day button therefore exists twice, UpdateDayButtonLabel has to change its
// text in both places.
void AddCalendarViewButtons(CMFCRibbonPanel* panel, bool withToday)
{
    if (withToday)
        panel->Add(new CMFCRibbonButton(cmd::kGoToToday, Label(cmd::kGoToToday), 9, 9));
    auto* day = new CVLMFCRibbonButton(cmd::kDayView, Label(cmd::kDayView), 5, 5, FALSE);
    AddDaysMenu(day);
    panel->Add(day);
    panel->Add(new CMFCRibbonButton(cmd::kWorkWeekView, Label(cmd::kWorkWeekView), 6, 6));
    panel->Add(new CMFCRibbonButton(cmd::kWeekView, Label(cmd::kWeekView), 7, 7));
    auto* month = new CVLMFCRibbonButton(cmd::kMonthView, Label(cmd::kMonthView), 8, 8, TRUE);
    AddWeeksMenu(month);
    panel->Add(month);
    auto* agenda = new CVLMFCRibbonButton(cmd::kAgendaView, Label(cmd::kAgendaView), 12, 12, TRUE);
    AddAgendaMenu(agenda);
    panel->Add(agenda);
    panel->Add(new CMFCRibbonButton(cmd::kEventListView, Label(cmd::kEventListView), 4, 4));
}

// The section numbers equal the Home slots 2 to 5; the View categories 10 to 13 pass their slot
// less 8. Calendar (1) has its own function, and a number outside 2 to 5 adds nothing.
void AddSectionViewButtons(CMFCRibbonPanel* panel, int section, bool viewCategory)
{
    switch (section) {
    case 2:
        panel->Add(new CMFCRibbonButton(cmd::kContactCardView, Label(cmd::kContactCardView), -1, 7));
        panel->Add(new CMFCRibbonButton(cmd::kContactSimpleView, Label(cmd::kContactSimpleView), -1, 8));
        panel->Add(new CMFCRibbonButton(cmd::kContactPhoneView, Label(cmd::kContactPhoneView), -1, 6));
        // The one place where viewCategory matters: the small picture of the contact list has
        // index 4 in the View category and 3 in Home, while the large one is 4 in both.
        panel->Add(new CMFCRibbonButton(cmd::kContactListView, Label(cmd::kContactListView), viewCategory ? 4 : 3, 4));
        break;
    case 3:
        panel->Add(new CMFCRibbonButton(cmd::kNoteSnippetView, Label(cmd::kNoteSnippetView), 5, 5));
        panel->Add(new CMFCRibbonButton(cmd::kNoteSimpleView, Label(cmd::kNoteSimpleView), 6, 6));
        panel->Add(new CMFCRibbonButton(cmd::kNoteDetailedView, Label(cmd::kNoteDetailedView), 4, 4));
        break;
    case 4:
        panel->Add(new CMFCRibbonButton(cmd::kAllTasks, Label(cmd::kAllTasks), 4, 4));
        panel->Add(new CMFCRibbonButton(cmd::kActiveTasks, Label(cmd::kActiveTasks), 7, 7));
        panel->Add(new CMFCRibbonButton(cmd::kOverdueTasks, Label(cmd::kOverdueTasks), 8, 8));
        panel->Add(new CMFCRibbonButton(cmd::kCompletedTasks, Label(cmd::kCompletedTasks), 9, 9));
        panel->Add(new CMFCRibbonButton(cmd::kTodayTasks, Label(cmd::kTodayTasks), 6, 6));
        panel->Add(new CMFCRibbonButton(cmd::kNextSevenDaysTasks, Label(cmd::kNextSevenDaysTasks), 5, 5));
        break;
    case 5:
        panel->Add(new CMFCRibbonButton(cmd::kDeletedItemsView, Label(cmd::kDeletedItemsView), 4, 4));
        break;
    default:
        break;
    }
}

// Both the Home and the View category of a section get this panel, so a change here shows in ten
// categories: slots 1 to 5 and 9 to 13.
void AddLayoutPanel(CMFCRibbonCategory* category)
{
    CMFCRibbonPanel* layout = AddPanel(category, u"Layout\nzl");
    layout->Add(new CMFCRibbonButton(cmd::kNavigationPane, Label(cmd::kNavigationPane), 1, 1));
    auto* preview = new CVLMFCRibbonButton(cmd::kPreviewPane, Label(cmd::kPreviewPane), 2, 2, TRUE);
    AddMenuItems(preview, {{cmd::kPreviewRight}, {cmd::kPreviewBottom}, {cmd::kPreviewOff}});
    layout->Add(preview);
    auto* support = new CVLMFCRibbonButton(cmd::kSupportPane, Label(cmd::kSupportPane), 3, 3, TRUE);
    AddMenuItems(support, {{cmd::kDateNavigator}, {cmd::kAgendaPart}, {cmd::kTaskPad}});
    layout->Add(support);
}

const char16_t* TooltipOf(UINT id)
{
    // Null both for an unknown command and for a row without a tip; ApplyTooltip then leaves title
    // and description empty.
    const CommandRow* row = FindCommandRow(MainCommandTable(), id);
    return row ? row->tip : nullptr;
}

// The element's tooltip title and description from the command texts, as the setting allows.
void ApplyTooltip(CMFCRibbonBaseElement* element, BOOL tooltips, BOOL descriptions)
{
    // Elements that are not buttons, such as separators, carry no command text and are passed
    // over.
    auto* button = dynamic_cast<CMFCRibbonButton*>(element);
    if (!button)
        return;
    const char16_t* text = TooltipOf(button->GetID());
    CString description, title;
    if (text) {
        const CString whole(text);
        // A tip reads "description\ntitle". "Print the view\nPrint" would split at the line break
        // into the description "Print the view" and the title "Print"; a tip without a break is
        // all description and leaves the title empty.
        const int split = whole.Find(u'\n');
        description = split < 0 ? whole : whole.Left(split);
        title = split < 0 ? CString() : whole.Mid(split + 1);
    }
    // Both texts are written on every call, empty ones included, so that running this again after
    // the setting changed also takes away tips set earlier. Descriptions need the tooltips
    // switched on as well.
    button->SetToolTipText(tooltips ? title.GetString() : u"");
    button->SetDescription(tooltips && descriptions ? description : CString());
    // The recursion reaches the entries of drop-down menus at whatever depth, since those are
    // sub-items and not elements of a panel.
    for (int i = 0; i < button->GetSubItemCount(); ++i)
        ApplyTooltip(button->GetSubItem(i), tooltips, descriptions);
}


// An icon of the button's own: the desktop's icon copied out of the shared cache, which keeps its icons.
HICON OwnedSymbolicIcon(LPCWSTR name, int side, COLORREF color)
{
    HICON shared = nullptr;
    CRasterImage image;
    // The order of the tests matters: the picture is read from the shared icon only once the cache
    // has delivered one. If either step fails the result is null, and the shared handle is never
    // passed on to the button.
    if (FAILED(CSymbolicIcons::Instance().GetIcon(name, side, color, &shared)) || !GetIconImage(shared, image))
        return nullptr;
    return CreateIconFromImage(image);
}

// The collapse button's two pictures in the labels' colour at the screen's size: a chevron up while
// the ribbon is open, down while it is collapsed.
void LoadCollapseButtonIcons(CVLMFCRibbonButtonToggleState& toggle)
{
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    // Without an active flat visual manager there is no label colour to ask for, so the system's
    // button text colour stands in.
    const COLORREF color = manager ? manager->m_clrBarText : ::GetSysColor(COLOR_BTNTEXT);
    // 16 pixels at 96 DPI, so 24 at 144 DPI and 32 at 192.
    const int side = MulDiv(16, int(GetDpiForSystem()), 96);
    toggle.SetIcon(OwnedSymbolicIcon(u"pan-up", side, color));
    toggle.SetSecondIcon(OwnedSymbolicIcon(u"pan-down", side, color));
}

} // namespace

CMFCRibbonCategory* CMainWnd::GetRibbonCategory(int index) const
{
    // A slot number outside the array gives null, so callers can pass an unchecked index. Slot 0
    // is not used by BuildRibbon; the numbering starts at 1.
    return index >= 0 && index < int(m_categories.size()) ? m_categories[size_t(index)] : nullptr;
}

// Returns 1 when the ribbon stands and -1 when its window or the File category could not be
// created. Categories are created first and filled afterwards through their slots in m_categories;
// the tooltips come last because they need the finished elements.
int CMainWnd::BuildRibbon()
{
    RegisterMainWindowCommandIcons();
    // The wide buttons at the left of the categories follow the sections bar: a bar 200 wide gives
    // 188. With no width known, 0 is passed on.
    const int newItemsWidth = m_sectionsBarWidth > 0 ? m_sectionsBarWidth - 12 : 0;
    m_ribbon = std::make_unique<CVLMFCRibbonBar>(466, 467);
    m_ribbon->SetWindows7Look(TRUE);
    // Print preview stays switched off while the window, the application button and the File
    // category are made. It is switched on further down, right before its category is added by an
    // explicit call.
    m_ribbon->EnablePrintPreview(FALSE);
    if (!m_ribbon->Create(this))
        return -1;

    // The application menu: the "File" category's main panel, which drops from the application button.
    m_appButton = std::make_unique<CVLMFCRibbonApplicationButton>();
    m_appButton->SetDescription(u"File");
    // Nothing stands before the line break, so the text supplies just the key tip "f"; the word
    // File comes from the description.
    m_appButton->SetText(u"\nf");
    m_ribbon->SetApplicationButton(m_appButton.get(), CSize(45, 20));
    CMFCRibbonCategory* file =
        m_ribbon->AddMainCategory(u"File", 464, 0, SIZE{16, 16}, SIZE{32, 32}, RUNTIME_CLASS(CVLMFCRibbonCategory));
    if (!file)
        return -1;
    // The panel the category starts with is removed first, so that the application menu consists
    // of the CVLMFCRibbonMainPanel put in next and nothing else.
    file->RemovePanel(0);
    auto* menu = static_cast<CVLMFCRibbonMainPanel*>(file->TakePanel(new CVLMFCRibbonMainPanel(u"File")));
    const Item items[] = {{cmd::kAdvancedSearch}, {cmd::kOptions}, {0, nullptr},
                          {cmd::kPrint}, {cmd::kPrintPreview}, {0, nullptr},
                          {cmd::kImport}, {cmd::kExport}, {0, nullptr},
                          {cmd::kBackUpData}, {cmd::kRestoreData}, {0, nullptr},
                          {cmd::kShowReminders}, {cmd::kPlaySound},
                          {cmd::kViewRemindersWindow}, {0, nullptr}, {cmd::kViewLog},
                          {0, nullptr}};
    // Runs parallel to items, separators included, so both arrays have 18 elements and must change
    // together. Print is at position 3 and takes image 2, Import is at position 6 and takes image
    // 4; -1 means no picture.
    const int itemImages[] = {0, -1, -1, 2, 3, -1, 4, 5, -1, 6, 7, -1, -1, -1, -1, -1, -1, -1};
    for (size_t i = 0; i < std::size(items); ++i) {
        if (items[i].id == 0)
            menu->AddSeparator();
        else
            menu->Add(new CVLMFCRibbonButtonMenuItem(items[i].id, LabelOf(items[i]), itemImages[i]));
    }
    // UINT(-1) stands where a command id would be: this entry exists to open its submenu. Its
    // separator is made by hand because the submenu holds CVLMFCRibbonButtonMenuItem entries,
    // which AddMenuItems does not create.
    auto* help = new CVLMFCRibbonButtonMenuItem(UINT(-1), u"Help\nh");
    for (const Item& item : {Item{cmd::kHelpTopics}, Item{cmd::kKeyboardShortcuts},
                             Item{cmd::kTechnicalSupport}, Item{cmd::kProgramOnTheWeb},
                             Item{0, nullptr}, Item{cmd::kAbout}}) {
        if (item.id == 0)
            help->AddSubItem(new CMFCRibbonSeparator(TRUE));
        else
            help->AddSubItem(new CVLMFCRibbonButtonMenuItem(item.id, LabelOf(item)));
    }
    menu->Add(help);
    menu->AddSeparator();
    // Images 8 and 9 continue the numbering that itemImages ends at 7.
    menu->Add(new CVLMFCRibbonButtonMenuItem(cmd::kCloseWindow, Label(cmd::kCloseWindow), 8));
    menu->AddSeparator();
    menu->Add(new CVLMFCRibbonButtonMenuItem(cmd::kExit, Label(cmd::kExit), 9));

    m_ribbon->EnablePrintPreview(TRUE);
    m_ribbon->AddPrintPreviewCategory();

    // Indexed by slot, hence the null at 0, which the loop below skips. Several categories share
    // the name Home or View and its key tip; this works because ShowRibbonCategories shows one
    // section's pair at a time.
    const char16_t* names[] = {nullptr, u"Home\nh", u"Home\nh", u"Home\nh", u"Home\nh", u"Deleted Items\nh",
                               u"Item\ni", u"Empty\ne", u"Folder\nr", u"View\nvh", u"View\nvh", u"View\nvh",
                               u"View\nvh", u"View\nvh", u"Data\nd"};
    for (int index = 1; index <= kDataCategory; ++index) {
        // Slot 7 is the empty category: it gets no panels anywhere in this function, so it needs
        // no image sizes either.
        const SIZE small = index == 7 ? SIZE{0, 0} : SIZE{16, 16};
        const SIZE large = index == 7 ? SIZE{0, 0} : SIZE{32, 32};
        m_categories[size_t(index)] = m_ribbon->AddCategory(names[index], 0, 0, small, large, -1,
                                                            RUNTIME_CLASS(CVLMFCRibbonCategory));
    }
    for (UINT context = cmd::kEventSearchTools; context <= cmd::kDeletedSearchTools; ++context) {
        m_ribbon->AddSearchCategory(context, SIZE{16, 16}, SIZE{32, 32});
        // AddSearchCategory's new category is read back as the last but one in the ribbon's list,
        // so this must follow each call directly, before another category is added. The five
        // contexts have consecutive ids and land in slots 15 to 19.
        m_categories[size_t(15 + context - cmd::kEventSearchTools)] = m_ribbon->GetCategory(m_ribbon->GetCategoryCount() - 2);
    }
    m_categories[kQuickAccessOnly] = m_ribbon->AddCategory(u"QAT Only", 0, 0, SIZE{16, 16}, SIZE{0, 0});

    // The tab row's elements.
    auto* contact = new CVLMFCRibbonButton(0, u"CONTACT US");
    AddMenuItems(contact, {{cmd::kReportBug}, {cmd::kSendFeedback}});
    // The button has id 0 and so no command to run; without a default command a click opens the
    // menu. The same holds for the other tab-row menus.
    contact->SetDefaultCommand(FALSE);
    // The tab row's key tips all begin with m (mu, mh, mc, mm), which keeps them apart from the
    // keys of the categories named above: h, i, e, r, vh and d.
    contact->SetKeys(u"mu");
    m_ribbon->AddToTabs(contact);
    auto* helpTab = new CVLMFCRibbonButton(0, u"HELP");
    AddMenuItems(helpTab, {{cmd::kHelpTopics}, {cmd::kKeyboardShortcuts},
                           {cmd::kTechnicalSupport}, {cmd::kProgramOnTheWeb}, {0, nullptr},
                           {cmd::kAbout}});
    helpTab->SetDefaultCommand(FALSE);
    helpTab->SetKeys(u"mh");
    m_ribbon->AddToTabs(helpTab);
    auto* customize = new CVLMFCRibbonButton(0, u"");
    AddCustomizeMenu(customize);
    customize->AddSubItem(new CMFCRibbonSeparator(TRUE));
    customize->AddSubItem(new CMFCRibbonButton(cmd::kOptions, u"Options\no"));
    customize->SetDefaultCommand(FALSE);
    customize->SetToolTipText(u"Customize...");
    customize->SetKeys(u"mc");
    m_ribbon->AddToTabs(customize);
    auto* collapse = new CVLMFCRibbonButtonToggleState();
    LoadCollapseButtonIcons(*collapse);
    collapse->SetCompactMode(TRUE); // its picture only: the words are its tooltip
    collapse->SetKeys(u"mm");
    m_ribbon->AddToTabs(collapse);

    // The Home categories of calendar, contacts, notes, tasks and deleted items (1..5).
    for (int index = 1; index <= 5; ++index) {
        // The loop index is slot and section number at once, so AddSectionViewButtons takes it
        // unchanged. Only the calendar differs, with its own view buttons and the Actions panel
        // for internet calendars.
        CMFCRibbonCategory* category = m_categories[size_t(index)];
        CMFCRibbonPanel* create = AddPanel(category, u"New\nzn");
        auto* newItems = new CVLMFCRibbonButtonNewItems(cmd::kNewItems, Label(cmd::kNewItems), 0, 0, newItemsWidth);
        AddNewItemsMenu(newItems);
        create->Add(newItems);
        CMFCRibbonPanel* view = AddPanel(category, u"View\nzv");
        if (index == 1)
            AddCalendarViewButtons(view, true);
        else
            AddSectionViewButtons(view, index, false);
        if (index == 1) {
            CMFCRibbonPanel* actions = AddPanel(category, u"Actions\nza");
            auto* internet = new CVLMFCRibbonButton(cmd::kInternetCalendar, Label(cmd::kInternetCalendar), 11, 11, TRUE);
            AddMenuItems(internet, {{cmd::kAddHolidays}, {cmd::kSubscribeInternetCalendar}});
            // Although the button has a command id, which supplies its label and tooltip, a click
            // opens the menu of its two commands.
            internet->SetDefaultCommand(FALSE);
            actions->Add(internet);
        }
        AddLayoutPanel(category);
    }

    // Item (6), Folder (8).
    {
        // Item and Folder exist once and are shown with each of the five sections, so whatever is
        // added here appears for contacts as well as for notes or tasks.
        CMFCRibbonCategory* item = m_categories[6];
        auto* newItems = new CVLMFCRibbonButtonNewItems(cmd::kNewItems, Label(cmd::kNewItems), -1, 0, newItemsWidth);
        AddNewItemsMenu(newItems);
        AddPanel(item, u"New\nzn")->Add(newItems);
        CMFCRibbonPanel* actions = AddPanel(item, u"Actions\nza");
        actions->Add(new CMFCRibbonButton(cmd::kDeleteItem, Label(cmd::kDeleteItem), -1, 1));
        actions->Add(new CMFCRibbonButton(cmd::kMoveToFolder, Label(cmd::kMoveToFolder), -1, 3));
        actions->Add(new CMFCRibbonButton(cmd::kCopyToFolder, Label(cmd::kCopyToFolder), -1, 4));
        CMFCRibbonPanel* clipboard = AddPanel(item, u"Clipboard\nzc");
        // The last two arguments are the small and the large image, with -1 for none. Paste has
        // just a large picture, Cut and Copy just a small one.
        clipboard->Add(new CMFCRibbonButton(cmd::kPaste, Label(cmd::kPaste), -1, 2));
        clipboard->Add(new CMFCRibbonButton(cmd::kCut, Label(cmd::kCut), 1, -1));
        clipboard->Add(new CMFCRibbonButton(cmd::kCopy, Label(cmd::kCopy), 0, -1));

        CMFCRibbonCategory* folder = m_categories[8];
        AddPanel(folder, u"New\nzn")->Add(new CVLMFCRibbonButtonNewItems(cmd::kNewFolder, Label(cmd::kNewFolder), 0, 0, newItemsWidth));
        CMFCRibbonPanel* folderActions = AddPanel(folder, u"Actions\nza");
        folderActions->Add(new CMFCRibbonButton(cmd::kMoveFolder, Label(cmd::kMoveFolder), 2, -1));
        folderActions->Add(new CMFCRibbonButton(cmd::kDeleteFolder, Label(cmd::kDeleteFolder), 3, -1));
        AddPanel(folder, u"Properties\nzp")->Add(new CMFCRibbonButton(cmd::kFolderProperties, Label(cmd::kFolderProperties), -1, 1));
    }

    // The View categories (9..13).
    const int customizeImage[] = {10, 5, 7, 10, 5};
    for (int index = 9; index <= 13; ++index) {
        CMFCRibbonCategory* category = m_categories[size_t(index)];
        // The picture comes from customizeImage by slot less 9: the notes' category 11 takes
        // element 2, image 7.
        auto* customizeView =
            new CVLMFCRibbonButtonNewItems(cmd::kCustomizeView, u"Customize View\nz", -1, customizeImage[index - 9], newItemsWidth);
        AddCustomizeMenu(customizeView);
        AddPanel(category, u"View\nzv")->Add(customizeView);
        // Time scale, working hours and past items concern the calendar alone. Its view buttons
        // come without Today, which is already on the Home category.
        if (index == 9) {
            CMFCRibbonPanel* current = AddPanel(category, u"Current View\nzw");
            auto* scale = new CVLMFCRibbonButton(0, u"Time Scale\nt", -1, -1, TRUE);
            AddMenuItems(scale, {{cmd::kSixtyMinutes}, {cmd::kThirtyMinutes}, {cmd::kFifteenMinutes},
                                 {cmd::kTenMinutes}, {cmd::kSixMinutes}, {cmd::kFiveMinutes}});
            scale->SetDefaultCommand(FALSE);
            scale->SetToolTipText(u"Time Scale");
            scale->SetDescription(u"Change the time scale shown in the calendar.");
            current->Add(scale);
            current->Add(new CVLMFCRibbonCheckBox(cmd::kWorkingHoursOnly, Label(cmd::kWorkingHoursOnly)));
            current->Add(new CVLMFCRibbonCheckBox(cmd::kIncludePastItems, Label(cmd::kIncludePastItems)));
            AddCalendarViewButtons(AddPanel(category, u"View Mode\nzv"), false);
        } else {
            // Slot less 8 gives the section: 12 becomes 4, the tasks. The contacts' panel is
            // headed View and the others View Mode, under the same key tip.
            AddSectionViewButtons(AddPanel(category, index == 10 ? u"View\nzv" : u"View Mode\nzv"), index - 8, true);
        }
        AddLayoutPanel(category);
    }

    // Data (14).
    AddPanel(m_categories[kDataCategory], u"Actions\nza")->Add(
        new CVLMFCRibbonButtonNewItems(cmd::kOpenDatabase, Label(cmd::kOpenDatabase), 0, 0, newItemsWidth));

    // The search tools (15..19).
    const char16_t* allFolders[] = {u"All Event Folders\nsa", u"All Contact Folders\nsa", u"All Note Folders\nsa",
                                    u"All Task Folders\nsa", u"All Deleted Folders\nsa"};
    for (int index = 15; index <= 19; ++index) {
        CMFCRibbonCategory* category = m_categories[size_t(index)];
        CMFCRibbonPanel* scope = AddPanel(category, u"Scope\nzs");
        // Only a starting text: ShowSearchContextCategory sets it again, according to the active
        // section, each time it shows a search category.
        scope->Add(index == 19 ? new CMFCRibbonButton(cmd::kSearchSelectedFolders, u"Current Folder\nsf", 3, -1)
                               : new CMFCRibbonButton(cmd::kSearchSelectedFolders, u"Selected Folders\nsf", 5, -1));
        scope->Add(new CMFCRibbonButton(cmd::kSearchSubfolders, Label(cmd::kSearchSubfolders), 4, -1));
        // Label and picture both follow the slot: 17 takes the third label, the note folders, and
        // image 8.
        scope->Add(new CMFCRibbonButton(cmd::kSearchAllFolders, allFolders[index - 15], 6 + index - 15, -1));
        // Notes have no Refine panel. Events and tasks share one set of boxes, contacts have the
        // longest, and the deleted items fall to the last branch.
        if (index != 17) {
            CMFCRibbonPanel* refine = AddPanel(category, u"Refine\nzr");
            std::vector<Item> boxes;
            if (index == 15 || index == 18)
                boxes = {{cmd::kSearchTitle}, {cmd::kSearchLocation}, {cmd::kSearchNotes}};
            else if (index == 16)
                boxes = {{cmd::kSearchNameFields}, {cmd::kSearchCompanyField}, {cmd::kSearchPhoneFields},
                         {cmd::kSearchEmailFields}, {cmd::kSearchAddressFields}, {cmd::kSearchOtherFields},
                         {cmd::kSearchNotes}};
            else
                boxes = {{cmd::kSearchTextFields}, {cmd::kSearchNotes}};
            for (const Item& box : boxes)
                refine->Add(new CVLMFCRibbonCheckBox(box.id, LabelOf(box)));
        }
        CMFCRibbonPanel* options = AddPanel(category, u"Options\nzo");
        auto* recent = new CVLMFCRibbonButton(cmd::kRecentSearches, Label(cmd::kRecentSearches), 0, 0, TRUE);
        // Gives the drop-down an entry from the start, so that it is not empty when no search has
        // been made yet.
        recent->AddSubItem(new CMFCRibbonButton(cmd::kNoRecentSearches, Label(cmd::kNoRecentSearches)));
        recent->SetDefaultCommand(FALSE);
        options->Add(recent);
        options->AddSeparator();
        options->Add(new CMFCRibbonButton(cmd::kAdvancedSearch, u"Advanced Search\nas", 1, 1));
        AddPanel(category, u"Close\nzc")->Add(new CMFCRibbonButton(cmd::kCloseSearch, Label(cmd::kCloseSearch), 2, 2));
    }

    // The quick-access-only category (20), never shown.
    CMFCRibbonPanel* hidden = AddPanel(m_categories[kQuickAccessOnly], u"QAT Only");
    // The quick access tool bar finds its buttons by command id among the ribbon's elements, so a
    // command listed in the default state below needs an element somewhere, even in a hidden
    // category.
    hidden->Add(new CVLMFCRibbonButtonUndoRedo(cmd::kUndo, Label(cmd::kUndo), 0));
    hidden->Add(new CVLMFCRibbonButtonUndoRedo(cmd::kRedo, Label(cmd::kRedo), 1));
    const Item quick[] = {{cmd::kQuickPrint}, {cmd::kQuickPrintPreview}, {cmd::kQuickAdvancedSearch},
                          {cmd::kBack}, {cmd::kForward}};
    // Images 0 and 1 belong to Undo and Redo, so these five take 2 to 6, in the order of the
    // array.
    for (size_t i = 0; i < std::size(quick); ++i)
        hidden->Add(new CVLMFCRibbonButton(quick[i].id, LabelOf(quick[i]), int(i) + 2, -1, TRUE));
    m_categories[kQuickAccessOnly]->SetVisible(FALSE);
    // The order of the calls is the order on the tool bar, and the second argument tells whether
    // the button is shown by default: print preview is offered but starts unticked.
    CMFCRibbonQuickAccessToolBarDefaultState state;
    state.AddCommand(cmd::kQuickPrint, TRUE);
    state.AddCommand(cmd::kQuickPrintPreview, FALSE);
    state.AddCommand(cmd::kQuickAdvancedSearch, TRUE);
    state.AddCommand(cmd::kBack, TRUE);
    state.AddCommand(cmd::kForward, TRUE);
    state.AddCommand(cmd::kUndo, TRUE);
    state.AddCommand(cmd::kRedo, TRUE);
    m_ribbon->SetQuickAccessDefaultState(state);

    // Has to come after the last panel is filled, because it walks the elements that exist at that
    // moment.
    ApplyTooltipSetting();
    // The caption row is the ribbon's now.
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return 1;
}

void CMainWnd::ApplyTooltipSetting()
{
    // 0 shows titles and descriptions, 2 shows neither, and 1 shows titles alone.
    const int setting = uisettings::RibbonTips();
    m_ribbonToolTips = setting != 2;
    m_ribbonDescriptions = setting == 0;
    // The ribbon's own switches, and its tips 178 pixels wide at 96 DPI.
    if (m_ribbon) {
        m_ribbon->EnableToolTips(m_ribbonToolTips, m_ribbonDescriptions);
        // At 144 DPI this gives 267. Passing the same value twice makes the width fixed instead of
        // a range.
        const int width = MulDiv(178, GetScreenDpiX(), 96);
        m_ribbon->SetTooltipFixedWidth(width, width);
    }
    // Covers the categories held in m_categories. The application menu and the tab row's elements
    // are not among them and keep the tips they were given.
    for (int index = 1; index <= kQuickAccessOnly; ++index)
        if (CMFCRibbonCategory* category = m_categories[size_t(index)])
            for (int p = 0; p < category->GetPanelCount(); ++p)
                for (int e = 0; e < category->GetPanel(p)->GetCount(); ++e)
                    ApplyTooltip(category->GetPanel(p)->GetElement(e), m_ribbonToolTips, m_ribbonDescriptions);
}

void CMainWnd::ShowRibbonCategories(int index)
{
    if (!m_ribbon)
        return;
    m_shownCategories.clear();
    // A section shows its Home category, its View category eight slots further on, and the shared
    // Item and Folder: notes (3) give 3, 11, 6 and 8. The section's own category must stay first,
    // as ShowSearchContextCategory falls back to the front of this list.
    if (index >= 1 && index <= 5) {
        m_shownCategories = {index, index + 8, 6, 8};
    } else {
        // The empty category and Data are meant to stand alone. Another number is logged as an
        // error but still handled the same way; one that matches no slot leaves the loop below
        // hiding everything.
        if (index != 7 && index != kDataCategory) {
            CString text;
            text.Format(u"Unexpected ribbon category %d", index);
            QLOG_ERROR(E_INVALIDARG, text);
        }
        m_shownCategories = {index};
    }
    // Slots 15 to 19 are never in a section's list, so changing the section also hides search
    // categories that were showing.
    for (int i = 1; i < kQuickAccessOnly; ++i)
        if (CMFCRibbonCategory* category = m_categories[size_t(i)])
            category->SetVisible(std::find(m_shownCategories.begin(), m_shownCategories.end(), i) !=
                                 m_shownCategories.end());
    if (CMFCRibbonCategory* active = GetRibbonCategory(index)) {
        // On a collapsed ribbon the extra hide flag is set just while the category becomes active;
        // the earlier flags are put back right after, so the switch leaves the ribbon's state as
        // it was.
        const DWORD flags = m_ribbon->GetHideFlags();
        if (m_ribbon->IsMinimized())
            m_ribbon->SetHideFlags(flags | 0x10);
        m_ribbon->SetActiveCategory(active, TRUE);
        m_ribbon->SetHideFlags(flags);
    }
    if (index == 1)
        UpdateDayButtonLabel();
    // Runs after the visibility and the Day button's text are final, since both affect the layout.
    // The canvas size is remembered only after that, and only while the preview pane is visible.
    m_ribbon->RecalcLayout();
    if (m_preview && m_canvas && IsPaneVisible(m_preview->GetPane()))
        RememberCanvasSize();
}

void CMainWnd::UpdateDayButtonLabel()
{
    const int days = uisettings::DayViewDays();
    CString label(u"Day\nd");
    // One day keeps "Day", three days give "3 Days"; the key tip d stays the same in both cases.
    if (days != 1)
        label.Format(u"%d Days\nd", days);
    // Slots 1 and 9 hold the two Day buttons. A category or button that is not there is skipped,
    // so the call does no harm before the ribbon is complete.
    for (int index : {1, 9})
        if (CMFCRibbonCategory* category = GetRibbonCategory(index))
            if (CMFCRibbonBaseElement* day = category->FindByID(cmd::kDayView))
                day->SetText(label.GetString());
}

void CMainWnd::ShowSearchContextCategory(int context)
{
    if (!m_ribbon)
        return;
    // Read before anything is hidden, because it serves twice: to leave early when the wanted
    // search category is already active, and further down to tell whether a search category was
    // the one in front. A context of 0 means that the search has ended.
    const CMFCRibbonCategory* activeNow = m_ribbon->GetActiveCategory();
    if (context != 0 && activeNow && int(activeNow->GetContextID()) == context)
        return;
    bool anyShown = false;
    for (int i = 15; i <= 19; ++i)
        if (CMFCRibbonCategory* category = m_categories[size_t(i)]) {
            // The state must be noted before the category is hidden on the next line; it decides
            // below whether there is anything to lay out again.
            anyShown = anyShown || category->IsVisible();
            category->SetVisible(FALSE);
        }
    if (context != 0 && GetActiveSection()) {
        // In the folders section the button says Current Folder, elsewhere Selected Folders. This
        // replaces the text from BuildRibbon, so the deleted items' category can read either way.
        const bool folders = GetActiveSection() == section::kFolders;
        for (int i = 15; i <= 19; ++i)
            if (CMFCRibbonCategory* category = m_categories[size_t(i)]; category && int(category->GetContextID()) == context)
                if (auto* scope = dynamic_cast<CMFCRibbonButton*>(category->FindByID(cmd::kSearchSelectedFolders)))
                    scope->SetText(folders ? u"Current Folder\nsf" : u"Selected Folders\nsf");
        m_ribbon->ShowContextCategories(UINT(context), TRUE);
    } else if (!anyShown) {
        // No search category was visible and none is wanted, so the layout and the repaint are
        // spared.
        return;
    } else if (activeNow && activeNow->GetContextID() != 0 && !m_shownCategories.empty()) {
        // The search category was the one shown: the section's first category takes its place.
        if (CMFCRibbonCategory* first = GetRibbonCategory(m_shownCategories.front()))
            m_ribbon->SetActiveCategory(first, TRUE);
    }
    m_ribbon->RecalcLayout();
    if (m_ribbon->GetSafeHwnd())
        m_ribbon->Invalidate();
    // Comes last, once the category is visible and laid out, and only when no hide flag is set;
    // otherwise the category is shown without being brought to the front.
    if (context != 0 && m_ribbon->GetHideFlags() == 0)
        m_ribbon->ActivateContextCategory(UINT(context));
}
