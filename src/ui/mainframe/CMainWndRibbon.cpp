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

#include <algorithm>
#include <iterator>

namespace {

constexpr int kDataCategory = 14;
constexpr int kQuickAccessOnly = 20;
constexpr UINT kSearchScope = 35188;

struct CommandText {
    UINT id;
    const char16_t* text; // "description\ntitle"
};

// The tooltip texts of the ribbon's commands.
constexpr CommandText kCommandTexts[] = {
    {32805, u"Show today in the calendar.\nToday"},
    {32808, u"Customizes the current view.\nCustomize View"},
    {34802, u"\nOpen"},
    {34867, u"\nWorking Hours Only"},
    // The folder Properties button tells what it opens, not the Linked Items page of an item.
    {35057, u"Show the properties of the selected folder.\nFolder Properties"},
    {35089, u"Create a new item.\nNew Items"},
    {35099, u"Show phone list.\nPhone"},
    {35100, u"Show the contact list.\nList"},
    {35101, u"Show the note list.\nDetailed List"},
    {35102, u"Show simple list.\nSimple"},
    {35103, u"Show all tasks.\nAll Tasks"},
    {35104, u"Show active tasks.\nActive Tasks"},
    {35105, u"Show overdue tasks.\nOverdue Tasks"},
    {35106, u"Show completed tasks.\nCompleted Tasks"},
    {35107, u"Show tasks scheduled for today.\nToday"},
    {35108, u"Show tasks scheduled for next 7 days.\nNext 7 Days"},
    {35150, u"Show or hide the Navigation Pane.\nNavigation Pane"},
    {35151, u"Show or hide the Support Pane and select what is shown.\nSupport Pane"},
    {35155, u"Show or hide the Preview Pane.\nPreview Pane"},
    {35159, u"Show the snippet view.\nSnippet View"},
    {35160, u"Show the simple list.\nSimple List"},
    {35161, u"Create a new folder in the Navigation Pane.\nNew Folder"},
    {35163, u"Move the selected folder to a new location.\nMove This Folder"},
    {35164, u"Delete the selected folder.\nDelete This Folder"},
    {35166, u"Show business cards.\nCard"},
    {35167, u"Subscribe to Internet Calendar.\nSubscribe"},
    {35225, u"Show only the tab names.\nCollapse the ribbon"},
    {35291, u"Show the daily view.\nDay"},
    {35292, u"Show the work week.\nWork Week"},
    {35293, u"Show the full week.\nWeek"},
    {35294, u"Show the month.\nMonth"},
    {35296, u"Show the event list.\nList"},
    {57609, u"Previews pages before printing."},
};

struct Item {
    UINT id;
    const char16_t* label;
};

// A panel named "Name\nkeys" (the frames' shared helper).
auto& AddPanel = AddNamedPanel;

void AddMenuItems(CMFCRibbonButton* button, std::initializer_list<Item> items)
{
    for (const Item& item : items) {
        if (item.id == 0)
            button->AddSubItem(new CMFCRibbonSeparator(TRUE));
        else
            button->AddSubItem(new CMFCRibbonButton(item.id, item.label));
    }
}

void AddDaysMenu(CMFCRibbonButton* button)
{
    for (int days = 1; days <= 14; ++days) {
        CString label;
        if (days <= 9)
            label.Format(u"&%d Days\tAlt+%d", days, days);
        else
            label.Format(u"%d Days", days);
        button->AddSubItem(new CMFCRibbonButton(UINT(32866 + days), label.GetString()));
    }
}

void AddWeeksMenu(CMFCRibbonButton* button)
{
    AddMenuItems(button, {{32881, u"One Week\n1"}, {32882, u"Two Weeks\n2"}, {32883, u"Three Weeks\n3"},
                          {32884, u"Four Weeks\n4"}, {32885, u"Five Weeks\n5"}, {32886, u"Six Weeks\n6"},
                          {32887, u"Seven Weeks\n7"}, {32888, u"Eight Weeks\n8"}, {32889, u"Nine Weeks\n9"},
                          {32890, u"Ten Weeks\n0"}, {0, nullptr}, {32891, u"Full Month\nf"}, {0, nullptr},
                          {34864, u"Show All Days\na"}, {34863, u"Show Weekdays Only\nw"},
                          {34862, u"Show Weekends Only\ne"}});
}

void AddAgendaMenu(CMFCRibbonButton* button)
{
    AddMenuItems(button, {{35390, u"7 Days\nd"}, {35391, u"14 Days\n1"}, {35392, u"30 Days\n3"},
                          {35393, u"60 Days\n6"}, {35394, u"90 Days\n9"}});
}

void AddNewItemsMenu(CMFCRibbonButton* button)
{
    AddMenuItems(button, {{35090, u"Contact\nc"}, {35091, u"Event\ne"}, {35092, u"Note\nn"}, {35093, u"Task\nt"}});
}

void AddCustomizeMenu(CMFCRibbonButton* button)
{
    AddMenuItems(button, {{32808, u"Customize View\nv"}, {35165, u"Customize Navigation Pane\nn"},
                          {35170, u"Customize Preview Pane\np"}, {35252, u"Customize Support Pane\ns"}});
}

void AddCalendarViewButtons(CMFCRibbonPanel* panel, bool withToday)
{
    if (withToday)
        panel->Add(new CMFCRibbonButton(32805, u"Today\nt", 9, 9));
    auto* day = new CVLMFCRibbonButton(35291, u"Day\nd", 5, 5, FALSE);
    AddDaysMenu(day);
    panel->Add(day);
    panel->Add(new CMFCRibbonButton(35292, u"Work Week\nw", 6, 6));
    panel->Add(new CMFCRibbonButton(35293, u"Week\nf", 7, 7));
    auto* month = new CVLMFCRibbonButton(35294, u"Month\nm", 8, 8, TRUE);
    AddWeeksMenu(month);
    panel->Add(month);
    auto* agenda = new CVLMFCRibbonButton(35295, u"Agenda\na", 12, 12, TRUE);
    AddAgendaMenu(agenda);
    panel->Add(agenda);
    panel->Add(new CMFCRibbonButton(35296, u"List\nl", 4, 4));
}

void AddSectionViewButtons(CMFCRibbonPanel* panel, int section, bool viewCategory)
{
    switch (section) {
    case 2:
        panel->Add(new CMFCRibbonButton(35166, u"Card\nc", -1, 7));
        panel->Add(new CMFCRibbonButton(35102, u"Simple\nc", -1, 8));
        panel->Add(new CMFCRibbonButton(35099, u"Phone\nh", -1, 6));
        panel->Add(new CMFCRibbonButton(35100, u"List\nl", viewCategory ? 4 : 3, 4));
        break;
    case 3:
        panel->Add(new CMFCRibbonButton(35159, u"Snippet View\ns", 5, 5));
        panel->Add(new CMFCRibbonButton(35160, u"Simple List\ni", 6, 6));
        panel->Add(new CMFCRibbonButton(35101, u"Detailed List\nl", 4, 4));
        break;
    case 4:
        panel->Add(new CMFCRibbonButton(35103, u"All Tasks\nl", 4, 4));
        panel->Add(new CMFCRibbonButton(35104, u"Active\nv", 7, 7));
        panel->Add(new CMFCRibbonButton(35105, u"Overdue\no", 8, 8));
        panel->Add(new CMFCRibbonButton(35106, u"Completed\nc", 9, 9));
        panel->Add(new CMFCRibbonButton(35107, u"Today\ny", 6, 6));
        panel->Add(new CMFCRibbonButton(35108, u"Next 7 Days\nd", 5, 5));
        break;
    case 5:
        panel->Add(new CMFCRibbonButton(35109, u"List\nl", 4, 4));
        break;
    default:
        break;
    }
}

void AddLayoutPanel(CMFCRibbonCategory* category)
{
    CMFCRibbonPanel* layout = AddPanel(category, u"Layout\nzl");
    layout->Add(new CMFCRibbonButton(35150, u"Navigation Pane\ng", 1, 1));
    auto* preview = new CVLMFCRibbonButton(35155, u"Preview Pane\ns", 2, 2, TRUE);
    AddMenuItems(preview, {{35156, u"Right\nr"}, {35157, u"Bottom\nb"}, {35158, u"Off\no"}});
    layout->Add(preview);
    auto* support = new CVLMFCRibbonButton(35151, u"Support Pane\ns", 3, 3, TRUE);
    AddMenuItems(support, {{35152, u"Date Navigator\nn"}, {35153, u"Agenda\na"}, {35154, u"TaskPad\nt"}});
    layout->Add(support);
}

const char16_t* TooltipOf(UINT id)
{
    for (const CommandText& entry : kCommandTexts)
        if (entry.id == id)
            return entry.text;
    return nullptr;
}

// The element's tooltip title and description from the command texts, as the setting allows.
void ApplyTooltip(CMFCRibbonBaseElement* element, BOOL tooltips, BOOL descriptions)
{
    auto* button = dynamic_cast<CMFCRibbonButton*>(element);
    if (!button)
        return;
    const char16_t* text = TooltipOf(button->GetID());
    CString description, title;
    if (text) {
        const CString whole(text);
        const int split = whole.Find(u'\n');
        description = split < 0 ? whole : whole.Left(split);
        title = split < 0 ? CString() : whole.Mid(split + 1);
    }
    button->SetToolTipText(tooltips ? title.GetString() : u"");
    button->SetDescription(tooltips && descriptions ? description : CString());
    for (int i = 0; i < button->GetSubItemCount(); ++i)
        ApplyTooltip(button->GetSubItem(i), tooltips, descriptions);
}


// An icon of the button's own: the desktop's icon copied out of the shared cache, which keeps its icons.
HICON OwnedSymbolicIcon(LPCWSTR name, int side, COLORREF color)
{
    HICON shared = nullptr;
    CRasterImage image;
    if (FAILED(CSymbolicIcons::Instance().GetIcon(name, side, color, &shared)) || !GetIconImage(shared, image))
        return nullptr;
    return CreateIconFromImage(image);
}

// The collapse button's two pictures in the labels' colour at the screen's size: a chevron up while
// the ribbon is open, down while it is collapsed.
void LoadCollapseButtonIcons(CVLMFCRibbonButtonToggleState& toggle)
{
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    const COLORREF color = manager ? manager->m_clrBarText : ::GetSysColor(COLOR_BTNTEXT);
    const int side = MulDiv(16, int(GetDpiForSystem()), 96);
    toggle.SetIcon(OwnedSymbolicIcon(u"pan-up", side, color));
    toggle.SetSecondIcon(OwnedSymbolicIcon(u"pan-down", side, color));
}

} // namespace

