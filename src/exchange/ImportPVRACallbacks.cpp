/*
 * Takes item types and records from an import library through two callbacks and writes them as
 * categories, events, tasks and folders in the run's transaction. ImportItemTypeCallback makes a
 * category for a new type; ImportRecordCallback checks a record and passes it to SaveRecord, which
 * reads it, gives it its categories, chooses its folder and stores it. Both work on the
 * CImportInfoPVRA behind the context pointer, whose category list and folder tree are updated
 * along with the database so that later records find what earlier ones made. They return 1 to go
 * on and 0 to stop the library.
 */
#include "exchange/ImportPVRACallbacks.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/FileTimes.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/text/CByteStream.h"
#include "core/windowing/ColorShades.h"
#include "db/DbOperationBoundary.h"
#include "dbman/CDbManager.h"
#include "dbman/CDbFolderFamily.h"
#include "dbman/CDbCategoryFamily.h"
#include "exchange/CEventObjPVRA.h"
#include "exchange/CImportInfoPVRA.h"
#include "exchange/CTaskObjPVRA.h"
#include "exchange/ImportFolders.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "items/CDbTreeFolderElem.h"
#include "items/CFolderInfo.h"
#include "items/ItemFlags.h"
#include "platform/base/Exceptions.h"
#include "procs/DbCategories.h"
#include "procs/DbFolderCheck.h"
#include "procs/DbFolders.h"
#include "exchange/ImportConstants.h"

using namespace importvalue;

namespace {

constexpr DWORD kBothItemKinds = categoryflag::kForEvents | categoryflag::kForTasks;
constexpr WORD kSoundSet = 0x1000;
constexpr WORD kSoundFileKept = 0x2;

// Runs a callback's body at the edge of a database operation: every exception is logged (out of memory
// as 14, a database failure with its code) and answered with 0, which stops the library.
template <typename Body>
int Guarded(Body body, const char* sourceFile, int sourceLine)
{
    // A body that returns 0 becomes S_FALSE, so a refusal ends as 0 just as a caught failure does.
    const HRESULT hr = RunDbOperation([&]() -> HRESULT { return body() ? S_OK : S_FALSE; }, sourceFile, sourceLine,
                                      kOutOfMemory);
    return hr == S_OK ? 1 : 0;
}

CCategoryObj NewCategory(const CString& name, DWORD flags)
{
    CCategoryObj category;
    category.SetName(name);
    category.m_modified = DateTimeToFileTime(GetCurrentDateTime());
    category.m_flags = flags;
    return category;
}

// The category of the name, enabled for events and tasks, or made; its uid.
UINT EnsureCategory(CImportInfoPVRA& context, const CString& name)
{
    CCategoryMan& categories = *context.m_categories;
    if (const int index = categories.FindIndexByName(name); index >= 0) {
        CCategoryObj* existing = categories.GetAt(index);
        // The flags are raised in a copy that goes to the database; the list's entry follows only
        // after the write, so a write that throws leaves the list unchanged.
        if ((existing->m_flags & kBothItemKinds) != kBothItemKinds) {
            CCategoryObj copy(*existing);
            copy.m_flags |= kBothItemKinds;
            CDbCategoryFamily(*context.m_dbManager).WriteImportedCategoryIn(*context.m_transaction, copy, 0);
            existing->m_flags |= kBothItemKinds;
        }
        return existing->m_uid;
    }
    QLOG_LINE(name, 0);
    // NewCategory sets no uid, so the write has to come before the list entry and the return: both
    // take what category holds after it.
    CCategoryObj category = NewCategory(name, kBothItemKinds);
    CDbCategoryFamily(*context.m_dbManager).WriteImportedCategoryIn(*context.m_transaction, category, 0);
    categories.AddOrUpdate(category);
    return category.m_uid;
}

void ApplyCategories(CImportInfoPVRA& context, CBaseObj& item, const CString& itemTypeName,
                     const CString& categoryNames)
{
    CStringArray names;
    // The item type comes before the split names, which puts it ahead of them when the first
    // category is made the primary one.
    const CString cleaned = CleanItemTypeName(itemTypeName);
    if (!cleaned.IsEmpty())
        names.Add(cleaned);
    CStringArray split;
    SplitCategoryNames(categoryNames, split);
    names.Append(split);
    for (const CString& name : names) {
        const UINT uid = EnsureCategory(context, name);
        // A name repeated in the list, or equal to the item type, gives the same uid and is added
        // once.
        if (item.GetCategories().Find(uid) < 0)
            item.GetCategories().Add(uid);
    }
    if (!item.GetCategories().IsEmpty())
        item.SetPrimaryCategoryUid(item.GetCategories()[0]);
}

// The folder's colours of an item type's calendar: the category's of that name when it has colours.
ImportFolderStyle ItemTypeFolderStyle(const CImportInfoPVRA& context, const CString& itemTypeName)
{
    ImportFolderStyle style;
    style.textColor = kNoColor;
    const int index = context.m_categories->FindIndexByName(itemTypeName);
    const CCategoryObj* category = index >= 0 ? context.m_categories->GetAt(index) : nullptr;
    if (category && (category->m_flags & categoryflag::kColor)) {
        style.backgroundColor = category->m_background;
        style.textColor = category->m_text;
    }
    return style;
}

HRESULT SaveRecord(CImportInfoPVRA& context, const tagIMPORT_RECORD& record)
{
    CByteStream in;
    // The size is positive here because ImportRecordCallback turns away the rest; a negative one
    // would become huge as size_t.
    in.Wrap(record.data, size_t(record.size));
    CString itemTypeName;
    CString categoryNames;
    CDbManager& manager = *context.m_dbManager;
    // The items go into the database through the session's item writer.
    IItemWriter& writer = manager;
    if (record.kind == importrecord::kKindEvent) {
        CEventObjPVRA event;
        // ReadRecord must come first: it fills the two names and the hidden state that the
        // categories and the folder choice below depend on.
        event.ReadRecord(in, itemTypeName, categoryNames);
        ApplyCategories(context, event, itemTypeName, categoryNames);
        event.SetStatus(0);
        event.SetUsers(FALSE, manager, context.m_owner, context.m_currentUser, CStringArray());
        // This can create the folder in the same transaction, so it has to come before the item is
        // stored.
        event.SetFolderUid(int(GetItemTargetFolder(context, context.m_eventsFolder, itemkind::kEvent, event.IsHidden(),
                                                   CleanItemTypeName(itemTypeName), context.m_perItemType != 0,
                                                   context.m_hiddenEventsApart != 0, context.m_hiddenTasksApart != 0)));
        writer.UpdateEvent(context.m_transaction, &event, nullptr);
        ++context.m_eventCount;
    } else {
        CTaskObjPVRA task;
        task.ReadRecord(in, itemTypeName, categoryNames);
        ApplyCategories(context, task, itemTypeName, categoryNames);
        task.SetUsers(FALSE, manager, context.m_owner, context.m_currentUser, CStringArray());
        task.SetFolderUid(int(GetItemTargetFolder(context, context.m_tasksFolder, itemkind::kTask, task.IsHidden(),
                                                  CleanItemTypeName(itemTypeName), context.m_perItemType != 0,
                                                  context.m_hiddenEventsApart != 0, context.m_hiddenTasksApart != 0)));
        task.SetLoadFlags(kImportingTask);
        writer.InsertTask(context.m_transaction, &task);
        task.ClearLoadFlags(kImportingTask);
        ++context.m_taskCount;
    }
    if (context.m_itemStored)
        context.m_itemStored(context);
    return 0;
}

} // namespace

