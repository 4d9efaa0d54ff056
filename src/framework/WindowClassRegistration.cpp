#include "framework/WindowClassRegistration.h"

LPCWSTR RegisterWindowClassOnce(LPCWSTR name, WNDPROC procedure, HBRUSH background, int extraBytes, UINT style)
{
    WNDCLASSEXW existing{};
    if (GetClassInfoExW(nullptr, name, &existing))
        return name;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = style;
    wc.lpfnWndProc = procedure;
    wc.cbWndExtra = extraBytes;
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    RegisterClassExW(&wc); // another thread may have registered it meanwhile: the class is there either way
    return name;
}
