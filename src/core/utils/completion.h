#pragma once

#include "core/utils/resume.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

// A result that any number of coroutines may await, set once.
//
//   Completion<QVariant> done;        // kept by the owner; copies share one result
//   auto waiting = done.wait();       // an awaiter that does not keep the owner's claim
//   QVariant v = co_await waiting;    // in any number of coroutines
//   done.resolve(value);              // elsewhere: resumes every awaiter on the next turn
//
// The first resolve() or fail() wins; later ones are ignored. Awaiters are resumed on the
// next turn of the event loop (Resume::later), never inside the code that resolves. Awaiting
// a settled completion returns at once. Every awaiter gets its own copy of the value.
//
// Awaiters share the result with the owner, so the owner may go away while they wait: when
// the last copy of the Completion goes before it is settled, the awaiters get T{} (nothing).
// Only copies of the Completion count as owners; awaiters from wait() do not.
template<typename T>
class Completion
{
    struct State
    {
        int owners = 1;
        bool done = false;
        T value{};
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };

public:
    // Awaits the completion's value (or rethrows its failure).
    class Awaiter
    {
    public:
        explicit Awaiter(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        Awaiter(const Awaiter &other) = default;
        Awaiter &operator=(const Awaiter &other) = default;
        ~Awaiter() = default;

        bool await_ready() const noexcept { return m_state->done; }
        void await_suspend(std::coroutine_handle<> h) { m_state->waiters.push_back(h); }
        T await_resume() const
        {
            if (m_state->error)
                std::rethrow_exception(m_state->error);
            return m_state->value;
        }

    private:
        std::shared_ptr<State> m_state;
    };

    Completion() : m_state(std::make_shared<State>()) {}
    Completion(const Completion &other) : m_state(other.m_state) { ++m_state->owners; }
    Completion &operator=(const Completion &other)
    {
        Completion copy(other);
        std::swap(m_state, copy.m_state);
        return *this;
    }
    ~Completion()
    {
        if (--m_state->owners == 0)
            settle(m_state, T{}, nullptr);
    }

    bool isDone() const { return m_state->done; }
    int waiting() const { return int(m_state->waiters.size()); }

    // Settles with `value`; false when it was settled before.
    bool resolve(T value) { return settle(m_state, std::move(value), nullptr); }
    // Settles with a failure that every awaiter rethrows; false when it was settled before.
    bool fail(std::exception_ptr error) { return settle(m_state, T{}, std::move(error)); }

    // Whether both are copies of one completion.
    bool operator==(const Completion &other) const { return m_state == other.m_state; }

    Awaiter wait() const { return Awaiter(m_state); }
    Awaiter operator co_await() const { return wait(); }

private:
    static bool settle(const std::shared_ptr<State> &state, T value, std::exception_ptr error)
    {
        if (state->done)
            return false;
        state->done = true;
        state->value = std::move(value);
        state->error = std::move(error);
        const auto waiters = std::exchange(state->waiters, {});
        for (const std::coroutine_handle<> h : waiters)
            Resume::later(h);
        return true;
    }

    std::shared_ptr<State> m_state;
};
