#pragma once

#include <QCoroTask>
#include <QTest>

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>

/// Runs a task to completion on the test's event loop and returns its value, rethrowing what it threw.
/// (QCoro::waitFor never returns when the task throws.) Fails with std::runtime_error when the task does not
/// finish within timeoutMs.
template<typename T> T awaitTask(QCoro::Task<T> task, int timeoutMs = 10000)
{
    std::exception_ptr error;
    bool done = false;
    if constexpr (std::is_void_v<T>) {
        auto runner = [](QCoro::Task<T> inner, std::exception_ptr &failure, bool &finished) -> QCoro::Task<> {
            try {
                co_await inner;
            } catch (...) {
                failure = std::current_exception();
            }
            finished = true;
        };
        auto running = runner(std::move(task), error, done);
        if (!QTest::qWaitFor([&] { return done; }, timeoutMs))
            throw std::runtime_error("task did not finish in time");
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> value;
        auto runner = [](QCoro::Task<T> inner, std::optional<T> &result, std::exception_ptr &failure,
                         bool &finished) -> QCoro::Task<> {
            try {
                result = co_await inner;
            } catch (...) {
                failure = std::current_exception();
            }
            finished = true;
        };
        auto running = runner(std::move(task), value, error, done);
        if (!QTest::qWaitFor([&] { return done; }, timeoutMs))
            throw std::runtime_error("task did not finish in time");
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
}
