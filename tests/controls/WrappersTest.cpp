// The framework's objects of the edit, list and combo controls drive the real windows.
#include "controls/ControlTestParent.h"

#include "controls/CComboBox.h"
#include "controls/CEdit.h"
#include "controls/CListBox.h"

#include <gtest/gtest.h>

using namespace controlstest;

TEST(ControlWrappers, EditListAndComboObjects)
{
    // CTestParent makes the real window and collects the notifications it gets; parentObject
    // merely borrows the handle so that the controls can be given a CWnd as parent.
    CTestParent parent;
    CWnd parentObject;
    parentObject.Attach(parent.Hwnd());

    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, RECT{5, 5, 200, 30}, &parentObject, 11));
    edit.SetWindowText(u"Grüße");
    edit.SetSel(0, 2);
    // The selection 0 to 2 covers "Gr", so the text becomes "Flüße" and the caret ends behind the
    // two new characters, with start and end both 2.
    edit.ReplaceSel(u"Fl", TRUE);
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(edit.GetWindowText(), CString(u"Flüße"));
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 2);
    EXPECT_TRUE(edit.CanUndo());
    EXPECT_TRUE(edit.GetModify());
    // SetWindowText and ReplaceSel each send EN_UPDATE and then EN_CHANGE, hence two pairs from
    // control 11. The notes are cleared afterwards so that the final check sees what the list and
    // combo add.
    EXPECT_EQ(Describe(parent.Notes()), Describe({{11, EN_UPDATE}, {11, EN_CHANGE}, {11, EN_UPDATE}, {11, EN_CHANGE}}));
    parent.Notes().clear();

    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_SORT, RECT{5, 40, 200, 140}, &parentObject, 12));
    list.AddString(u"beta");
    list.AddString(u"alpha");
    // LBS_SORT has put "alpha" before "beta", so index 1 is "beta" although it was added first.
    list.SetItemData(1, 42);
    CString text;
    list.GetText(0, text);
    EXPECT_EQ(text, CString(u"alpha"));
    EXPECT_EQ(list.GetItemData(1), 42u);
    EXPECT_EQ(list.SelectString(-1, u"be"), 1);

    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{5, 150, 200, 300}, &parentObject, 13));
    combo.AddString(u"one");
    combo.AddString(u"two");
    EXPECT_EQ(combo.SetCurSel(1), 1);
    combo.GetLBText(combo.GetCurSel(), text);
    EXPECT_EQ(text, CString(u"two"));
    COMBOBOXINFO info{sizeof(info)};
    EXPECT_TRUE(combo.GetComboBoxInfo(&info));
    EXPECT_EQ(info.hwndCombo, combo.m_hWnd);
    EXPECT_TRUE(parent.Notes().empty()) << "programmatic list and combo changes tell nothing: " << Describe(parent.Notes());

    edit.DestroyWindow();
    list.DestroyWindow();
    combo.DestroyWindow();
    // The handle is given back before both objects go out of scope, since the window belongs to
    // parent.
    parentObject.Detach();
}
