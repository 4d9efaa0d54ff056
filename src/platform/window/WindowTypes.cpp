/*
 * Half-open rectangle arithmetic and a multiply-divide that works in 64 bits. Right and bottom
 * edges lie outside the rectangle, and IsRectEmpty supplies the idea of emptiness that
 * intersection and union rest on. A null pointer is answered with FALSE, except by IsRectEmpty,
 * which counts null as empty.
 */
#include "platform/window/WindowTypes.h"

#include <algorithm>
#include <cstdlib>

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL InflateRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect)
{
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL PtInRect(const RECT* rect, POINT point)
{
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL IntersectRect(RECT* result, const RECT* a, const RECT* b)
{
    if (!result || !a || !b)
        return FALSE;
    // The larger near edges and the smaller far edges bound the overlap. Spans 0..10 and 10..20
    // give 10..10, which is empty, so rectangles that only touch do not intersect.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *result = RECT{};
        return FALSE;
    }
    *result = r;
    return TRUE;
}

BOOL UnionRect(RECT* result, const RECT* a, const RECT* b)
{
    if (!result || !a || !b)
        return FALSE;
    // An empty rectangle must not stretch the union with its coordinates. If both are empty, b is
    // copied and the answer is FALSE.
    if (IsRectEmpty(a))
        *result = *b;
    else if (IsRectEmpty(b))
        *result = *a;
    else
        *result = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                       std::max(a->bottom, b->bottom)};
    return !IsRectEmpty(result);
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    int64_t product = static_cast<int64_t>(a) * b;
    // The sign is set aside so that rounding works on magnitudes: -7 * 1 / 2 gives (7 + 1) / 2 =
    // 4, returned as -4.
    bool negative = (product < 0) != (c < 0);
    uint64_t magnitude = static_cast<uint64_t>(std::llabs(product));
    uint64_t divisor = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(c)));
    // Half away from zero, as the platform rounds.
    uint64_t quotient = (magnitude + divisor / 2) / divisor;
    // The negative range reaches one further, so a magnitude of 2147483648 fits only with a minus
    // sign.
    if (quotient > static_cast<uint64_t>(INT32_MAX) + (negative ? 1 : 0))
        return -1;
    return negative ? static_cast<int>(-static_cast<int64_t>(quotient)) : static_cast<int>(quotient);
}
