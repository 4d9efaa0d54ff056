/*
 * Builds two parallel image lists, normal and disabled, and finds a command's picture by its
 * position in a command table. Load fills the normal list from a strip and then from single icons,
 * derives each disabled image from the finished normal one, and can refill the table. A menu asks
 * FindImage for an index and hands it to either draw method. The lists belong to the object and
 * are destroyed on every reload and at the end.
 */
#include "ui/controls/CPopupMenuImageManager.h"

#include "core/log/CLogMan.h"
#include "core/windowing/WindowHelpers.h"
#include "platform/images/CRasterImage.h"
#include "platform/window/Icons.h"
#include "ui/common/BitmapHelpers.h"
#include "ui/common/ImageListHelpers.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {
// The position here is the image index: the first 14 commands belong to the strip's cells, the
// last four to kNewItemIcons. A new entry must go in at the same place as its picture, and
// kImageCount must follow.
constexpr UINT kCommands[CPopupMenuImageManager::kImageCount] = {
    cmd::kCopy, cmd::kCut, cmd::kPaste, cmd::kDeleteItem, cmd::kEditUndo, cmd::kEditRedo, cmd::kTableQuickPrint,
    cmd::kSortAscending, cmd::kSortDescending,
    cmd::kShowAsFree, cmd::kShowAsTentative, cmd::kShowAsBusy, cmd::kShowAsOutOfOffice,
    cmd::kEditHyperlink,
    cmd::kNewEvent, cmd::kNewContact, cmd::kNewNote, cmd::kNewTask};
// The new items' icons in image order (event, contact, note, task).
constexpr UINT kNewItemIcons[] = {412, 411, 413, 414};
constexpr int kStripCell = 16;
constexpr double kDisabledAlphaFactor = 3.0;

// The new items' icons are drawn for these DPIs at 16 x dpi / 96; others are scaled from 32 pixels.
int NewItemIconSource(int dpi)
{
    // 120 DPI gives MulDiv(16, 120, 96) = 20, the same as the size Load asks for, so nothing is
    // scaled. At 240 DPI the source is 32 and the target 40.
    for (int known : {96, 120, 144, 168, 192})
        if (dpi == known)
            return MulDiv(16, dpi, 96);
    const std::string digits = std::to_string(dpi);
    QLOG_LINE(CString(u"Menu images: no new-item icons for ") + CString(std::u16string(digits.begin(), digits.end()).c_str()) +
                  u" DPI, scaled from 32 pixels",
              2);
    return 32;
}
} // namespace

const UINT* GetPopupMenuImageCommands()
{
    return kCommands;
}

CPopupMenuImageManager::~CPopupMenuImageManager()
{
    Clear();
}

void CPopupMenuImageManager::Clear()
{
    if (m_normal)
        ImageList_Destroy(m_normal);
    if (m_disabled)
        ImageList_Destroy(m_disabled);
    // Nulling both handles keeps a second call, such as the destructor's after a reload, from
    // destroying them twice. The command table stays, so Load(FALSE) goes on with the earlier one.
    m_normal = m_disabled = nullptr;
}

void CPopupMenuImageManager::AddDisabled(int index)
{
    CRasterImage image;
    if (!ImageList_GetImagePixels(m_normal, index, image))
        return;
    // A temporary bitmap owned by this method: it is made grey, read back into the same image and
    // deleted on the way out.
    HBITMAP bitmap = CreateBitmapFromImage(image);
    if (!bitmap)
        return;
    MakeDisabledBitmap(bitmap, kDisabledAlphaFactor);
    if (GetBitmapImage(bitmap, image))
        ImageList_AddImage(m_disabled, image);
    DeleteObject(bitmap);
}

BOOL CPopupMenuImageManager::Load(BOOL fillIds)
{
    Clear();
    const int dpi = GetScreenDpiY();
    const int size = MulDiv(16, dpi, 96);
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    // Without an active flat manager the light strip is used.
    const UINT strip = manager && manager->m_bDarkWindow ? kDarkStrip : kLightStrip;
    if (!LoadImageListScaled(m_normal, strip, RGB(255, 0, 255), kStripCell, kStripCell, size, size))
        m_normal = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 0, 4);
    const int source = NewItemIconSource(dpi);
    for (UINT id : kNewItemIcons) {
        HICON icon = LoadIconScaled(id, source, source, size, size);
        if (icon) {
            // Index -1 appends. The list keeps its own copy of the icon, so the handle is
            // destroyed right after.
            ImageList_ReplaceIcon(m_normal, -1, icon);
            DestroyIcon(icon);
        }
    }
    // Counted only after the icons are in, so that they get disabled versions too.
    const int count = ImageList_GetImageCount(m_normal);
    m_disabled = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, count, 1);
    for (int i = 0; i < count; ++i)
        AddDisabled(i);
    if (fillIds)
        m_commands.assign(std::begin(kCommands), std::begin(kCommands) + std::min(count, kImageCount));
    return TRUE;
}

int CPopupMenuImageManager::FindImage(UINT command) const
{
    const auto it = std::find(m_commands.begin(), m_commands.end(), command);
    return it == m_commands.end() ? -1 : int(it - m_commands.begin());
}

BOOL CPopupMenuImageManager::DrawImage(HDC dc, int index, int x, int y, UINT style) const
{
    // The -1 of FindImage may be passed straight in; it comes back as FALSE.
    if (!m_normal || index < 0 || index >= ImageList_GetImageCount(m_normal))
        return FALSE;
    return ImageList_Draw(m_normal, index, dc, x, y, style);
}

BOOL CPopupMenuImageManager::DrawDisabledImage(HDC dc, int index, int x, int y, UINT style) const
{
    if (!m_disabled || index < 0 || index >= ImageList_GetImageCount(m_disabled))
        return FALSE;
    return ImageList_Draw(m_disabled, index, dc, x, y, style);
}

SIZE CPopupMenuImageManager::GetImageSize() const
{
    SIZE size{0, 0};
    // Both lists are created with the same size, so the normal one answers for both.
    if (m_normal) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(m_normal, &cx, &cy);
        size = SIZE{cx, cy};
    }
    return size;
}
