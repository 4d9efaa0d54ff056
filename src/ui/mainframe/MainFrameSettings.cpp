/*
 * Builds the main window's keyboard table, paints its background and answers two questions about a
 * section: under which profile key its state belongs and whether its preview starts out shown. The
 * functions keep no state between calls. The two section functions share one mapping from view
 * kind to folder name, so a change to that mapping moves both the stored key and the preview
 * default of the folders section.
 */
#include "ui/mainframe/MainFrameSettings.h"

#include "draw/CDC.h"
#include "platform/window/SystemColors.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/MainCommands.h"

#include <iterator>

HACCEL CreateMainAccelerators()
{
    // Every entry carries FVIRTKEY, so the key is a virtual-key code: letters must be upper case,
    // and the modifiers must match exactly. That keeps Ctrl+C (copy) apart from Ctrl+Shift+C (new
    // contact).
    constexpr BYTE V = FVIRTKEY;
    constexpr BYTE C = FVIRTKEY | FCONTROL;
    constexpr BYTE CS = FVIRTKEY | FCONTROL | FSHIFT;
    constexpr BYTE A = FVIRTKEY | FALT;
    constexpr BYTE CA = FVIRTKEY | FCONTROL | FALT;
    constexpr BYTE S = FVIRTKEY | FSHIFT;
    static const ACCEL keys[] = {
        {C, 'C', cmd::kCopy}, {C, VK_INSERT, cmd::kCopy}, {C, 'X', cmd::kCut}, {C, 'V', cmd::kPaste}, {S, VK_INSERT, cmd::kPaste},
        {C, 'A', cmd::kSelectAll}, {C, 'Z', cmd::kEditUndo}, {A, VK_BACK, cmd::kEditUndo}, {C, 'Y', cmd::kEditRedo}, {CS, 'F', cmd::kAdvancedSearch},
        {CA, 'F', cmd::kQuickAdvancedSearch}, {C, 'P', cmd::kPrint}, {CA, 'P', cmd::kPrintPreview}, {C, 'F', cmd::kFocusSearchBox}, {V, VK_F6, cmd::kNextPane},
        {C, VK_TAB, cmd::kNextPane}, {S, VK_F6, cmd::kPreviousPane}, {CS, VK_TAB, cmd::kPreviousPane}, {C, 'T', cmd::kGoToToday}, {C, 'G', cmd::kGoToDate},
        {C, 'N', cmd::kNewItems}, {CS, 'C', cmd::kNewContact}, {CS, 'E', cmd::kNewEvent}, {CS, 'N', cmd::kNewNote}, {CS, 'T', cmd::kNewTask},
        {V, VK_F3, cmd::kPreviewPane}, {A, 'Q', cmd::kNavigationPane}, {V, VK_F4, cmd::kSupportPane}, {A, VK_LEFT, cmd::kBack}, {A, VK_RIGHT, cmd::kForward},
        {V, VK_F12, cmd::kCollapseRibbon}, {A, 'L', cmd::kEventListView}, {A, VK_OEM_PLUS, cmd::kMonthView}, {A, VK_OEM_MINUS, cmd::kWeekView},
        {A, '0', cmd::kWorkWeekView}, {A, 'A', cmd::kAgendaView}, {C, '1', cmd::kFoldersSection}, {C, '2', cmd::kCalendarSection}, {C, '3', cmd::kContactsSection}, {C, '4', cmd::kNotesSection},
        {C, '5', cmd::kTasksSection}, {A, '1', cmd::kOneDay}, {A, '2', cmd::kTwoDays}, {A, '3', cmd::kThreeDays}, {A, '4', cmd::kFourDays}, {A, '5', cmd::kFiveDays},
        {A, '6', cmd::kSixDays}, {A, '7', cmd::kSevenDays}, {A, '8', cmd::kEightDays}, {A, '9', cmd::kNineDays}, {A, VK_F4, cmd::kCloseWindow},
        {A, VK_UP, cmd::kStepBack}, {A, VK_DOWN, cmd::kStepForward}, {C, VK_F4, cmd::kCloseDatabase}, {C, 'D', cmd::kDeleteItem}, {C, 'O', cmd::kOpenItem},
        {V, VK_F5, cmd::kRefresh},
    };
    // The system copies the entries, and the count follows the array, so a new key needs only a
    // new entry. The result is null if creation fails.
    return CreateAcceleratorTableW(keys, int(std::size(keys)));
}

void FillWithWindowBackground(CDC* dc, const CRect& rect)
{
    if (!dc)
        return;
    // Without an active flat manager the fill falls back to the system window colour.
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    dc->FillSolidRect(&rect, manager ? manager->m_clrBarBackground : ::GetSysColor(COLOR_WINDOW));
}

namespace {

// Several view kinds share one name, so switching between them keeps the same key; kind 0 and
// unlisted kinds give "Unknown".
const char16_t* FolderViewName(int kind)
{
    switch (kind) {
    case 1: case 2: case 3: case 4: case 11: case 15:
        return u"Calendar";
    case 5: case 6: case 7: case 10:
        return u"Contacts";
    case 8: case 9: case 12:
        return u"Notes";
    case 13:
        return u"Tasks";
    case 14:
        return u"DeletedItems";
    default:
        return u"Unknown";
    }
}

} // namespace

CString SectionProfileKey(int section, int folderViewKind)
{
    CString key(u"Window\\");
    switch (section) {
    case section::kCalendar:
        return key + u"Calendar";
    case section::kContacts:
        return key + u"Contacts";
    case section::kNotes:
        return key + u"Notes";
    case section::kTasks:
        return key + u"Tasks";
    case section::kFolders:
        // The folders section gets one more level: kind 8 gives "Window\Folders\Notes", apart from
        // the notes section's own "Window\Notes".
        return key + u"Folders\\" + FolderViewName(folderViewKind);
    default:
        return key + u"Unknown";
    }
}

int DefaultPreviewShown(int section, int folderViewKind)
{
    if (section == section::kContacts || section == section::kNotes)
        return 1;
    if (section == section::kFolders) {
        // Held as a CString so that the comparisons below test the text, not pointers. Kind 10
        // gives "Contacts" and so 1; kind 13 gives "Tasks" and so 0.
        const CString name = FolderViewName(folderViewKind);
        return name == u"Contacts" || name == u"Notes" ? 1 : 0;
    }
    return 0;
}
