/*
 * Expands the table ProcessSlots.inc twice, each time with another meaning of the same macro: once
 * into a list of names, once into a run of reset statements. Both therefore follow the table's
 * rows and order, and a new row reaches both without a change here. A row's reset expression is
 * compiled in this file, so the header declaring what it uses must be included above.
 */
#include "app/ProcessSlots.h"
#include "ui/richedit/CAddDictionariesDlg.h"

#include "core/log/CGlobalOptionsData.h"
#include "core/windowing/DataFilePasswordPrompt.h"
#include "core/windowing/ProgressPresenter.h"
#include "controls/ControlClock.h"
#include "db/StatementHook.h"
#include "draw/WindowSurfaces.h"
#include "framework/DialogTheme.h"
#include "itemman/DatabasePasswordPrompt.h"
#include "platform/dates/Clock.h"
#include "platform/files/FileDialogs.h"
#include "platform/window/ColorDialog.h"
#include "platform/window/FontDialogPresenter.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/NotifyIcons.h"
#include "platform/window/WindowBackend.h"
#include "ui/controls/DatePickerPopup.h"
#include "ui/controls/FolderTreeSource.h"
#include "ui/details/CLinkedItemsControl.h"
#include "ui/editors/CBaseEditWnd.h"
#include "ui/editors/CEditCategoryDlg.h"
#include "ui/editors/IEditorHost.h"
#include "ui/editors/IEditorPageLists.h"
#include "ui/extensions/CVLMFCRibbonButton.h"
#include "ui/tables/ColumnHeaderItems.h"
#include "ui/views/ICustomizeViewSheet.h"
#include "ui/views/IGoToDatePrompt.h"

namespace processslots {

namespace {

// The # operator turns a row's first argument into text, so a row named Foo adds "Foo"; its other
// arguments are dropped.
const char* const kNames[] = {
#define QRVN_PROCESS_SLOT(name, reset, installed) #name,
#include "app/ProcessSlots.inc"
#undef QRVN_PROCESS_SLOT
};

} // namespace

const char* const* Names(size_t& count)
{
    // The array is static: the caller must not free it.
    count = std::size(kNames);
    return kNames;
}

void ResetProcessSlots()
{
#define QRVN_PROCESS_SLOT(name, reset, installed) reset;
#include "app/ProcessSlots.inc"
#undef QRVN_PROCESS_SLOT
}

} // namespace processslots
