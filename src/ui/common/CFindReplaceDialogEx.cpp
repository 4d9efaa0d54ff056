/*
 * Carries the dialog's rectangle from one use to the next through the profile. OnInitDialog reads
 * it back once the base class has set the dialog up, and WindowProc stores it on WM_DESTROY.
 * Missing or unusable data leaves the dialog where the base class put it.
 */
#include "ui/common/CFindReplaceDialogEx.h"

#include "core/log/CGlobalOptionsData.h"
#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "ui/common/StoredWindowPlacement.h"

namespace {

constexpr const char16_t* kSection = u"Window";
constexpr const char16_t* kEntry = u"FR";

} // namespace

BOOL CFindReplaceDialogEx::OnInitDialog()
{
    // The base class runs first, so that the stored place has the last word.
    const BOOL result = CFindReplaceDialog::OnInitDialog();
    RestorePlacement();
    return result;
}

void CFindReplaceDialogEx::RestorePlacement()
{
    std::vector<BYTE> bytes;
    if (!GetProfileBinary(kSection, kEntry, bytes))
        return;
    const std::optional<StoredWindowPlacement> placement = StoredWindowPlacement::FromBytes(bytes);
    if (!placement || !IsOnSomeMonitor(placement->normal))
        return;
    // The position and size come from the normal rectangle alone; z-order and activation stay as
    // they are.
    const RECT& r = placement->normal;
    ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFindReplaceDialogEx::SavePlacement()
{
    // A session that ends abnormally keeps the last good place.
    if (const CGlobalOptionsData* options = GetGlobalOptionsData(); options && options->m_sessionState != 0) {
        CString line;
        line.Format(u"FindReplaceDialogEx: session state %d, placement not saved", int(options->m_sessionState));
        QLOG_LINE(line, 2);
        return;
    }
    StoredWindowPlacement placement;
    if (!::GetWindowRect(m_hWnd, &placement.normal))
        return;
    const std::vector<BYTE> bytes = placement.ToBytes();
    WriteProfileBinary(kSection, kEntry, bytes.data(), UINT(bytes.size()));
}

LRESULT CFindReplaceDialogEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Saved before the base class handles the message, while the window still exists and
    // GetWindowRect can measure it.
    if (message == WM_DESTROY && ::IsWindow(m_hWnd))
        SavePlacement();
    return CFindReplaceDialog::WindowProc(message, wParam, lParam);
}
