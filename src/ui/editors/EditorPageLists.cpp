// The plain lists the attachments and linked-items pages host until the details subsystem installs
// its controls: a list box with one row per record (a removed record shows no row); the editors' Delete
// key (Ctrl+D) removes the selected row's record while the list has the focus.
#include "ui/editors/IEditorPageLists.h"

#include "controls/CListBox.h"
#include "controls/ControlStyles.h"
#include "framework/CCmdUI.h"
#include "framework/MessageMap.h"
#include "core/text/StringConversions.h"
#include "ui/editors/EditorTexts.h"
#include "ui/extensions/MainCommands.h"

#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace {

AttachmentsListFactory& AttachmentsFactory()
{
    static AttachmentsListFactory factory;
    return factory;
}

LinkedItemsListFactory& LinkedItemsFactory()
{
    static LinkedItemsListFactory factory;
    return factory;
}


// The list box of a plain list: it carries out the Delete command itself, as the command routing
// offers commands to the focused window first.
class CPlainListBox : public CListBox {
public:
    std::function<bool()> canDelete;
    std::function<void(int row)> deleteRow;

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override
    {
        if (id != cmd::kDeleteItem || (code != CN_COMMAND && code != CN_UPDATE_COMMAND_UI))
            return CListBox::OnCmdMsg(id, code, extra, handlerInfo);
        const int row = GetCurSel();
        const bool possible = row >= 0 && canDelete && canDelete();
        if (code == CN_UPDATE_COMMAND_UI) {
            static_cast<CCmdUI*>(extra)->Enable(possible);
            return TRUE;
        }
        if (!handlerInfo && possible && deleteRow)
            deleteRow(row);
        return TRUE;
    }
};

// The list box and the state both plain lists keep. Each row's item data is the index of its record.
template <class Interface>
class PlainList : public Interface {
public:
    PlainList()
    {
        // A series' record cannot leave one occurrence here: that takes the full controls.
        m_list.canDelete = [this] { return !m_readOnly && !m_isOccurrence; };
        m_list.deleteRow = [this](int row) {
            const int record = int(m_list.GetItemData(row));
            RemoveRecord(record);
            m_modified = TRUE;
            this->FillRows();
            const int rows = m_list.GetCount();
            if (rows > 0)
                m_list.SetCurSel(row < rows ? row : rows - 1);
        };
    }
    BOOL Create(CWnd* page, const RECT& rect, UINT id) override
    {
        return m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                             rect, page, id);
    }
    CWnd* GetWindow() override { return &m_list; }
    BOOL HasListFocus(HWND focus) override { return focus && focus == m_list.GetSafeHwnd(); }
    void SetReadOnly(BOOL readOnly) override { m_readOnly = readOnly; }
    void SetOccurrence(BOOL isOccurrence, const COleDateTime& date) override
    {
        m_isOccurrence = isOccurrence;
        m_occurrenceDate = date;
    }
    void SetOwner(int uid, int kind) override
    {
        m_ownerUid = uid;
        m_ownerKind = kind;
    }
    int GetRowCount() override { return m_list.GetSafeHwnd() ? m_list.GetCount() : m_rows; }
    BOOL IsModified() override { return m_modified; }
    void SetModified(BOOL modified) override { m_modified = modified; }

protected:
    // A row's text and the index of its record.
    using Row = std::pair<CString, int>;
    void ShowRows(const std::vector<Row>& rows)
    {
        m_rows = int(rows.size());
        if (!m_list.GetSafeHwnd())
            return;
        m_list.ResetContent();
        for (const Row& row : rows)
            m_list.SetItemData(m_list.AddString(row.first), uintptr_t(row.second));
    }
    // The record leaves the list: one that is stored is marked removed for the save, any other goes.
    virtual void RemoveRecord(int index) = 0;

    CPlainListBox m_list;
    BOOL m_readOnly = FALSE;
    BOOL m_isOccurrence = FALSE;
    COleDateTime m_occurrenceDate;
    int m_ownerUid = 0;
    int m_ownerKind = 0;
    BOOL m_modified = FALSE;
    int m_rows = 0;
};

