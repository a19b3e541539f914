#pragma once

#include <QCoroTask>
#include <QString>

#include <exception>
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
    return QCoro::waitFor(captureOutcome(std::move(task)));
}
