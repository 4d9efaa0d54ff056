// DbCallRef: a callable passed down for the length of one call and not kept, as the lock retry takes its
// attempt: a pointer to the caller's lambda and a function that calls it. Unlike std::function it never
// copies the lambda nor allocates, which counts on a path every statement of a long import takes.
// The referred callable must outlive the reference (a lambda given as an argument does).
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

template <typename Signature>
class DbCallRef;

template <typename Result, typename... Args>
class DbCallRef<Result(Args...)> {
public:
    template <typename Callable,
              typename = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<Callable>, DbCallRef>>>
    DbCallRef(Callable&& callable) // NOLINT: converts from any callable, as std::function does
        : m_callable(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          m_call([](void* target, Args... args) -> Result {
              return (*static_cast<std::remove_reference_t<Callable>*>(target))(std::forward<Args>(args)...);
          })
    {
    }

    Result operator()(Args... args) const { return m_call(m_callable, std::forward<Args>(args)...); }

private:
    void* m_callable;
    Result (*m_call)(void*, Args...);
};
