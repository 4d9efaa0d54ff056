// CNoteEditWnd: the editor window of one note: the general page (title, date, categories, folder) with
// the note's text below it, the attachments and linked-items pages, and a ribbon with one "Note"
// category. It stores its own copy of the note; a note deleted or changed elsewhere may be saved as a
// new note instead.
#pragma once

#include "ui/editors/CBaseEditWnd.h"
#include "ui/notes/CNoteGeneralDialogBar.h"
#include "ui/notes/LibraryExport.h"

class CNoteObj;

class QRVN_UINOTES_EXPORT CNoteEditWnd : public CBaseEditWnd {
public:

    CNoteEditWnd() = default;
    ~CNoteEditWnd() override = default;

    void SetDefaultFocus() override;
    UINT GetFrameResourceId() override { return 812; }
    BOOL IsModified() override;
    void ResetModified() override;
    EditorSaveOutcome SaveItem() override;
    void SaveItemAs() override;
    // The note as the page and the text now show it, handed to the program's print job.
    void PrintItem() override;
    BOOL CreateRibbon() override;

    CNoteGeneralDialogBar& GetGeneralPageOfNote() { return m_general; }
    CNoteObj* GetNote();
    // The ribbon category's key tip from a stored "Edit\Notes"/"Home": one letter a-z (lowered), else "h".
    static CString CategoryKeyTip(const CString& stored);

protected:
    CString TitleAsTyped() const override;
    int OnCreate(CREATESTRUCTW* create);
    void OnNotePage();
    void OnUpdateNotePage(CCmdUI* cmdUI);
    void OnPrivate();
    void OnUpdatePrivate(CCmdUI* cmdUI);
    void OnSetFocus(CWnd* old);
    DECLARE_MESSAGE_MAP()

private:
    // Writes the page's values and the typed text into a copy for Save As; FALSE when the page refused.
    BOOL FillExportCopy(CNoteObj& copy, CNoteGeneralDialogBar::StoreMode mode);

    CNoteGeneralDialogBar m_general;
};
