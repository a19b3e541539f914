#pragma once

#include "support/task_wait.h"
#include "support/test_deadline.h"

#include <QCoroTask>
#include <QString>
#include <QTest>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// Runs a task to its end in a nested event loop and keeps its value or its failure. QCoro::waitFor
// alone never returns from a task that throws.
template<typename T> struct TaskOutcome
{
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value {};
    std::exception_ptr error;

    QString errorText() const
    {
        if (!error)
            return {};
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
    }
};

template<typename T> QCoro::Task<TaskOutcome<T>> captureOutcome(QCoro::Task<T> task)
{
    TaskOutcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            outcome.value = true;
        } else {
            outcome.value = co_await task;
        }
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

template<typename T> TaskOutcome<T> runToEnd(QCoro::Task<T> task)
{
    return awaitTask(captureOutcome(std::move(task)));
}

// The outcome of a task given a deadline: `finished` is false when the deadline passed first.
template<typename T> struct TimedOutcome : TaskOutcome<T>
{
    bool finished = false;
};

template<typename T> QCoro::Task<void> captureInto(QCoro::Task<T> task, std::shared_ptr<TimedOutcome<T>> outcome)
{
    TaskOutcome<T> result = co_await captureOutcome(std::move(task));
    static_cast<TaskOutcome<T> &>(*outcome) = std::move(result);
    outcome->finished = true;
}

// Runs a task in a nested event loop until it ends or the deadline passes. A task that outlives the
// deadline goes on running, and its outcome is dropped; check `finished` before anything else.
template<typename T> TimedOutcome<T> runWithin(QCoro::Task<T> task, std::chrono::milliseconds deadline)
{
    auto outcome = std::make_shared<TimedOutcome<T>>();
    auto running = captureInto(std::move(task), outcome);
    static_cast<void>(waitFor([&outcome] { return outcome->finished; }, int(deadline.count())));
    return *outcome;
}
