// The resource numbers of the application shell's own windows.
#pragma once

// The exit notice.
constexpr unsigned IDD_EXIT_NOTICE = 213;
constexpr unsigned IDC_EXIT_NOTICE_ICON = 1026;
constexpr unsigned IDC_EXIT_NOTICE_PICTURE = 1033;
constexpr unsigned IDC_EXIT_NOTICE_HOW_TO_EXIT = 1403;
constexpr unsigned IDC_EXIT_NOTICE_DONT_SHOW = 1297;