CMFCRibbonCategory* CMainWnd::GetRibbonCategory(int index) const
{
    return index >= 0 && index < int(m_categories.size()) ? m_categories[size_t(index)] : nullptr;
}

int CMainWnd::BuildRibbon()
{
    RegisterMainWindowCommandIcons();
    const int newItemsWidth = m_sectionsBarWidth > 0 ? m_sectionsBarWidth - 12 : 0;
    m_ribbon = std::make_unique<CVLMFCRibbonBar>(466, 467);
    m_ribbon->SetWindows7Look(TRUE);
    m_ribbon->EnablePrintPreview(FALSE);
    if (!m_ribbon->Create(this))
        return -1;

    // The application menu: the "File" category's main panel, which drops from the application button.
    m_appButton = std::make_unique<CVLMFCRibbonApplicationButton>();
    m_appButton->SetDescription(u"File");
    m_appButton->SetText(u"\nf");
    m_ribbon->SetApplicationButton(m_appButton.get(), CSize(45, 20));
    CMFCRibbonCategory* file =
        m_ribbon->AddMainCategory(u"File", 464, 0, SIZE{16, 16}, SIZE{32, 32}, RUNTIME_CLASS(CVLMFCRibbonCategory));
    if (!file)
        return -1;
    file->RemovePanel(0);
    auto* menu = static_cast<CVLMFCRibbonMainPanel*>(file->TakePanel(new CVLMFCRibbonMainPanel(u"File")));
    const Item items[] = {{35240, u"Advanced Search...\ns"}, {32772, u"Options...\no"}, {0, nullptr},
                          {57607, u"Print...\np"}, {57609, u"Print Preview\nw"}, {0, nullptr},
                          {32783, u"Import...\ni"}, {35251, u"Export...\ne"}, {0, nullptr},
                          {32825, u"Back Up Data...\nu"}, {34728, u"Restore Data...\nr"}, {0, nullptr},
                          {32919, u"Show Reminders\nb"}, {35321, u"Play Sound\nv"},
                          {35318, u"View Reminders Window\nv"}, {0, nullptr}, {34846, u"View Log...\nl"},
                          {0, nullptr}};
    const int itemImages[] = {0, -1, -1, 2, 3, -1, 4, 5, -1, 6, 7, -1, -1, -1, -1, -1, -1, -1};
    for (size_t i = 0; i < std::size(items); ++i) {
        if (items[i].id == 0)
            menu->AddSeparator();
        else
            menu->Add(new CVLMFCRibbonButtonMenuItem(items[i].id, items[i].label, itemImages[i]));
    }
    auto* help = new CVLMFCRibbonButtonMenuItem(UINT(-1), u"Help\nh");
    for (const Item& item : {Item{57670, u"Help Topics\nh"}, Item{34822, u"Keyboard Shortcuts\nk"},
                             Item{35299, u"Technical Support\nt"}, Item{35300, u"Quorvane on the Web\nw"},
                             Item{0, nullptr}, Item{57664, u"About...\na"}}) {
        if (item.id == 0)
            help->AddSubItem(new CMFCRibbonSeparator(TRUE));
        else
            help->AddSubItem(new CVLMFCRibbonButtonMenuItem(item.id, item.label));
    }
    menu->Add(help);
    menu->AddSeparator();
    menu->Add(new CVLMFCRibbonButtonMenuItem(32775, u"Close Window\nc", 8));
    menu->AddSeparator();
    menu->Add(new CVLMFCRibbonButtonMenuItem(57665, u"Exit\nx", 9));

    m_ribbon->EnablePrintPreview(TRUE);
    m_ribbon->AddPrintPreviewCategory();

    const char16_t* names[] = {nullptr, u"Home\nh", u"Home\nh", u"Home\nh", u"Home\nh", u"Deleted Items\nh",
                               u"Item\ni", u"Empty\ne", u"Folder\nr", u"View\nvh", u"View\nvh", u"View\nvh",
                               u"View\nvh", u"View\nvh", u"Data\nd"};
    for (int index = 1; index <= kDataCategory; ++index) {
        const SIZE small = index == 7 ? SIZE{0, 0} : SIZE{16, 16};
        const SIZE large = index == 7 ? SIZE{0, 0} : SIZE{32, 32};
        m_categories[size_t(index)] = m_ribbon->AddCategory(names[index], 0, 0, small, large, -1,
                                                            RUNTIME_CLASS(CVLMFCRibbonCategory));
    }
    for (UINT context = 35183; context <= 35187; ++context) {
        m_ribbon->AddSearchCategory(context, SIZE{16, 16}, SIZE{32, 32});
        m_categories[size_t(15 + context - 35183)] = m_ribbon->GetCategory(m_ribbon->GetCategoryCount() - 2);
    }
    m_categories[kQuickAccessOnly] = m_ribbon->AddCategory(u"QAT Only", 0, 0, SIZE{16, 16}, SIZE{0, 0});

    // The tab row's elements.
    auto* contact = new CVLMFCRibbonButton(0, u"CONTACT US");
    AddMenuItems(contact, {{35282, u"Report a Bug\nb"}, {35283, u"Send Feedback\nf"}});
    contact->SetDefaultCommand(FALSE);
    contact->SetKeys(u"mu");
    m_ribbon->AddToTabs(contact);
    auto* helpTab = new CVLMFCRibbonButton(0, u"HELP");
    AddMenuItems(helpTab, {{57670, u"Help Topics\nh"}, {34822, u"Keyboard Shortcuts\nk"},
                           {35299, u"Technical Support\nt"}, {35300, u"Quorvane on the Web\nw"}, {0, nullptr},
                           {57664, u"About...\na"}});
    helpTab->SetDefaultCommand(FALSE);
    helpTab->SetKeys(u"mh");
    m_ribbon->AddToTabs(helpTab);
    auto* customize = new CVLMFCRibbonButton(0, u"");
    AddCustomizeMenu(customize);
    customize->AddSubItem(new CMFCRibbonSeparator(TRUE));
    customize->AddSubItem(new CMFCRibbonButton(32772, u"Options\no"));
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
        CMFCRibbonCategory* category = m_categories[size_t(index)];
        CMFCRibbonPanel* create = AddPanel(category, u"New\nzn");
        auto* newItems = new CVLMFCRibbonButtonNewItems(35089, u"New Items\nn", 0, 0, newItemsWidth);
        AddNewItemsMenu(newItems);
        create->Add(newItems);
        CMFCRibbonPanel* view = AddPanel(category, u"View\nzv");
        if (index == 1)
            AddCalendarViewButtons(view, true);
        else
            AddSectionViewButtons(view, index, false);
        if (index == 1) {
            CMFCRibbonPanel* actions = AddPanel(category, u"Actions\nza");
            auto* internet = new CVLMFCRibbonButton(35167, u"Internet Calendar\ns", 11, 11, TRUE);
            AddMenuItems(internet, {{35169, u"Add &Holidays..."}, {35168, u"&Subscribe to Internet Calendar..."}});
            internet->SetDefaultCommand(FALSE);
            actions->Add(internet);
        }
        AddLayoutPanel(category);
    }

    // Item (6), Folder (8).
    {
        CMFCRibbonCategory* item = m_categories[6];
        auto* newItems = new CVLMFCRibbonButtonNewItems(35089, u"New Items\nn", -1, 0, newItemsWidth);
        AddNewItemsMenu(newItems);
        AddPanel(item, u"New\nzn")->Add(newItems);
        CMFCRibbonPanel* actions = AddPanel(item, u"Actions\nza");
        actions->Add(new CMFCRibbonButton(32811, u"Delete\nd", -1, 1));
        actions->Add(new CMFCRibbonButton(35222, u"Move to Folder\nm", -1, 3));
        actions->Add(new CMFCRibbonButton(35223, u"Copy to Folder\nc", -1, 4));
        CMFCRibbonPanel* clipboard = AddPanel(item, u"Clipboard\nzc");
        clipboard->Add(new CMFCRibbonButton(57637, u"Paste\nv", -1, 2));
        clipboard->Add(new CMFCRibbonButton(57635, u"\nx", 1, -1));
        clipboard->Add(new CMFCRibbonButton(57634, u"\nc", 0, -1));

        CMFCRibbonCategory* folder = m_categories[8];
        AddPanel(folder, u"New\nzn")->Add(new CVLMFCRibbonButtonNewItems(35161, u"New Folder\nn", 0, 0, newItemsWidth));
        CMFCRibbonPanel* folderActions = AddPanel(folder, u"Actions\nza");
        folderActions->Add(new CMFCRibbonButton(35163, u"Move Folder\nm", 2, -1));
        folderActions->Add(new CMFCRibbonButton(35164, u"Delete Folder\nd", 3, -1));
        AddPanel(folder, u"Properties\nzp")->Add(new CMFCRibbonButton(35057, u"Properties\np", -1, 1));
    }

    // The View categories (9..13).
    const int customizeImage[] = {10, 5, 7, 10, 5};
    for (int index = 9; index <= 13; ++index) {
        CMFCRibbonCategory* category = m_categories[size_t(index)];
        auto* customizeView =
            new CVLMFCRibbonButtonNewItems(32808, u"Customize View\nz", -1, customizeImage[index - 9], newItemsWidth);
        AddCustomizeMenu(customizeView);
        AddPanel(category, u"View\nzv")->Add(customizeView);
        if (index == 9) {
            CMFCRibbonPanel* current = AddPanel(category, u"Current View\nzw");
            auto* scale = new CVLMFCRibbonButton(0, u"Time Scale\nt", -1, -1, TRUE);
            AddMenuItems(scale, {{32794, u"60 Minutes\n0"}, {32795, u"30 Minutes\n3"}, {32796, u"15 Minutes\n1"},
                                 {32797, u"10 Minutes\nm"}, {32798, u"6 Minutes\n6"}, {32799, u"5 Minutes\n5"}});
            scale->SetDefaultCommand(FALSE);
            scale->SetToolTipText(u"Time Scale");
            scale->SetDescription(u"Change the time scale shown in the calendar.");
            current->Add(scale);
            current->Add(new CVLMFCRibbonCheckBox(34867, u"Working Hours Only\no"));
            current->Add(new CVLMFCRibbonCheckBox(32810, u"Include Past Items\np"));
            AddCalendarViewButtons(AddPanel(category, u"View Mode\nzv"), false);
        } else {
            AddSectionViewButtons(AddPanel(category, index == 10 ? u"View\nzv" : u"View Mode\nzv"), index - 8, true);
        }
        AddLayoutPanel(category);
    }

    // Data (14).
    AddPanel(m_categories[kDataCategory], u"Actions\nza")->Add(
        new CVLMFCRibbonButtonNewItems(34802, u"Open...\no", 0, 0, newItemsWidth));

    // The search tools (15..19).
    const char16_t* allFolders[] = {u"All Event Folders\nsa", u"All Contact Folders\nsa", u"All Note Folders\nsa",
                                    u"All Task Folders\nsa", u"All Deleted Folders\nsa"};
    for (int index = 15; index <= 19; ++index) {
        CMFCRibbonCategory* category = m_categories[size_t(index)];
        CMFCRibbonPanel* scope = AddPanel(category, u"Scope\nzs");
        scope->Add(index == 19 ? new CMFCRibbonButton(kSearchScope, u"Current Folder\nsf", 3, -1)
                               : new CMFCRibbonButton(kSearchScope, u"Selected Folders\nsf", 5, -1));
        scope->Add(new CMFCRibbonButton(35189, u"Subfolders\nss", 4, -1));
        scope->Add(new CMFCRibbonButton(35190, allFolders[index - 15], 6 + index - 15, -1));
        if (index != 17) {
            CMFCRibbonPanel* refine = AddPanel(category, u"Refine\nzr");
            std::vector<Item> boxes;
            if (index == 15 || index == 18)
                boxes = {{35191, u"Title\nrt"}, {35192, u"Location\nrl"}, {35193, u"Notes\nrn"}};
            else if (index == 16)
                boxes = {{35194, u"Name Fields\nrn"}, {35195, u"Company Field\nrc"}, {35196, u"Phone Number Fields\nrp"},
                         {35197, u"E-mail Fields\nre"}, {35198, u"Address Fields\nra"}, {35199, u"Other Fields\nro"},
                         {35193, u"Notes\nrn"}};
            else
                boxes = {{35200, u"Text Fields\nrt"}, {35193, u"Notes\nrn"}};
            for (const Item& box : boxes)
                refine->Add(new CMFCRibbonCheckBox(box.id, box.label));
        }
        CMFCRibbonPanel* options = AddPanel(category, u"Options\nzo");
        auto* recent = new CVLMFCRibbonButton(35207, u"Recent Searches\nor", 0, 0, TRUE);
        recent->AddSubItem(new CMFCRibbonButton(35210, u"No Recent Searches"));
        recent->SetDefaultCommand(FALSE);
        options->Add(recent);
        options->AddSeparator();
        options->Add(new CMFCRibbonButton(35240, u"Advanced Search\nas", 1, 1));
        AddPanel(category, u"Close\nzc")->Add(new CMFCRibbonButton(35209, u"Close Search\ncs", 2, 2));
    }

    // The quick-access-only category (20), never shown.
    CMFCRibbonPanel* hidden = AddPanel(m_categories[kQuickAccessOnly], u"QAT Only");
    hidden->Add(new CVLMFCRibbonButtonUndoRedo(34970, u"Undo", 0));
    hidden->Add(new CVLMFCRibbonButtonUndoRedo(34971, u"Redo", 1));
    const Item quick[] = {{34972, u"Print"}, {34973, u"Print Preview"}, {34974, u"Advanced Search..."},
                          {35171, u"Back"}, {35172, u"Forward"}};
    for (size_t i = 0; i < std::size(quick); ++i)
        hidden->Add(new CVLMFCRibbonButton(quick[i].id, quick[i].label, int(i) + 2, -1, TRUE));
    m_categories[kQuickAccessOnly]->SetVisible(FALSE);
    CMFCRibbonQuickAccessToolBarDefaultState state;
    state.AddCommand(34972, TRUE);
    state.AddCommand(34973, FALSE);
    state.AddCommand(34974, TRUE);
    state.AddCommand(35171, TRUE);
    state.AddCommand(35172, TRUE);
    state.AddCommand(34970, TRUE);
    state.AddCommand(34971, TRUE);
    m_ribbon->SetQuickAccessDefaultState(state);

    ApplyTooltipSetting();
    // The caption row is the ribbon's now.
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return 1;
}

