// Ids of the framework tests' resources (resources/*.rc).
#pragma once

constexpr unsigned IDR_TEST_FRAME = 201;

constexpr unsigned ID_TEST_FIRST = 40000;
constexpr unsigned ID_TEST_F3 = 40001;
constexpr unsigned ID_TEST_ALT_Q = 40002;
constexpr unsigned ID_TEST_CTRL_F4 = 40003;
constexpr unsigned ID_TEST_CTRL_SHIFT_C = 40004;
// The menu's commands start at 40100, just past this value, so a range from ID_TEST_FIRST to
// ID_TEST_LAST does not take them in.
constexpr unsigned ID_TEST_LAST = 40099;

constexpr unsigned IDD_TEST_FIXTURE = 300;
constexpr unsigned IDD_TEST_HOST = 301;
constexpr unsigned IDD_TEST_CHILD = 302;
constexpr unsigned IDD_TEST_BAR = 303;
// Control ids are int, the type GetDlgItem and its relatives take, while resource and command ids
// are unsigned.
constexpr int IDC_TEST_NAME = 1001;
constexpr int IDC_TEST_COUNT = 1002;
constexpr int IDC_TEST_REMIND = 1003;
constexpr int IDC_TEST_DAILY = 1004;
constexpr int IDC_TEST_WEEKLY = 1005;
constexpr int IDC_TEST_HOST_FIELD = 1010;
constexpr int IDC_TEST_CHILD_FIRST = 1011;
constexpr int IDC_TEST_CHILD_SECOND = 1012;
constexpr int IDC_TEST_BAR_HANDLED = 1020;
constexpr int IDC_TEST_BAR_UNHANDLED = 1021;
constexpr int IDC_TEST_BAR_FIELD = 1022;
constexpr int IDC_TEST_BAR_CHECK = 1023;

constexpr unsigned IDR_TEST_MENU = 400;
// The test windows map ID_TEST_OPEN to ID_TEST_OWNERDRAWN as one command range, so these must stay
// the lowest and highest of the menu's commands.
constexpr unsigned ID_TEST_OPEN = 40100;
constexpr unsigned ID_TEST_COPY = 40101;
constexpr unsigned ID_TEST_PREVIEW = 40102;
constexpr unsigned ID_TEST_DAY = 40103;
constexpr unsigned ID_TEST_WEEK = 40104;
constexpr unsigned ID_TEST_DISABLED_ITEM = 40105;
constexpr unsigned ID_TEST_FIRST_SUB = 40106;
constexpr unsigned ID_TEST_SECOND_SUB = 40107;
// LookTest appends this item to the loaded menu itself.
constexpr unsigned ID_TEST_OWNERDRAWN = 40108;
