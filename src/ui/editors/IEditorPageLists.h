// IEditorPageLists: what the attachments and linked-items pages need of the lists they host. The
// details subsystem brings the full controls (opening, saving and linking items); until a factory for
// them is installed, the pages host a plain list of the item's records, one row each.
#pragma once

#include "items/CAttachmentContainer.h"
#include "items/CLinkedItemContainer.h"
#include "platform/dates/COleDateTime.h"
#include "ui/editors/LibraryExport.h"

#include <functional>
#include <memory>
#include <vector>

class CWnd;
struct ControlColorSet;

// What both lists share: their window over the page's placeholder, read-only and the owner item.
class QRVN_UIEDITORS_EXPORT IEditorPageList {
public:
    virtual ~IEditorPageList() = default;
    // Creates the list as a child of the page over the rectangle (page client coordinates).
    virtual BOOL Create(CWnd* page, const RECT& rect, UINT id) = 0;
    virtual CWnd* GetWindow() = 0;
    // The window that has the focus when the list itself has it (Esc there closes the editor).
    virtual BOOL HasListFocus(HWND focus) = 0;
    virtual void SetReadOnly(BOOL readOnly) = 0;
    virtual void SetOccurrence(BOOL isOccurrence, const COleDateTime& occurrenceDate) = 0;
    virtual void SetOwner(int uid, int kind) = 0;
    virtual int GetRowCount() = 0;
    virtual BOOL IsModified() = 0;
    virtual void SetModified(BOOL modified) = 0;
    // Called after the user added or removed rows (the page then labels its ribbon button again).
    virtual void SetRowsChangedHandler(std::function<void()> handler) {}
    // The page's theme: the visual manager's colour set for themed controls (null: the system's look)
    // and the page's background.
    virtual void ApplyColors(const ControlColorSet* colors, COLORREF background) {}
};

class QRVN_UIEDITORS_EXPORT IEditorAttachmentsList : public IEditorPageList {
public:
    // Takes a copy of the records; the rows are made by FillRows.
    virtual void SetAttachments(const CAttachmentContainer& records) = 0;
    virtual const CAttachmentContainer& GetAttachments() const = 0;
    // Deletes every row and adds one per record, in order.
    virtual void FillRows() = 0;
    // Adds the files as new attachments: the number added, 0 when none could be, negative when
    // nothing was attempted (read-only).
    virtual int AddFiles(const std::vector<CString>& paths) = 0;
    // An opened copy of one of the attachments was stored back: the entry with the record's previous
    // id takes its new id, size, time and modifier.
    virtual void UpdateAfterSaveBack(const CAttachmentInfo& record, int previousUid) {}
};

class QRVN_UIEDITORS_EXPORT IEditorLinkedItemsList : public IEditorPageList {
public:
    virtual void SetLinks(const CLinkedItemContainer& links) = 0;
    virtual const CLinkedItemContainer& GetLinks() const = 0;
    // Fills the rows (the full control reads the linked items from the database).
    virtual void FillRows() = 0;
    virtual void ClearRows() = 0;
};

// The makers of the lists the pages host (null restores the plain lists).
using AttachmentsListFactory = std::function<std::unique_ptr<IEditorAttachmentsList>()>;
using LinkedItemsListFactory = std::function<std::unique_ptr<IEditorLinkedItemsList>()>;
QRVN_UIEDITORS_EXPORT void SetEditorPageListFactories(AttachmentsListFactory attachments,
                                                      LinkedItemsListFactory linkedItems);
QRVN_UIEDITORS_EXPORT std::unique_ptr<IEditorAttachmentsList> MakeAttachmentsList();
QRVN_UIEDITORS_EXPORT std::unique_ptr<IEditorLinkedItemsList> MakeLinkedItemsList();
