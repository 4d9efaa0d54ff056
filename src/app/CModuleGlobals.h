// CModuleGlobals: the program-wide objects the main program makes right after the application object,
// before InitInstance, so they are ready before the first window; at exit (after ExitInstance) they
// go in the reverse order. In construction order: the undo and redo lists of item edits, the back and
// forward lists of navigation, the view framework's map, the run-time classes of the serialisable
// classes, the registered window messages, the crash handler's state, the font-combo manager, the
// interface resources (PV_DATA, empty until the start-up loads them), the program's global texts and
// the notification helper library. The subsystems that own a slot give it its exit step when they
// fill it; a slot nobody filled has nothing to release. A registered message of 0 (registration
// failed) is a valid state every user checks.
#pragma once

#include "app/LibraryExport.h"
#include "framework/CObject.h"
#include "platform/base/CStringT.h"
#include "ui/common/InterfaceResources.h"

#include <functional>
#include <memory>
#include <vector>

class QRVN_APP_EXPORT CModuleGlobals {
public:
    // The slots, in construction order.
    enum class Slot {
        EditActionLists,       // undo and redo of item edits (10 a block, at most 20 entries)
        NavigateActionLists,   // back and forward (10 a block, at most 50 entries)
        ViewMap,               // the view framework's ordered map
        RuntimeClasses,
        RegisteredMessages,
        CrashHandler,          // its two bitmaps and state object
        FontCombo,             // the ribbon font box's manager and its string map
        UiResources,           // PV_DATA
        GlobalTexts,
        NotificationLibrary,
        Count
    };

    CModuleGlobals();
    ~CModuleGlobals();
    CModuleGlobals(const CModuleGlobals&) = delete;
    CModuleGlobals& operator=(const CModuleGlobals&) = delete;

    // Gives a slot the step that releases what its owner put there (run once, at exit).
    void SetExitStep(Slot slot, std::function<void()> step);

    // The registered window messages (0 when registration failed).
    UINT m_taskbarCreated = 0;     // "TaskbarCreated": the shell restarted; the tray icon is added again
    UINT m_notificationPopup = 0;  // "zt_dc_tool_32": the program's notification pop-up window
    UINT m_notifyEvent = 0;        // "NotifyEvent": database change notifications to the main frame
    UINT m_findReplace = 0;        // "commdlg_FindReplace": the find and replace dialog's message

    // The run-time classes of the serialisable classes, by name in registration order (null until
    // the subsystem that defines a class is part of the program).
    static constexpr const char* kSerialisableClasses[] = {"CFolderColorBar", "CFolderColorBarButton",
                                                           "CFolderColorMenuButton", "CVLMFCSectionBar",
                                                           "CVLMFCToolBarMenuButton"};
    std::vector<const CRuntimeClass*> m_runtimeClasses;

    PV_DATA& UiResources() { return *m_uiResources; }
    // Six texts of the program (set by their owners).
    CString m_texts[6];

    // The slots in the order they were constructed (for the log of the start-up).
    const std::vector<Slot>& ConstructionOrder() const { return m_constructed; }

private:
    void Construct(Slot slot);
    std::unique_ptr<PV_DATA> m_uiResources;
    std::vector<Slot> m_constructed;
    std::vector<std::function<void()>> m_exitSteps;
};

// The program's globals, or null before they are made and after they are gone.
QRVN_APP_EXPORT CModuleGlobals* GetModuleGlobals();
