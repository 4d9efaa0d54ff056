#include "core/log/CoreOptions.h"

#include <atomic>
#include <mutex>

namespace {

struct PublishedOptions {
    std::atomic<std::shared_ptr<const CCoreOptions>> current{std::make_shared<const CCoreOptions>()};
    // Serialises the writers only: a change reads, copies and publishes as one step.
    std::mutex writers;
};

// Never destroyed: worker threads may still read the options while static objects are torn down
// at exit.
PublishedOptions& Published()
{
    static PublishedOptions* published = new PublishedOptions;
    return *published;
}

} // namespace

std::shared_ptr<const CCoreOptions> GetCoreOptions()
{
    return Published().current.load(std::memory_order_acquire);
}

void PublishCoreOptions(std::shared_ptr<const CCoreOptions> options)
{
    if (!options)
        options = std::make_shared<const CCoreOptions>();
    PublishedOptions& published = Published();
    std::lock_guard<std::mutex> guard(published.writers);
    published.current.store(std::move(options), std::memory_order_release);
}

void ChangeCoreOptions(const std::function<void(CCoreOptions&)>& change)
{
    PublishedOptions& published = Published();
    std::lock_guard<std::mutex> guard(published.writers);
    auto next = std::make_shared<CCoreOptions>(*published.current.load(std::memory_order_acquire));
    if (change)
        change(*next);
    published.current.store(std::move(next), std::memory_order_release);
}