void CMainWnd::ApplyTooltipSetting()
{
    const int setting = uisettings::RibbonTips();
    m_ribbonToolTips = setting != 2;
    m_ribbonDescriptions = setting == 0;
    // The ribbon's own switches, and its tips 178 pixels wide at 96 DPI.
    if (m_ribbon) {
        m_ribbon->EnableToolTips(m_ribbonToolTips, m_ribbonDescriptions);
        const int width = MulDiv(178, GetScreenDpiX(), 96);
        m_ribbon->SetTooltipFixedWidth(width, width);
    }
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
    if (index >= 1 && index <= 5) {
        m_shownCategories = {index, index + 8, 6, 8};
    } else {
        if (index != 7 && index != kDataCategory) {
            CString text;
            text.Format(u"Unexpected ribbon category %d", index);
            QLOG_ERROR(E_INVALIDARG, text);
        }
        m_shownCategories = {index};
    }
    for (int i = 1; i < kQuickAccessOnly; ++i)
        if (CMFCRibbonCategory* category = m_categories[size_t(i)])
            category->SetVisible(std::find(m_shownCategories.begin(), m_shownCategories.end(), i) !=
                                 m_shownCategories.end());
    if (CMFCRibbonCategory* active = GetRibbonCategory(index)) {
        const DWORD flags = m_ribbon->GetHideFlags();
        if (m_ribbon->IsMinimized())
            m_ribbon->SetHideFlags(flags | 0x10);
        m_ribbon->SetActiveCategory(active, TRUE);
        m_ribbon->SetHideFlags(flags);
    }
    if (index == 1)
        UpdateDayButtonLabel();
    m_ribbon->RecalcLayout();
    if (m_preview && m_canvas && IsPaneVisible(m_preview->GetPane()))
        RememberCanvasSize();
}

