/*
 * Builds the program-wide objects slot by slot and takes them down in the opposite order.
 * GetModuleGlobals hands out the one instance, but only between the end of the constructor and the
 * start of the destructor. Owners register exit steps through SetExitStep, and the destructor runs
 * them.
 */
#include "app/CModuleGlobals.h"

#include "platform/window/MessageCore.h"

namespace {
CModuleGlobals* g_globals = nullptr;
} // namespace

CModuleGlobals* GetModuleGlobals()
{
    return g_globals;
}

CModuleGlobals::CModuleGlobals() : m_exitSteps(size_t(Slot::Count))
{
    for (int slot = 0; slot < int(Slot::Count); ++slot)
        Construct(Slot(slot));
    g_globals = this;
}

void CModuleGlobals::Construct(Slot slot)
{
    switch (slot) {
    case Slot::RuntimeClasses:
        // A name without a class still gets its entry, so positions match kSerialisableClasses.
        for (const char* name : kSerialisableClasses)
            m_runtimeClasses.push_back(CRuntimeClass::FromName(name));
        break;
    case Slot::RegisteredMessages:
        m_taskbarCreated = RegisterWindowMessageW(u"TaskbarCreated");
        m_notificationPopup = RegisterWindowMessageW(u"zt_dc_tool_32");
        m_notifyEvent = RegisterWindowMessageW(u"NotifyEvent");
        m_findReplace = RegisterWindowMessageW(u"commdlg_FindReplace");
        break;
    case Slot::UiResources:
        m_uiResources = std::make_unique<PV_DATA>();
        break;
    default:
        break; // the owners fill these slots later
    }
    m_constructed.push_back(slot);
}

void CModuleGlobals::SetExitStep(Slot slot, std::function<void()> step)
{
    m_exitSteps[size_t(slot)] = std::move(step);
}

CModuleGlobals::~CModuleGlobals()
{
    // Cleared before the exit steps run, so a step that asks GetModuleGlobals gets null.
    g_globals = nullptr;
    for (int slot = int(Slot::Count) - 1; slot >= 0; --slot) {
        if (auto& step = m_exitSteps[size_t(slot)]) {
            // Moved out first, so the step's captures are freed right after it runs and before the
            // slot's own objects go.
            auto run = std::move(step);
            run();
        }
        if (Slot(slot) == Slot::UiResources)
            m_uiResources.reset(); // its image lists, glyph strips and brush
        if (Slot(slot) == Slot::GlobalTexts)
            for (CString& text : m_texts)
                text.Empty();
    }
}
