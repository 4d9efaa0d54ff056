// SystemMetrics: the sizes of the system's interface parts (Windows 10's values at 96 DPI) scaled by
// the system DPI, which a backend or a test sets (96 by default). The screen's size comes from the
// primary monitor.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CXFIXEDFRAME = SM_CXDLGFRAME;
constexpr int SM_CYFIXEDFRAME = SM_CYDLGFRAME;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
constexpr int SM_CXSIZE = 30;
constexpr int SM_CYSIZE = 31;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXSIZEFRAME = SM_CXFRAME;
constexpr int SM_CYSIZEFRAME = SM_CYFRAME;
constexpr int SM_CXMINTRACK = 34;
constexpr int SM_CYMINTRACK = 35;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CYSMCAPTION = 51;
constexpr int SM_CXSMSIZE = 52;
constexpr int SM_CYSMSIZE = 53;
constexpr int SM_CXMENUSIZE = 54;
constexpr int SM_CYMENUSIZE = 55;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
constexpr int SM_CXMENUCHECK = 71;
constexpr int SM_CYMENUCHECK = 72;
constexpr int SM_CXFOCUSBORDER = 83;
constexpr int SM_CYFOCUSBORDER = 84;
constexpr int SM_CXPADDEDBORDER = 92;
// Nonzero when the program runs in a session over the network (logind's Remote of the session named by
// XDG_SESSION_ID): windows leave out what costs much to send, such as shadows.
constexpr int SM_REMOTESESSION = 0x1000;

// The metric at the system DPI; 0 for an index the system does not know.
QRVN_PLATFORM_EXPORT int GetSystemMetrics(int index);
// The same at a DPI of the caller's.
QRVN_PLATFORM_EXPORT int GetSystemMetricsForDpi(int index, UINT dpi);
QRVN_PLATFORM_EXPORT void SetSystemDpi(UINT dpi); // 0 restores 96
QRVN_PLATFORM_EXPORT UINT GetDpiForSystem();
// Where logind keeps its sessions' state files (null: its own folder, /run/systemd/sessions/); tests
// give their own.
QRVN_PLATFORM_EXPORT void SetLogindSessionFolder(const char* folder);
