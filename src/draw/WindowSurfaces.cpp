#include "draw/WindowSurfaces.h"
#include "draw/CaptionTheme.h"

#include "draw/BlankImageSurface.h"

#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/FrameControls.h"
#include "draw/GdiInternal.h"
#include "draw/GdiText.h"
#include "draw/ImageLists.h"
#include "draw/ScrollBarPainter.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowPaint.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

using namespace gdi;

namespace {
class ImageSurfaceFactory : public IWindowSurfaceFactory {
public:
    cairo_surface_t* CreateSurface(HWND, int width, int height) override
    {
        return CreateBlankImageSurface(CAIRO_FORMAT_RGB24, width, height);
    }
};

struct Surfaces {
    std::mutex lock;
    ImageSurfaceFactory defaultFactory;
    IWindowSurfaceFactory* factory = &defaultFactory;
    std::map<HWND, cairo_surface_t*> byWindow;
    HGDIOBJ sysBrushes[kSystemColorCount] = {};
    bool highContrastBrushes = false;
    COLORREF captionBackground = CLR_NONE;
    COLORREF captionText = CLR_NONE;
};


Surfaces& State()
{
    static Surfaces* s = new Surfaces;
    return *s;
}

// The theme's caption colours; false while the system's hold.
bool CaptionTheme(COLORREF& background, COLORREF& text)
{
    Surfaces& s = State();
    std::lock_guard<std::mutex> lock(s.lock);
    background = s.captionBackground;
    text = s.captionText;
    return background != CLR_NONE && text != CLR_NONE;
}

// Forgets the surfaces of windows that are gone. Lock held.
void DropDeadSurfaces(Surfaces& s)
{
    for (auto it = s.byWindow.begin(); it != s.byWindow.end();) {
        if (!IsWindow(it->first)) {
            cairo_surface_destroy(it->second);
            it = s.byWindow.erase(it);
        } else {
            ++it;
        }
    }
}

// What a hidden window draws shows nowhere, and showing it repaints it whole. Until a top-level window
// shows for the first time its contexts draw into one small scratch surface, so that a window laid out
// at several sizes before it shows (the main window at the start: its made size, the work area, its
// placement) makes its backing surface once, at the size it shows at, instead of one a size, each
// cleared and the previous one copied into it.
cairo_surface_t* ScratchSurface()
{
    static cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    return scratch;
}

bool HasSurface(HWND root)
{
    Surfaces& s = State();
    std::lock_guard<std::mutex> lock(s.lock);
    return s.byWindow.count(root) != 0;
}

cairo_surface_t* SurfaceToDrawOn(HWND root)
{
    if (!IsWindowVisible(root) && !HasSurface(root))
        return ScratchSurface();
    return GetWindowSurface(root);
}

HDC MakeWindowDc(HWND hwnd, const RegionBands* limit)
{
    POINT offset{};
    HWND root = GetPaintRoot(hwnd, &offset);
    cairo_surface_t* surface = root ? SurfaceToDrawOn(root) : nullptr;
    if (!surface)
        return nullptr;
    auto dc = std::make_unique<DeviceContext>();
    dc->window = hwnd;
    dc->dpiX = GetScreenDpiX();
    dc->dpiY = GetScreenDpiY();
    dc->origin = offset;
    RegionBands visible;
    GetVisibleRegion(hwnd, false, &visible);
    if (limit)
        visible.Combine(*limit, RGN_AND);
    dc->system = visible;
    dc->SetTarget(surface);
    return AddDc(std::move(dc));
}

// A context over the whole window: origin at its top-left corner, clipped to the frame (the client
// area is the window's own to paint) and to what its parents show.
HDC MakeFrameDc(HWND hwnd)
{
    POINT clientOffset{};
    HWND root = GetPaintRoot(hwnd, &clientOffset);
    cairo_surface_t* surface = root ? SurfaceToDrawOn(root) : nullptr;
    RECT window, client;
    if (!surface || !GetWindowRect(hwnd, &window) || !GetClientRect(hwnd, &client))
        return nullptr;
    POINT clientOrigin{0, 0};
    ClientToScreen(hwnd, &clientOrigin);
    POINT inset{clientOrigin.x - window.left, clientOrigin.y - window.top};
    auto dc = std::make_unique<DeviceContext>();
    dc->window = hwnd;
    dc->dpiX = GetScreenDpiX();
    dc->dpiY = GetScreenDpiY();
    dc->origin = POINT{clientOffset.x - inset.x, clientOffset.y - inset.y};
    RegionBands frame;
    GetFrameRegion(hwnd, &frame);
    HWND parent = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
    if (parent) {
        // Within the parent's visible client area.
        RegionBands shown;
        GetVisibleArea(parent, ChildClip::Never, &shown);
        POINT p{window.left, window.top};
        ScreenToClient(parent, &p);
        shown.Offset(-p.x, -p.y);
        frame.Combine(shown, RGN_AND);
    }
    dc->system = frame;
    dc->SetTarget(surface);
    return AddDc(std::move(dc));
}

void Changed(HWND hwnd, HDC handle)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc || !dc->system || dc->window != hwnd)
        return; // a context printing into another target changed no window surface
    if (dc->target == ScratchSurface())
        return; // a hidden window's drawing, which shows nowhere
    HWND root = GetPaintRoot(hwnd, nullptr);
    // The context's own origin in the surface: a frame context's starts at the window's corner, not
    // at its client area.
    RECT box = dc->system->Box();
    OffsetRect(&box, dc->origin.x, dc->origin.y);
    ReportSurfaceChanged(root, box);
}

