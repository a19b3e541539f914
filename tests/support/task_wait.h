#pragma once

#include "support/test_deadline.h"

#include <QCoroTask>
#include <QTest>

#include <exception>
#include <memory>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <type_traits>

namespace reelmonde::test {

/// Records a task that outlived its deadline as the running test's failure. An exception would end the whole
/// test program instead (Qt Test aborts on one that leaves a test function).
inline void failTaskDeadline(int timeoutMs, const std::source_location &where)
{
    const QByteArray message
        = "the awaited task did not finish within " + QByteArray::number(scaledMs(timeoutMs)) + " ms";
    QTest::qFail(message.constData(), where.file_name(), int(where.line()));
}

} // namespace reelmonde::test

/// Runs a task to completion on the test's event loop and returns its value, rethrowing what it threw.
/// (QCoro::waitFor never returns when the task throws.) A task that does not finish within timeoutMs of scaled
/// time fails the running test where awaitTask was called, and gives a default value (a value that cannot be
/// made by default is thrown for instead).
template<typename T>
T awaitTask(QCoro::Task<T> task, int timeoutMs = 10000,
            const std::source_location &where = std::source_location::current())
{
    // The task may outlive this call when its deadline passes, so what it leaves behind is shared with it.
    struct Outcome
    {
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value {};
        std::exception_ptr error;
        bool done = false;
    };
    auto outcome = std::make_shared<Outcome>();
    auto runner = [](QCoro::Task<T> inner, std::shared_ptr<Outcome> into) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await inner;
            else
                into->value = co_await inner;
        } catch (...) {
            into->error = std::current_exception();
        }
        into->done = true;
    };
    auto running = runner(std::move(task), outcome);
    if (!waitFor([&outcome] { return outcome->done; }, timeoutMs)) {
        reelmonde::test::failTaskDeadline(timeoutMs, where);
        if constexpr (std::is_void_v<T>)
            return;
        else if constexpr (std::is_default_constructible_v<T>)
            return T {};
        else
            throw std::runtime_error("task did not finish in time");
    }
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}
