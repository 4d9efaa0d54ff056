#include "ui/mainframe/MainFrameSettings.h"

#include "draw/CDC.h"
#include "platform/window/SystemColors.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/IMainFrame.h"

#include <iterator>

HACCEL CreateMainAccelerators()
{
    constexpr BYTE V = FVIRTKEY;
    constexpr BYTE C = FVIRTKEY | FCONTROL;
    constexpr BYTE CS = FVIRTKEY | FCONTROL | FSHIFT;
    constexpr BYTE A = FVIRTKEY | FALT;
    constexpr BYTE CA = FVIRTKEY | FCONTROL | FALT;
    constexpr BYTE S = FVIRTKEY | FSHIFT;
    static const ACCEL keys[] = {
        {C, 'C', 57634}, {C, VK_INSERT, 57634}, {C, 'X', 57635}, {C, 'V', 57637}, {S, VK_INSERT, 57637},
        {C, 'A', 57642}, {C, 'Z', 57643}, {A, VK_BACK, 57643}, {C, 'Y', 57644}, {CS, 'F', 35240},
        {CA, 'F', 34974}, {C, 'P', 57607}, {CA, 'P', 57609}, {C, 'F', 35182}, {V, VK_F6, 57680},
        {C, VK_TAB, 57680}, {S, VK_F6, 57681}, {CS, VK_TAB, 57681}, {C, 'T', 32805}, {C, 'G', 32806},
        {C, 'N', 35089}, {CS, 'C', 35090}, {CS, 'E', 35091}, {CS, 'N', 35092}, {CS, 'T', 35093},
        {V, VK_F3, 35155}, {A, 'Q', 35150}, {V, VK_F4, 35151}, {A, VK_LEFT, 35171}, {A, VK_RIGHT, 35172},
        {V, VK_F12, 35225}, {A, 'L', 35296}, {A, VK_OEM_PLUS, 35294}, {A, VK_OEM_MINUS, 35293},
        {A, '0', 35292}, {A, 'A', 35295}, {C, '1', 35110}, {C, '2', 35111}, {C, '3', 35112}, {C, '4', 35113},
        {C, '5', 35114}, {A, '1', 32867}, {A, '2', 32868}, {A, '3', 32869}, {A, '4', 32870}, {A, '5', 32871},
        {A, '6', 32872}, {A, '7', 32873}, {A, '8', 32874}, {A, '9', 32875}, {A, VK_F4, 32775},
        {A, VK_UP, 34792}, {A, VK_DOWN, 34793}, {C, VK_F4, 34817}, {C, 'D', 32811}, {C, 'O', 32809},
        {V, VK_F5, 34735},
    };
    return CreateAcceleratorTableW(keys, int(std::size(keys)));
}

void FillWithWindowBackground(CDC* dc, const CRect& rect)
{
    if (!dc)
        return;
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    dc->FillSolidRect(&rect, manager ? manager->m_clrBarBackground : ::GetSysColor(COLOR_WINDOW));
}

namespace {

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
        const CString name = FolderViewName(folderViewKind);
        return name == u"Contacts" || name == u"Notes" ? 1 : 0;
    }
    return 0;
}