void CMainWnd::UpdateDayButtonLabel()
{
    const int days = uisettings::DayViewDays();
    CString label(u"Day\nd");
    if (days != 1)
        label.Format(u"%d Days\nd", days);
    for (int index : {1, 9})
        if (CMFCRibbonCategory* category = GetRibbonCategory(index))
            if (CMFCRibbonBaseElement* day = category->FindByID(35291))
                day->SetText(label.GetString());
}

void CMainWnd::ShowSearchContextCategory(int context)
{
    if (!m_ribbon)
        return;
    const CMFCRibbonCategory* activeNow = m_ribbon->GetActiveCategory();
    if (context != 0 && activeNow && int(activeNow->GetContextID()) == context)
        return;
    bool anyShown = false;
    for (int i = 15; i <= 19; ++i)
        if (CMFCRibbonCategory* category = m_categories[size_t(i)]) {
            anyShown = anyShown || category->IsVisible();
            category->SetVisible(FALSE);
        }
    if (context != 0 && GetActiveSection()) {
        const bool folders = GetActiveSection() == section::kFolders;
        for (int i = 15; i <= 19; ++i)
            if (CMFCRibbonCategory* category = m_categories[size_t(i)]; category && int(category->GetContextID()) == context)
                if (auto* scope = dynamic_cast<CMFCRibbonButton*>(category->FindByID(kSearchScope)))
                    scope->SetText(folders ? u"Current Folder\nsf" : u"Selected Folders\nsf");
        m_ribbon->ShowContextCategories(UINT(context), TRUE);
    } else if (!anyShown) {
        return;
    }
    m_ribbon->RecalcLayout();
    if (m_ribbon->GetSafeHwnd())
        m_ribbon->Invalidate();
    if (context != 0 && m_ribbon->GetHideFlags() == 0)
        m_ribbon->ActivateContextCategory(UINT(context));
}