class PlainAttachmentsList final : public PlainList<IEditorAttachmentsList> {
public:
    void SetAttachments(const CAttachmentContainer& records) override
    {
        if (&records != &m_records)
            m_records = records;
    }
    const CAttachmentContainer& GetAttachments() const override { return m_records; }
    void FillRows() override
    {
        std::vector<Row> rows;
        for (int i = 0; i < m_records.GetSize(); ++i)
            if (m_records[i].m_state != attachstate::kRemoved && m_records[i].m_state != attachstate::kHiddenInOccurrence)
                rows.emplace_back(m_records[i].m_name, i);
        ShowRows(rows);
    }
    int AddFiles(const std::vector<CString>& paths) override
    {
        if (m_readOnly || paths.empty())
            return -1;
        int added = 0;
        for (const CString& path : paths) {
            // Only a file that can be read becomes an attachment (not a folder, not a missing file).
            std::error_code error;
            const std::filesystem::path file(WideToUtf8Std(path));
            if (!std::filesystem::is_regular_file(file, error) || access(file.c_str(), R_OK) != 0)
                continue;
            ++added;
            CAttachmentInfo record;
            record.m_name = path;
            record.m_state = attachstate::kNew;
            record.m_occurrenceFlags = m_isOccurrence ? 1 : 0;
            m_records.Add(record);
        }
        if (added == 0)
            return 0;
        m_modified = TRUE;
        FillRows();
        return added;
    }

private:
    void RemoveRecord(int index) override
    {
        if (index < 0 || index >= m_records.GetSize())
            return;
        if (m_records[index].m_state == attachstate::kStored)
            m_records[index].m_state = attachstate::kRemoved;
        else
            m_records.RemoveAt(index);
    }

    CAttachmentContainer m_records;
};

class PlainLinkedItemsList final : public PlainList<IEditorLinkedItemsList> {
public:
    void SetLinks(const CLinkedItemContainer& links) override
    {
        if (&links != &m_links)
            m_links = links;
    }
    const CLinkedItemContainer& GetLinks() const override { return m_links; }
    void FillRows() override
    {
        std::vector<Row> rows;
        for (int i = 0; i < m_links.GetSize(); ++i) {
            const CLinkedItemInfo& link = m_links[i];
            if (link.m_state == linkstate::kRemoved || link.m_state == linkstate::kHiddenInOccurrence)
                continue;
            CString row;
            row.Format(u"%s %d", EditorTitleWord(link.m_linkedKind).GetString(), link.m_linkedUid);
            rows.emplace_back(row, i);
        }
        ShowRows(rows);
    }
    void ClearRows() override { ShowRows({}); }

private:
    void RemoveRecord(int index) override
    {
        if (index < 0 || index >= m_links.GetSize())
            return;
        if (m_links[index].m_state == linkstate::kStored)
            m_links[index].m_state = linkstate::kRemoved;
        else
            m_links.RemoveAt(index);
    }

    CLinkedItemContainer m_links;
};

} // namespace

void SetEditorPageListFactories(AttachmentsListFactory attachments, LinkedItemsListFactory linkedItems)
{
    AttachmentsFactory() = std::move(attachments);
    LinkedItemsFactory() = std::move(linkedItems);
}

std::unique_ptr<IEditorAttachmentsList> MakeAttachmentsList()
{
    if (AttachmentsFactory())
        return AttachmentsFactory()();
    return std::make_unique<PlainAttachmentsList>();
}

std::unique_ptr<IEditorLinkedItemsList> MakeLinkedItemsList()
{
    if (LinkedItemsFactory())
        return LinkedItemsFactory()();
    return std::make_unique<PlainLinkedItemsList>();
}
