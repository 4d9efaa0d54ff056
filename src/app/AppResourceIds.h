// The resource numbers of the application shell's own windows.
#pragma once

// The exit notice.
constexpr unsigned IDD_EXIT_NOTICE = 213;
constexpr unsigned IDC_EXIT_NOTICE_ICON = 1026;
constexpr unsigned IDC_EXIT_NOTICE_PICTURE = 1033;
constexpr unsigned IDC_EXIT_NOTICE_HOW_TO_EXIT = 1403;
constexpr unsigned IDC_EXIT_NOTICE_DONT_SHOW = 1297;

// The crash dialog.
constexpr unsigned IDD_CRASH_REPORT = 209;
constexpr unsigned IDC_CRASH_BAND = 1124;
constexpr unsigned IDC_CRASH_HEADLINE = 1269;
constexpr unsigned IDC_CRASH_ICON = 1026;
constexpr unsigned IDC_CRASH_TOP_LINE = 1125;
constexpr unsigned IDC_CRASH_REPORT_MADE = 61529;
constexpr unsigned IDC_CRASH_TELL_US = 1004;
constexpr unsigned IDC_CRASH_DESCRIBE = 61528;
constexpr unsigned IDC_CRASH_DESCRIPTION = 1029;
constexpr unsigned IDC_CRASH_BOTTOM_LINE = 1126;
constexpr unsigned IDC_CRASH_WAIT = 1460;

// The About box.
constexpr unsigned IDD_ABOUT = 5101;
constexpr unsigned IDC_ABOUT_BAND = 1124;
constexpr unsigned IDC_ABOUT_NAME = 1269;
constexpr unsigned IDC_ABOUT_VERSION = 1271;
constexpr unsigned IDC_ABOUT_ICON = 1026;
constexpr unsigned IDC_ABOUT_TOP_LINE = 1125;
constexpr unsigned IDC_ABOUT_COPYRIGHT = 1273;
constexpr unsigned IDC_ABOUT_LEGAL = 1275;
constexpr unsigned IDC_ABOUT_BOTTOM_LINE = 1126;
constexpr unsigned IDC_ABOUT_CHECK_UPDATES = 1032;
// The legal notice: its own number, as the error texts hold the one the About box had elsewhere.
constexpr unsigned IDS_ABOUT_LEGAL = 5102;
constexpr unsigned kAboutIconId = 201;        // the picture in the band
constexpr unsigned kAboutCaptionIconId = 128; // the caption of the box made without a main window