// Windows printing their client area: BeginPaint of such a window gives a context on the print
// target instead of the window's surface, and validates nothing.
struct Redirect {
    HWND window;
    HDC target;
};
thread_local std::vector<Redirect> t_redirects;

HDC RedirectedDc(HWND hwnd, PAINTSTRUCT* paint)
{
    if (t_redirects.empty() || t_redirects.back().window != hwnd)
        return nullptr;
    DeviceContext* target = FindDc(t_redirects.back().target);
    if (!target || !target->target)
        return nullptr;
    auto dc = std::make_unique<DeviceContext>();
    dc->dpiX = target->dpiX;
    dc->dpiY = target->dpiY;
    // The print context's device origin moved by its viewport origin (the callers offset children
    // with it), clipped to where the print context may draw.
    POINT shift = target->ToDevice(POINT{0, 0});
    dc->origin = POINT{target->origin.x + shift.x, target->origin.y + shift.y};
    RECT client;
    GetClientRect(hwnd, &client);
    RegionBands area(client);
    if (const auto& clip = target->Clip()) {
        RegionBands moved = *clip;
        moved.Offset(-shift.x, -shift.y);
        area.Combine(moved, RGN_AND);
    }
    dc->system = area;
    dc->state.bitmap = target->state.bitmap; // a monochrome target stays black and white
    dc->SetTarget(target->target);
    paint->rcPaint = client;
    paint->fErase = FALSE;
    HDC handle = AddDc(std::move(dc));
    paint->hdc = handle;
    return handle;
}

class DrawingPaintHost : public IPaintHost {
public:
    void DefaultPaint(HWND hwnd) override
    {
        PAINTSTRUCT ps;
        if (BeginPaint(hwnd, &ps))
            EndPaint(hwnd, &ps);
    }

    LRESULT EraseBackground(HWND hwnd, HDC dc) override
    {
        char16_t name[256];
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        if (!GetClassNameW(hwnd, name, 256) || !GetClassInfoExW(nullptr, name, &wc) || !wc.hbrBackground)
            return 0;
        RECT box;
        GetClipBox(dc, &box);
        FillRect(dc, &box, wc.hbrBackground);
        return 1;
    }

