/*
 * Finds the widest decimal number of a range by measuring the ten digits once, adding up digit
 * widths for each number and laying out just the winner.
 */
#include "ui/controls/WidestNumberText.h"

#include "draw/GdiText.h"
#include "platform/base/CStringT.h"

#include <algorithm>
#include <array>

namespace datefield {
namespace {
int TextWidth(HDC dc, const CString& text)
{
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text, text.GetLength(), &r, DT_CALCRECT | DT_SINGLELINE);
    return int(r.right - r.left);
}

CString Decimal(int n)
{
    CString text;
    text.Format(u"%d", n);
    return text;
}
} // namespace

int WidestNumberWidth(HDC dc, int from, int to)
{
    // An empty range has width 0; a negative start goes the slow way, because the digit table has
    // no width for the minus sign.
    if (from < 0 || from > to)
        return from > to ? 0 : WidestNumberWidthOneByOne(dc, from, to);
    std::array<int, 10> digit{};
    for (int d = 0; d < 10; ++d)
        digit[d] = TextWidth(dc, Decimal(d));
    // Digits set side by side take the sum of their advances (figures do not kern).
    int widest = from;
    int widestSum = -1;
    for (int n = from; n <= to; ++n) {
        int sum = 0;
        // Digits are taken from the right, and the exit test follows the addition, so 0 still
        // counts as one digit. 1601 adds the widths of 1, 0, 6 and 1.
        for (int rest = n; ; rest /= 10) {
            sum += digit[rest % 10];
            if (rest < 10)
                break;
        }
        if (sum > widestSum) {
            widestSum = sum;
            widest = n;
        }
    }
    return TextWidth(dc, Decimal(widest));
}

int WidestNumberWidthOneByOne(HDC dc, int from, int to)
{
    int widest = 0;
    for (int n = from; n <= to; ++n)
        widest = std::max(widest, TextWidth(dc, Decimal(n)));
    return widest;
}

} // namespace datefield
