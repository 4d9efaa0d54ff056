// Ids of the property-sheet and message-box tests' resources (resources/SheetDialogs.rc).
#pragma once

constexpr unsigned IDD_SHEET_GENERAL = 700;
constexpr unsigned IDD_SHEET_CALENDAR = 701;
constexpr unsigned IDD_SHEET_CONTACTS = 702;
constexpr int IDC_SHEET_NAME = 1701;
constexpr int IDC_SHEET_REMIND = 1702;
constexpr int IDC_SHEET_HOURS = 1703;
constexpr int IDC_SHEET_WEEKS = 1704;
constexpr int IDC_SHEET_SORT = 1705;