CString CleanItemTypeName(const CString& name)
{
    // "Call;Urgent" becomes "Call Urgent", so one item type stays one name. Runs of blanks inside
    // are not joined: "A, B" keeps two.
    CString cleaned = name;
    cleaned.Replace(u"\t", u" ");
    cleaned.Replace(u",", u" ");
    cleaned.Replace(u";", u" ");
    cleaned.Trim();
    return cleaned;
}

int ImportItemTypeCallback(const char16_t* name, int typeFlag, DWORD soundFlags, DWORD pauseMinutes,
                           DWORD pauseSeconds, const char16_t* soundFile, int background, int text, void* context)
{
    auto& info = *static_cast<CImportInfoPVRA*>(context);
    return Guarded(
        [&]() -> int {
            const CString raw(name ? name : u"");
            const CString cleaned = CleanItemTypeName(raw);
            // The lookup uses the cleaned name because that is the one stored. A known category is
            // left as it is, with its own colours and sound, and counts as success.
            if (info.m_categories->FindIndexByName(cleaned) >= 0) {
                QLOG_LINE(cleaned, 2);
                return 1;
            }
            QLOG_LINE(raw, 0);
            if (cleaned != raw)
                QLOG_LINE(cleaned, 2);
            CCategoryObj category =
                NewCategory(cleaned, kBothItemKinds | (typeFlag ? categoryflag::kShowDefault : 0));
            if (soundFlags != 0) {
                // Flags of 0 leave the sound fields alone; otherwise 0x2, for example, is stored
                // as 0x1002.
                category.m_soundFlags = WORD(soundFlags) | kSoundSet;
                category.m_soundPauseMinutes = BYTE(pauseMinutes);
                category.m_soundPauseSeconds = BYTE(pauseSeconds);
                category.m_soundFile = soundFile ? soundFile : u"";
            }
            // A -1 in either value means no colours: the flag covers the pair, so both must be
            // given. The shades are derived from the background and have to follow it.
            if (background != -1 && text != -1) {
                category.m_flags |= categoryflag::kColor;
                category.m_background = COLORREF(background);
                category.m_text = COLORREF(text);
                category.m_darkBackground = GetDarkShade(category.m_background);
                GetColorShades(category.m_background, category.m_lightShade, category.m_darkShade);
            }
            CDbCategoryFamily(*info.m_dbManager).WriteImportedCategoryIn(*info.m_transaction, category, 0);
            info.m_categories->AddOrUpdate(category);
            // This bit implies nonzero flags, so the sound file was set above. The entry stands
            // under the owner's section with the category's name as key.
            if (soundFlags & kSoundFileKept) {
                CString section;
                section.Format(u"Sound\\%s", info.m_owner.GetString());
                WriteProfileString(section, cleaned, category.m_soundFile);
            }
            return 1;
        },
        __FILE__, __LINE__);
}

