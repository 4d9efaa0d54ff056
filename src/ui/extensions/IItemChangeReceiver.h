// The faces of the program's item-change broadcast (CApp::UpdateObjects) for the windows and services
// beside the main window that show items: the search results and the reminders take every notice
// (IItemChangeReceiver); an item editor (IItemEditorReceiver) takes the changes of the item it edits
// and passes every notice to its linked-items list. Each registers with the application when it comes
// up and leaves before it goes.
#pragma once

#include "platform/dates/COleDateTime.h"
#include "ui/extensions/LibraryExport.h"

class CBaseObj;
class CUpdateObjectsParams;

class QRVN_UIEXTENSIONS_EXPORT IItemChangeReceiver {
public:
    virtual ~IItemChangeReceiver() = default;
    virtual void OnItemsChanged(CUpdateObjectsParams& notice) = 0;
};

class QRVN_UIEXTENSIONS_EXPORT IItemEditorReceiver {
public:
    virtual ~IItemEditorReceiver() = default;
    // The editor is open on item uid: on the whole item (occurrence FALSE) or on its occurrence of date.
    // An editor of the whole series and one of an occurrence are different editors.
    virtual BOOL EditsItem(int uid, BOOL occurrence, const COleDateTime& date) = 0;
    // The editor is open on a single occurrence of event uid.
    virtual BOOL EditsOccurrenceOf(int uid) = 0;
    // Closes the editor (it leaves the broadcast on the way).
    virtual void CloseEditor() = 0;
    // The item it edits changed: what the operation did to it.
    virtual void OnItemUpdated(int operation, CBaseObj& item) = 0;
    // Every notice, for the editor's linked-items list.
    virtual void UpdateLinkedItems(CUpdateObjectsParams& notice) = 0;
};
