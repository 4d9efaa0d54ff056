// A report table under test: the event list in a host window on the display-less backend, with a
// temporary profile, its fonts and rows made, and pointer input routed as the backend routes it.
#pragma once

#include "support/TestSupport.h"
#include "support/tables/EventListTable.h"
#include "ui/tables/TableTestHost.h"

#include <gtest/gtest.h>

namespace tabletest {

class ReportTableTest : public ::testing::Test {
protected:
    // Creates the table in the host (the host's client from (0, 0), width x height) with count rows.
    void Open(int count, int width = 600, int height = 380);
    void Close();
    void TearDown() override { Close(); }

    // Pointer input at a client point of the table, through the window core's routing.
    void Press(int x, int y, WPARAM keys = 0);
    void Release(int x, int y, WPARAM keys = 0);
    void Click(int x, int y, WPARAM keys = 0);
    // A key with modifiers held (VK_SHIFT, VK_CONTROL).
    void Key(int key, std::initializer_list<int> held = {});
    // The client point at the middle of the row (in view) and of the header column with the field.
    POINT RowPoint(int row, int x = 200);
    int ColumnIndex(UINT fieldId);
    std::vector<UINT> RowUids();

    testsupport::TempHome m_home;
    CTableHost m_host;
    EventListTable m_table;
};

} // namespace tabletest
