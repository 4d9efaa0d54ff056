// CFindReplaceDialog: the framework's modeless find or replace dialog. It keeps what to find, what to
// replace it with and the options, and tells its owner of each request (Find Next, Replace, Replace
// All, and its closing) by the registered message FINDMSGSTRINGW with its record; the owner reads the
// request through GetNotifier. Made on the heap: it deletes itself when its window is gone.
#pragma once

#include "framework/CDialog.h"
#include "framework/FindReplace.h"
#include "framework/LibraryExport.h"
#include "platform/base/CStringT.h"

class QRVN_FRAMEWORK_EXPORT CFindReplaceDialog : public CDialog {
    DECLARE_DYNAMIC(CFindReplaceDialog)
public:
    CFindReplaceDialog();
    ~CFindReplaceDialog() override;
    CFindReplaceDialog(const CFindReplaceDialog&) = delete;
    CFindReplaceDialog& operator=(const CFindReplaceDialog&) = delete;

    // Makes the dialog (find only, or find and replace) with the texts and FR_ flags, owned by the
    // parent, which receives the requests. FALSE when the window cannot be made.
    using CDialog::Create;
    BOOL Create(BOOL findDialogOnly, LPCWSTR findWhat, LPCWSTR replaceWith = nullptr, DWORD flags = FR_DOWN,
                CWnd* parent = nullptr);
    // The dialog behind a FINDMSGSTRINGW message's lParam; null for a record of no dialog.
    static CFindReplaceDialog* GetNotifier(LPARAM lParam);
    // The message's number in this process.
    static UINT GetFindReplaceMessage();

    CString GetFindString() const { return CString(m_szFindWhat); }
    CString GetReplaceString() const { return CString(m_szReplaceWith); }
    BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) != 0; }
    BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) != 0; }
    BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) != 0; }
    BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) != 0; }
    BOOL ReplaceCurrent() const { return (m_fr.Flags & FR_REPLACE) != 0; }
    BOOL ReplaceAll() const { return (m_fr.Flags & FR_REPLACEALL) != 0; }
    BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) != 0; }

    BOOL OnInitDialog() override;
    FINDREPLACEW m_fr{};

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    void PostNcDestroy() override;

private:
    // Reads the fields into the record, sets the request and sends it to the owner.
    void Notify(DWORD request);
    void UpdateButtons();
    static constexpr int kTextLength = 128;
    char16_t m_szFindWhat[kTextLength] = {};
    char16_t m_szReplaceWith[kTextLength] = {};
    BOOL m_bFindOnly = TRUE;
};