    // The context's origin is the window's top-left corner; the client area is drawn at its place
    // inside the frame.
    void Print(HWND hwnd, HDC dc, LPARAM flags) override
    {
        if ((flags & PRF_CHECKVISIBLE) && !IsWindowVisible(hwnd))
            return;
        RECT window, client;
        GetWindowRect(hwnd, &window);
        GetClientRect(hwnd, &client);
        POINT inset{0, 0};
        ClientToScreen(hwnd, &inset);
        inset.x -= window.left;
        inset.y -= window.top;
        if (flags & PRF_NONCLIENT)
            DrawFrame(hwnd, dc);
        int saved = SaveDC(dc);
        OffsetViewportOrgEx(dc, inset.x, inset.y, nullptr);
        IntersectClipRect(dc, 0, 0, client.right, client.bottom);
        if (flags & PRF_ERASEBKGND)
            SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        if (flags & PRF_CLIENT)
            SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), flags);
        if (flags & PRF_CHILDREN)
            PrintChildren(hwnd, dc, flags);
        RestoreDC(dc, saved);
    }

    static void PrintChildren(HWND hwnd, HDC dc, LPARAM flags)
    {
        // Children from the bottom of the z-order up, each in its own rectangle of the context.
        std::vector<HWND> children;
        for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            children.push_back(child);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (!(GetWindowLongPtrW(*it, GWL_STYLE) & WS_VISIBLE))
                continue;
            RECT r;
            GetWindowRect(*it, &r);
            MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
            int saved = SaveDC(dc);
            IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
            OffsetViewportOrgEx(dc, r.left, r.top, nullptr);
            SendMessageW(*it, WM_PRINT, reinterpret_cast<WPARAM>(dc), flags & ~PRF_CHECKVISIBLE);
            RestoreDC(dc, saved);
        }
    }

    void PaintFrame(HWND hwnd) override
    {
        HDC dc = MakeFrameDc(hwnd);
        if (!dc)
            return;
        DrawFrame(hwnd, dc);
        ReleaseDC(hwnd, dc);
    }

    // Draws the frame with the window's top-left corner at the context's origin.
    static void DrawFrame(HWND hwnd, HDC dc)
    {
        RECT window;
        GetWindowRect(hwnd, &window);
        DWORD style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)), exStyle = DWORD(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
        FrameLayout f = LayoutFrame(style, exStyle, RectWidth(window), RectHeight(window));
        bool active = GetActiveWindow() == hwnd || (style & WS_CHILD);
        RECT all{0, 0, RectWidth(window), RectHeight(window)};
        // A flat frame: the window colour, a 1-pixel outline, the caption's text and glyphs; a top-level
        // window's frame and caption (dialogs, the main window's and the editors' sizing border, the
        // reminder window's caption) in the theme's colours where a theme gives them.
        COLORREF themeBackground = CLR_NONE, themeText = CLR_NONE;
        const bool themed = !(style & WS_CHILD) && CaptionTheme(themeBackground, themeText);
        const bool edged = !EqualRect(&f.edge, &f.client) && (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
        const bool controlFrame = (style & WS_CHILD) && IsRectEmpty(&f.caption) && (f.border > 0 || edged);
        // The focus in the control itself or in its own part (a combo box's edit), not deeper: a
        // bordered panel does not light up around a field inside it.
        HWND focus = controlFrame ? GetFocus() : nullptr;
        const bool focused = focus && (focus == hwnd || GetParent(focus) == hwnd);
        COLORREF band = CLR_NONE, line = CLR_NONE;
        const bool ownColors = controlFrame && GetControlFrameColors(hwnd, focused, band, line);
        if (themed)
            FillSolid(dc, all, themeBackground);
        else if (ownColors)
            FillSolid(dc, all, band);
        else
            FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
        if (controlFrame) {
            // A control's frame is one line whether it asks for a border, an edge or both, so that an
            // edit looks the same in a dialog as anywhere else, and shows the focus the same way.
            if (ownColors)
                FrameSolid(dc, all, line);
            else
                DrawFieldFrame(dc, all, focused, IsWindowEnabled(hwnd) != FALSE);
        } else {
            // The outline: a shade of the theme's text over its background (a light system grey
            // around a dark window read as a light frame).
            if (f.border > 0 && themed)
                FrameSolid(dc, all, MixColors(themeBackground, themeText, active ? 30 : 15));
            else if (f.border > 0)
                FrameRect(dc, &all, GetSysColorBrush(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
            if (!IsRectEmpty(&f.caption))
                PaintCaption(hwnd, dc, f, active, themed ? themeText : CLR_NONE, themeBackground);
            if (edged)
                FrameRect(dc, &f.edge, GetSysColorBrush(COLOR_BTNSHADOW));
        }
        for (int bar : {SB_HORZ, SB_VERT}) {
            ScrollBarView view;
            if (GetScrollBarView(hwnd, bar, &view))
                PaintScrollBar(dc, view);
        }
        if (!IsRectEmpty(&f.sizeBox)) {
            // The grip shows where the corner is also the window's sizing corner.
            bool grip = (style & WS_THICKFRAME) && f.sizeBox.right + f.border == RectWidth(window) &&
                        f.sizeBox.bottom + f.border == RectHeight(window);
            PaintSizeBox(dc, f.sizeBox, grip);
        }
    }

    // ink and background: the theme's caption colours, or CLR_NONE for the system's.
    static void PaintCaption(HWND hwnd, HDC dc, const FrameLayout& f, bool active, COLORREF ink, COLORREF background)
    {
        if (!IsRectEmpty(&f.icon)) {
            auto icon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0));
            if (icon)
                DrawIconEx(dc, f.icon.left, f.icon.top, icon, RectWidth(f.icon), RectHeight(f.icon), 0, nullptr, DI_NORMAL);
        }
        int textLeft = IsRectEmpty(&f.icon) ? f.caption.left + GetSystemMetrics(SM_CXEDGE) * 4 : f.icon.right + f.icon.left - f.caption.left;
        int textRight = !IsRectEmpty(&f.minimizeButton) ? f.minimizeButton.left
                        : !IsRectEmpty(&f.closeButton) ? f.closeButton.left
                                                       : f.caption.right;
        char16_t title[256];
        int length = GetWindowTextW(hwnd, title, 256);
        HFONT font = CreateFontW(-MulDiv(9, GetScreenDpiY(), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                                 0, u"Segoe UI");
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        const bool themed = ink != CLR_NONE;
        if (themed)
            SetTextColor(dc, active ? ink : MixColors(ink, background, 45));
        else
            SetTextColor(dc, active ? GetSysColor(COLOR_CAPTIONTEXT) : GetSysColor(COLOR_GRAYTEXT));
        RECT text{textLeft, f.caption.top, textRight, f.caption.bottom};
        DrawTextW(dc, title, length, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        SelectObject(dc, old);
        DeleteObject(font);
        const struct { RECT r; UINT kind; } buttons[] = {
            {f.minimizeButton, DFCS_CAPTIONMIN},
            {f.maximizeButton, IsZoomed(hwnd) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX},
            {f.closeButton, DFCS_CAPTIONCLOSE},
        };
        const LRESULT pressed = GetPressedFrameButton(hwnd);
        const LRESULT hot = pressed == HTNOWHERE ? GetHotFrameButton(hwnd) : HTNOWHERE;
        for (const auto& b : buttons) {
            if (IsRectEmpty(&b.r))
                continue;
            const auto isButton = [&](LRESULT part) {
                return (part == HTCLOSE && b.kind == DFCS_CAPTIONCLOSE) || (part == HTMINBUTTON && b.kind == DFCS_CAPTIONMIN) ||
                       (part == HTMAXBUTTON && (b.kind == DFCS_CAPTIONMAX || b.kind == DFCS_CAPTIONRESTORE));
            };
            const bool isPressed = isButton(pressed), isHot = isButton(hot);
            UINT pushed = 0;
            if (isPressed || isHot) {
                // Windows 10's caption buttons: grey when pushed and light grey under the pointer,
                // red under the close glyph (deeper when pushed).
                const bool closing = b.kind == DFCS_CAPTIONCLOSE;
                const COLORREF color = IsHighContrastColors() ? GetSysColor(COLOR_HIGHLIGHT)
                                       : closing            ? (isPressed ? RGB(241, 112, 122) : RGB(232, 17, 35))
                                       : themed             ? MixColors(background, ink, isPressed ? 30 : 15)
                                       : isPressed          ? RGB(204, 204, 204)
                                                            : RGB(229, 229, 229);
                HBRUSH fill = CreateSolidBrush(color);
                FillRect(dc, &b.r, fill);
                DeleteObject(fill);
                pushed = isPressed ? DFCS_PUSHED : DFCS_HOT;
            }
            // The glyph is drawn in a square of 2/3 of the caption's height, as Windows 10 sizes it.
            RECT r = b.r;
            int glyph = RectHeight(r) * 2 / 3;
            r.left += (RectWidth(r) - glyph) / 2;
            r.top += (RectHeight(r) - glyph) / 2;
            r.right = r.left + glyph;
            r.bottom = r.top + glyph;
            if (themed)
                DrawCaptionGlyph(dc, r, b.kind, (isPressed || isHot) && b.kind == DFCS_CAPTIONCLOSE ? RGB(255, 255, 255)
                                                : active                                          ? ink
                                                                                                  : MixColors(ink, background, 45));
            else
                DrawFrameControl(dc, &r, DFC_CAPTION, b.kind | DFCS_FLAT | DFCS_TRANSPARENT | pushed | (active ? 0 : DFCS_INACTIVE));
        }
    }

    void PrintClient(HWND hwnd, HDC dc) override
    {
        t_redirects.push_back(Redirect{hwnd, dc});
        SendMessageW(hwnd, WM_PAINT, 0, 0);
        t_redirects.pop_back();
    }
};

DrawingPaintHost g_paintHost;
const bool g_installed = (SetPaintHost(&g_paintHost), true);
} // namespace

void gdi::ReportSurfaceChanged(HWND root, const RECT& area)
{
    if (!root || IsRectEmpty(&area))
        return;
    IWindowSurfaceFactory* factory;
    {
        std::lock_guard<std::mutex> lock(State().lock);
        factory = State().factory;
    }
    factory->SurfaceChanged(root, area);
}

IWindowSurfaceFactory* SetWindowSurfaceFactory(IWindowSurfaceFactory* factory)
{
    Surfaces& s = State();
    std::lock_guard<std::mutex> lock(s.lock);
    IWindowSurfaceFactory* previous = s.factory == &s.defaultFactory ? nullptr : s.factory;
    s.factory = factory ? factory : &s.defaultFactory;
    return previous;
}

cairo_surface_t* GetWindowSurface(HWND hwnd)
{
    HWND root = GetPaintRoot(hwnd, nullptr);
    RECT rect;
    if (!root || !GetWindowRect(root, &rect) || RectWidth(rect) <= 0 || RectHeight(rect) <= 0)
        return nullptr;
    Surfaces& s = State();
    std::lock_guard<std::mutex> lock(s.lock);
    auto it = s.byWindow.find(root);
    if (it != s.byWindow.end() && cairo_image_surface_get_width(it->second) == RectWidth(rect) &&
        cairo_image_surface_get_height(it->second) == RectHeight(rect))
        return it->second;
    DropDeadSurfaces(s);
    cairo_surface_t* fresh = s.factory->CreateSurface(root, RectWidth(rect), RectHeight(rect));
    if (!fresh || cairo_surface_status(fresh) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    it = s.byWindow.find(root);
    if (it != s.byWindow.end()) {
        // A resized window keeps what it showed where it still fits.
        cairo_t* cr = cairo_create(fresh);
        cairo_set_source_surface(cr, it->second, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(it->second);
        it->second = fresh;
    } else {
        s.byWindow.emplace(root, fresh);
    }
    return fresh;
}

HDC GetDC(HWND hwnd)
{
    return hwnd ? MakeWindowDc(hwnd, nullptr) : CreateCompatibleDC(nullptr);
}

HDC GetWindowDC(HWND hwnd)
{
    return MakeFrameDc(hwnd);
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD)
{
    return MakeWindowDc(hwnd, clip ? RegionBandsOf(clip) : nullptr);
}

int ReleaseDC(HWND hwnd, HDC dc)
{
    if (!FindDc(dc))
        return 0;
    Changed(hwnd, dc);
    RemoveDc(dc);
    return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    if (!paint)
        return nullptr;
    *paint = PAINTSTRUCT{};
    if (HDC redirected = RedirectedDc(hwnd, paint))
        return redirected;
    RegionBands update;
    bool erase = false;
    if (NeedsFramePaint(hwnd))
        SendMessageW(hwnd, WM_NCPAINT, 1, 0);
    if (!TakeUpdateRegion(hwnd, &update, &erase))
        return nullptr;
    HDC dc = MakeWindowDc(hwnd, &update);
    if (!dc)
        return nullptr;
    paint->hdc = dc;
    paint->rcPaint = update.Box();
    paint->fErase = erase ? (SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0) : FALSE;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    if (!paint)
        return FALSE;
    return ReleaseDC(hwnd, paint->hdc) != 0;
}

void SetCaptionThemeColors(COLORREF background, COLORREF text)
{
    Surfaces& s = State();
    std::lock_guard<std::mutex> lock(s.lock);
    s.captionBackground = background;
    s.captionText = text;
}

HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index >= kSystemColorCount)
        return nullptr;
    Surfaces& s = State();
    std::lock_guard<std::mutex> lock(s.lock);
    if (s.highContrastBrushes != IsHighContrastColors()) {
        // The scheme changed: the brushes follow (old handles stay valid for painting in progress).
        std::fill(std::begin(s.sysBrushes), std::end(s.sysBrushes), nullptr);
        s.highContrastBrushes = IsHighContrastColors();
    }
    if (!s.sysBrushes[index]) {
        auto o = std::make_shared<GdiObject>();
        o->type = OBJ_BRUSH;
        o->stock = true;
        o->brush = LOGBRUSH{BS_SOLID, GetSysColor(index), 0};
        s.sysBrushes[index] = AddObject(o);
    }
    return static_cast<HBRUSH>(s.sysBrushes[index]);
}
