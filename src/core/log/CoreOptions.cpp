#include "core/log/CoreOptions.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace {

// The snapshot in force is read and replaced only with std::atomic_load and std::atomic_store.
// Not std::atomic<std::shared_ptr>: the one of libstdc++ 12 ends a load with a relaxed unlock, a
// race with the next store by the letter of the memory model (and by ThreadSanitizer).
struct PublishedOptions {
    std::shared_ptr<const CCoreOptions> current = std::make_shared<const CCoreOptions>();
    // Serialises the writers only: a change reads, copies and publishes as one step.
    std::mutex writers;
};

// Never destroyed (but by ReleaseCoreOptions): worker threads may still read the options while
// static objects are torn down at exit.
PublishedOptions*& PublishedState()
{
    static PublishedOptions* published = new PublishedOptions;
    return published;
}

PublishedOptions& Published()
{
    PublishedOptions*& published = PublishedState();
    if (published == nullptr) // released, and yet read again: better a new default than a crash
        published = new PublishedOptions;
    return *published;
}

} // namespace

std::shared_ptr<const CCoreOptions> GetCoreOptions()
{
    return std::atomic_load(&Published().current);
}

void PublishCoreOptions(std::shared_ptr<const CCoreOptions> options)
{
    if (!options)
        options = std::make_shared<const CCoreOptions>();
    PublishedOptions& published = Published();
    std::lock_guard<std::mutex> guard(published.writers);
    std::atomic_store(&published.current, std::move(options));
}

void ChangeCoreOptions(const std::function<void(CCoreOptions&)>& change)
{
    PublishedOptions& published = Published();
    std::lock_guard<std::mutex> guard(published.writers);
    auto next = std::make_shared<CCoreOptions>(*std::atomic_load(&published.current));
    if (change)
        change(*next);
    std::atomic_store(&published.current, std::shared_ptr<const CCoreOptions>(std::move(next)));
}

void ReleaseCoreOptions()
{
    delete std::exchange(PublishedState(), nullptr);
}
