// LegacyModules: the two deliverables loaded as the program loads them (dlopen), their exports, and
// a home, temporary folder and message-box presenter of the test's own.
#pragma once

#include "legacy/SharedFiles/CFileKey.h"
#include "legacy/ImportInterface.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace pvra::testing {

using DoConvertFn = HRESULT (*)(HWND, const char16_t*, DWORD, DWORD, int, int, const char16_t*, const char16_t*,
                                const PvraKeyCopy*, const char16_t*);
using DoImportFn = decltype(&DoImpPVRA2QRVN);

class CLoadedModule {
public:
    explicit CLoadedModule(const std::string& path) : m_handle(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~CLoadedModule()
    {
        if (m_handle)
            ::dlclose(m_handle);
    }
    template <typename Fn>
    Fn Get(const char* name) const { return m_handle ? reinterpret_cast<Fn>(::dlsym(m_handle, name)) : nullptr; }

private:
    void* m_handle;
};

// Home, temporary folder and boxes of one test.
struct LegacySandbox {
    testsupport::TempHome home;
    testsupport::TempDir temp;
    testsupport::ScopedEnv tmpdir{"TMPDIR", temp.Path()};
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter boxScope{boxes};
    // The conversion library's own log (the import calls it with the tag "qvmn").
    std::string ConversionLog() const
    {
        return testsupport::ReadFileBytes(home.Dir().Path() +
                                          "/.local/state/Velmoor Software/Logs/vl_logs/exec/conv_log_exec.txt");
    }
};

// What the import handed over.
struct ImportedItems {
    std::vector<std::pair<int, std::vector<BYTE>>> items; // kind, record
    std::vector<int> refuseAt;                             // indexes of items to refuse
};

// The item callback of the tests: keeps a copy of every record, refuses those at refuseAt.
inline int CollectItem(const tagIMPORT_RECORD* record, void* context)
{
    auto& items = *static_cast<ImportedItems*>(context);
    int index = int(items.items.size());
    items.items.push_back({record->kind, std::vector<BYTE>(record->data, record->data + record->size)});
    return std::find(items.refuseAt.begin(), items.refuseAt.end(), index) == items.refuseAt.end();
}

} // namespace pvra::testing
