#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QException>
#include <QFuture>
#include <QtConcurrentRun>

#include <exception>
#include <type_traits>
#include <utility>

namespace cast_engine {

/// Runs `work` on a worker thread of the global thread pool and resumes the awaiting coroutine on its
/// own thread with the result, or with the exception `work` threw. `work` must share no mutable state
/// with the caller: give it copies (and a std::stop_token to end it early).
template<typename Work> QCoro::Task<std::invoke_result_t<Work>> runOnWorker(Work work)
{
    QFuture<std::invoke_result_t<Work>> future = QtConcurrent::run(std::move(work));
    try {
        co_return co_await future;
    } catch (const QUnhandledException &wrapped) {
        // QtConcurrent wraps every exception that is not a QException; hand on the original.
        if (wrapped.exception())
            std::rethrow_exception(wrapped.exception());
        throw;
    }
}

} // namespace cast_engine
