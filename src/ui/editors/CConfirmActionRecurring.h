// CConfirmActionRecurring: the question (164) asked before an action on one occurrence of a recurring
// event or task: does it reach only this occurrence, the whole series, or (events only) this and all
// following occurrences. It serves deleting and modifying; the profile values "ASMS" and "ASDS"
// preselect the series. With more than one item to act on, "Apply to all" lets the caller keep the
// answer for the rest. Built on the caller's stack for one question; the caller reads the choice
// after DoModal answered IDOK (and the apply-to-all box after either answer).
#pragma once

#include "framework/CDialog.h"
#include "ui/editors/LibraryExport.h"

class QRVN_UIEDITORS_EXPORT CConfirmActionRecurring : public CDialog {
public:
    static constexpr UINT kTemplateId = 164;
    static constexpr int kIcon = 1026, kText = 1036, kThis = 1084, kAll = 1085, kFollowing = 1086, kApplyToAll = 1432;
    // The item kinds asked about and the actions.
    static constexpr int kEventKind = 3, kTaskKind = 6;
    static constexpr int kModify = 0, kDelete = 1;
    // The choices, the radio buttons' order.
    static constexpr int kChoiceOccurrence = 0, kChoiceSeries = 1, kChoiceFollowing = 2;

    // occurrenceAllowed 0 greys the first choice and selects the series; followingAllowed 0 hides the
    // third (tasks never offer it); applyToAllShown shows the box. A name over 80 characters is cut.
    CConfirmActionRecurring(int kind, int action, BOOL occurrenceAllowed, BOOL followingAllowed, BOOL applyToAllShown,
                            const CString& name, CWnd* parent);

    int GetChoice() const { return m_choice; }
    BOOL GetApplyToAll() const { return m_applyToAll; }
    // The caption and the question as the dialog shows them.
    CString GetCaption() const;
    CString GetQuestion() const;
    const CString& GetName() const { return m_name; }
    // Whether the third choice is offered (events that allow it).
    bool OffersFollowing() const { return m_kind != kTaskKind && m_followingAllowed; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;

private:
    void Layout();

    int m_kind;
    int m_action;
    BOOL m_occurrenceAllowed;
    BOOL m_followingAllowed;
    BOOL m_applyToAllShown;
    CString m_name;
    int m_choice = kChoiceOccurrence;
    int m_applyToAll = FALSE;
};
