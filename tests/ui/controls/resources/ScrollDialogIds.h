// Ids of the custom-control tests' resources (resources/*.rc).
#pragma once

constexpr unsigned IDD_SCROLL_FORM = 600;
constexpr int IDC_SCROLL_FIRST = 1201;  // eight edits, 30 units apart, from 7 units down
constexpr int IDC_SCROLL_NOTES = 1209;  // a tall edit at the bottom
constexpr int IDC_SCROLL_CHECK = 1210;

constexpr unsigned IDD_SHEET_HOST = 610;        // OK, Cancel and Help below a hosted sheet
constexpr unsigned IDD_SHEET_HOST_NO_HELP = 611; // OK and Cancel only
constexpr unsigned IDD_SHEET_HOST_NO_OK = 612;   // Cancel only, taller
constexpr unsigned IDD_SHEET_PAGE = 613;
constexpr unsigned IDD_OPTIONS_HOST = 614;  // a hidden frame control (1474) where the pages go
constexpr unsigned IDD_SCROLL_PAGE = 615;   // a page taller than the frame: edits 1401..1406, a button 1407, notes 1408
constexpr int IDC_PAGE_BUTTON = 1301;
constexpr int IDC_PAGE_EDIT = 1302;
constexpr unsigned IDS_TIP_SHORT = 2601;
constexpr unsigned IDS_TIP_NO_BREAK = 2602;
constexpr unsigned IDS_TIP_LONG = 2603;
