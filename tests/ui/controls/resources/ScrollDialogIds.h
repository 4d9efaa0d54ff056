// Ids of the custom-control tests' resources (resources/*.rc).
#pragma once

constexpr unsigned IDD_SCROLL_FORM = 600;
constexpr int IDC_SCROLL_FIRST = 1201;  // eight edits, 30 units apart, from 7 units down
constexpr int IDC_SCROLL_NOTES = 1209;  // a tall edit at the bottom
constexpr int IDC_SCROLL_CHECK = 1210;