int ImportRecordCallback(const tagIMPORT_RECORD* record, void* context)
{
    auto& info = *static_cast<CImportInfoPVRA*>(context);
    // Checked before SaveRecord, which treats whatever is not an event as a task.
    if (!record || (record->kind != importrecord::kKindEvent && record->kind != importrecord::kKindTask)) {
        QLOG_ERROR(QRVN_E_INVALID_DATA, CString(u"An import record of an unknown kind"));
        return 0;
    }
    if (record->size <= 0 || !record->data) {
        // An empty event is skipped; a task record must hold a task.
        if (record->kind == importrecord::kKindEvent)
            return 1;
        QLOG_ERROR(QRVN_E_INVALID_DATA, CString(u"An empty task record"));
        return 0;
    }
    return Guarded([&]() -> int { return SaveRecord(info, *record) == 0 ? 1 : 0; }, __FILE__, __LINE__);
}

UINT GetItemTargetFolder(CImportInfoPVRA& context, UINT baseFolder, int kind, bool hidden, const CString& itemTypeName,
                         bool perItemType, bool hiddenEventsApart, bool hiddenTasksApart)
{
    CString wanted;
    bool hiddenFolder = false;
    ImportFolderStyle style;
    style.textColor = kNoColor;
    // Hidden comes before the item type: a hidden event of type "Call" goes to "Hidden Events"
    // when these are kept apart, else to "Call" if types get folders. A visible task stays in the
    // base folder.
    if (hidden && hiddenEventsApart && kind == itemkind::kEvent) {
        wanted = u"Hidden Events";
        hiddenFolder = true;
    } else if (hidden && hiddenTasksApart && kind == itemkind::kTask) {
        wanted = u"Hidden Tasks";
        hiddenFolder = true;
    } else if (kind == itemkind::kEvent && perItemType && !itemTypeName.IsEmpty()) {
        wanted = itemTypeName;
        style = ItemTypeFolderStyle(context, itemTypeName);
    }
    if (wanted.IsEmpty())
        return baseFolder;

    // With the base folder in the tree, a folder made for an earlier item is found here through
    // the copy added below, so a second event of the type makes no other. Names are compared
    // without case: "call" reuses "Call".
    CDbTreeFolderElem* base = context.m_folderTree ? context.m_folderTree->FindByUid(int(baseFolder)) : nullptr;
    for (int i = 0; base && i < base->GetChildCount(); ++i) {
        const CDbTreeFolderElem* child = base->GetChildAt(i);
        if (child && child->GetName().CompareNoCase(wanted) == 0)
            return UINT(child->m_uid);
    }

    style.shownWithOthers = !hiddenFolder;
    style.listedAmongAllTasks = true;
    CDbTreeFolderElem created;
    CreateStyledImportFolder(*context.m_dbManager, *context.m_transaction, int(baseFolder), wanted, kind, style, created);
    // The folder exists in the database either way; a copy that cannot take it only misses it.
    AddFolderToTreeCopy(context.m_folderTree, int(baseFolder), created);
    // A collapsed base folder is opened to show the new one; marking the tree copy as well keeps
    // the next new folder from writing this again.
    if (base && !base->m_expanded) {
        base->m_expanded = 1;
        CDbFolderFamily(*context.m_dbManager).SetFolderExpandedIn(*context.m_transaction, int(baseFolder), 1);
    }
    // Only calendars named after an item type come here, since tasks get a folder of their own
    // just when hidden; they are checked so that the calendar shows them.
    if (!hiddenFolder)
        CDbFolderFamily(*context.m_dbManager)
            .SetFolderCheckedIn(*context.m_transaction, kCalendarSection, created.m_uid, 1);
    return UINT(created.m_uid);
}
