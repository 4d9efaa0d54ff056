// ScopedCoreOptions: changes the published options for one test and publishes the snapshot that was
// in force before at the end, so no test leaks its options into the next.
#pragma once

#include "core/log/CoreOptions.h"

#include <functional>
#include <memory>

class ScopedCoreOptions {
public:
    ScopedCoreOptions() = default;
    explicit ScopedCoreOptions(const std::function<void(CCoreOptions&)>& change) { Change(change); }
    ~ScopedCoreOptions() { PublishCoreOptions(m_saved); }
    ScopedCoreOptions(const ScopedCoreOptions&) = delete;
    ScopedCoreOptions& operator=(const ScopedCoreOptions&) = delete;

    // Publishes the options in force with the change applied (kept until the end of the scope).
    void Change(const std::function<void(CCoreOptions&)>& change) { ChangeCoreOptions(change); }

private:
    std::shared_ptr<const CCoreOptions> m_saved = GetCoreOptions();
};
