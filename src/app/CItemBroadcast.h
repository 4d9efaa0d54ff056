// CItemBroadcast: passes a notice of changed items (CUpdateObjectsParams) to every window and service
// that shows items, in a fixed order, each only when the notice's flag for it is set: the main window
// (its views and panes), the search results, the reminders, the editors open on the changed items, the
// linked-items lists of all editors, and last the synchronization, which a local change wakes. The
// application object owns one (CApp::UpdateObjects); the receivers register themselves when they come
// up and leave before they go. User-interface thread only.
#pragma once

#include "app/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "ui/extensions/IItemChangeReceiver.h"

#include <functional>
#include <vector>

class CUpdateObjectsParams;

class QRVN_APP_EXPORT CItemBroadcast {
public:
    void SetSearchReceiver(IItemChangeReceiver* receiver) { m_search = receiver; }
    void SetReminderReceiver(IItemChangeReceiver* receiver) { m_reminders = receiver; }
    void AddEditor(IItemEditorReceiver* editor);
    void RemoveEditor(IItemEditorReceiver* editor);
    // Wakes the synchronization for a quick pass after a local change; the application decides whether
    // the change asks for one (synchronized folders exist and the user wants it).
    void SetSyncWake(std::function<void()> wake) { m_syncWake = std::move(wake); }

    // Nothing is passed on for a notice without items. The editors' list is walked over a copy: an
    // editor closed on the way leaves it.
    void Broadcast(CUpdateObjectsParams& notice);

private:
    void NotifyOpenEditors(CUpdateObjectsParams& notice);
    void CloseOccurrenceEditors(int eventUid);
    IItemEditorReceiver* FindEditor(int uid, BOOL occurrence, const COleDateTime& date) const;
    bool IsRegistered(const IItemEditorReceiver* editor) const;

    IItemChangeReceiver* m_search = nullptr;
    IItemChangeReceiver* m_reminders = nullptr;
    std::vector<IItemEditorReceiver*> m_editors;
    std::function<void()> m_syncWake;
};
