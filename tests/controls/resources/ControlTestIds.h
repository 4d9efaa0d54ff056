// Ids of the controls tests' resources (resources/*.rc).
#pragma once

constexpr unsigned IDD_CONTROLS_FORM = 500;
constexpr int IDC_FORM_NAME = 1101;
constexpr int IDC_FORM_KIND = 1102;
constexpr int IDC_FORM_REMIND = 1103;
constexpr int IDC_FORM_DAILY = 1104;
constexpr int IDC_FORM_WEEKLY = 1105;
constexpr int IDC_FORM_LIST = 1106;
