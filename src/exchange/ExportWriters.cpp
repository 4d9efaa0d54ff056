/*
 * Turns loaded items into iCalendar or vCard text, appends it to the context's file, and holds the
 * boundaries that make result codes out of thrown failures. An item is loaded by kind and id, a
 * library component is filled from it, turned into text and written, and a holder frees the
 * component on every way out. The writers report failures by throwing. RunExportTransaction and
 * RunExportWrite stand outermost: they first turn a file exception into a database status, then
 * let the database boundary turn that into the result.
 */
#include "exchange/ExportWriters.h"

#include "core/log/CLogMan.h"
#include "db/DbOperationBoundary.h"
#include "db/LogDbStatus.h"
#include "dbman/CDbManager.h"
#include "exchange/CExportFile.h"
#include "exchange/CICalContext.h"
#include "exchange/ICalItemWriter.h"
#include "exchange/VCardWriter.h"
#include "exchange/csv/CFileCSV.h"
#include "exchange/vcard/VCard.h"
#include "items/CBaseObj.h"
#include "items/CContactObj.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CTaskObj.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include "core/libraries/LibicalLibrary.h"

namespace {

constexpr HRESULT kNoComponent = static_cast<HRESULT>(0x8000FFFF);
constexpr HRESULT kNoItem = static_cast<HRESULT>(0x8007000E);

// Frees the component however the writing ends.
struct ICalComponentHolder {
    // The component is null when the library cannot make one, so users of the holder must test it
    // before filling it. The holder owns the component and must not be copied, or it would be
    // freed twice.
    explicit ICalComponentHolder(icalcomponent_kind kind) : component(icalcomponent_new(kind)) {}
    ~ICalComponentHolder()
    {
        if (component)
            icalcomponent_free(component);
    }
    icalcomponent* component;
};

void WriteICalComponent(const ExportContext& context, icalcomponent* component)
{
    // The _r form returns a buffer that the caller owns and must give back through
    // icalmemory_free_buffer. The text is copied first and the buffer freed before the write,
    // because the write can throw.
    char* text = icalcomponent_as_ical_string_r(component);
    if (!text)
        return;
    const CStringA bytes(text);
    icalmemory_free_buffer(text);
    WriteExportText(context, bytes);
}

void WriteOneVEvent(const ExportContext& context, const CEventObj& event, const CEventInstance* occurrence)
{
    ICalComponentHolder vevent(ICAL_VEVENT_COMPONENT);
    if (!vevent.component)
        QDB_THROW_CODE(kNoComponent, u"VEVENT");
    // Any value but 0 means the item was declined: nothing of it reaches the file and the export
    // goes on.
    if (FillEventComponent(*context.ical, context.categories, vevent.component, event, occurrence) == 0)
        WriteICalComponent(context, vevent.component);
}

} // namespace

void WriteExportText(const ExportContext& context, const CStringA& text)
{
    // The length counts bytes and leaves out the terminating null, so pieces written one after
    // another join without a gap.
    if (!text.IsEmpty())
        context.file->Write(text.GetString(), UINT(text.GetLength()));
}

void WriteEventVEvents(const ExportContext& context, const CEventObj& event, const CEventInstance* occurrence)
{
    WriteOneVEvent(context, event, occurrence);
    // A given occurrence stands alone. A series with three stored exceptions, one of them marked
    // deleted, gives three VEVENTs: its own and two more; a single event gives one.
    if (occurrence || !event.IsRecurring())
        return;
    for (int i = 0; i < event.GetExceptionCount(); ++i) {
        const CEventInstance* exception = event.GetExceptionAt(i);
        if (exception && !exception->IsDeleted())
            WriteOneVEvent(context, event, exception);
    }
}

void WriteTaskVTodo(const ExportContext& context, const CTaskObj& task)
{
    ICalComponentHolder vtodo(ICAL_VTODO_COMPONENT);
    if (!vtodo.component)
        QDB_THROW_CODE(kNoComponent, u"VTODO");
    if (FillTaskComponent(*context.ical, context.categories, vtodo.component, task) == 0)
        WriteICalComponent(context, vtodo.component);
}

void WriteContactVCard(const ExportContext& context, const CContactObj& contact)
{
    struct CardHolder {
        ~CardHolder()
        {
            if (card)
                vcard::component_free(card);
        }
        // Made as the holder is constructed, so the destructor also runs for a null card and has
        // to test it.
        vcard::Component* card = vcard::component_new(vcard::kVCardComponent);
    } holder;
    if (!holder.card)
        QDB_THROW_CODE(kNoComponent, u"VCARD");
    FillContactVCard(holder.card, contact, context.categories, context.customFields);
    // The text is copied and written while the card still exists; the holder frees the card only
    // on leaving the function.
    if (const char* text = vcard::component_as_ical_string(holder.card))
        WriteExportText(context, CStringA(text));
}

std::unique_ptr<CBaseObj> LoadExportItem(const ExportContext& context, int kind, int uid, CLoadItemParams* request)
{
    CNewObjContainer container;
    if (!container.NewItem(kind, uid)) {
        CString text;
        text.Format(u"%d %d", kind, uid);
        QDB_THROW_CODE(kNoItem, text);
    }
    // From here on the pointer owns the item, so it is freed if the load below throws.
    std::unique_ptr<CBaseObj> item(container.Detach());
    // A user named in the context goes first; an empty name falls back to the manager's user.
    item->SetCurrentUser(context.userName.IsEmpty() ? context.dbManager->GetUserName() : context.userName);
    CLoadItemParams defaults;
    context.dbManager->GetItemForEditIn(*context.transaction, *item, request ? request : &defaults);
    return item;
}

namespace {

// The result both boundaries give for lack of memory; kNoItem is the separate code for an item
// that could not be made.
constexpr HRESULT kExportNoMemory = 14; // ERROR_OUTOFMEMORY

// A file failure as the database status the boundaries turn into a code.
void RethrowFileFailures(const std::function<void()>& body, const char* sourceFile, int sourceLine)
{
    try {
        body();
    } catch (CFileException* error) {
        // Copied in a statement of its own because arguments are evaluated in no fixed order: read
        // inside the call below, the path might be fetched only after TakeFileExceptionCode had
        // been given the exception.
        const CString path = error->m_strFileName;
        ThrowDbCode(TakeFileExceptionCode(error), path, CString(), sourceFile, sourceLine);
    }
}

} // namespace

HRESULT RunExportTransaction(CDbManager& manager, const std::function<void(CDbTransaction&)>& body,
                             const char* sourceFile, int sourceLine)
{
    // The snapshot lets an export list ids first and load the items later against the same state
    // of the database. File failures are converted inside the transaction's body, so
    // RunDbTransaction meets them as database statuses; other exceptions pass through unchanged.
    return RunDbTransaction(
        manager.GetConnection(), TransactionMode::ReadSnapshot,
        [&](CDbTransaction& tr) { RethrowFileFailures([&] { body(tr); }, sourceFile, sourceLine); }, sourceFile,
        sourceLine, kExportNoMemory);
}

HRESULT RunExportWrite(const std::function<void()>& body, const char* sourceFile, int sourceLine)
{
    return RunDbOperation(
        [&]() -> HRESULT {
            RethrowFileFailures(body, sourceFile, sourceLine);
            // The body has no result of its own: returning at all means success, and failures
            // arrive as exceptions.
            return 0;
        },
        sourceFile, sourceLine, kExportNoMemory);
}
