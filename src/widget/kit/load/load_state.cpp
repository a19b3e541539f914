/*
 * Builds the states of a wait from the idle default, setting only the fields each needs; a
 * time-out is an ordinary failure with its own text and code.
 */
#include "widget/kit/load/load_state.h"

#include "generated/s.h"

LoadState LoadState::loadingState()
{
    LoadState state;
    state._status = Status::Loading;
    return state;
}

LoadState LoadState::loadedState()
{
    LoadState state;
    state._status = Status::Loaded;
    return state;
}

LoadState LoadState::failedState(const QString &text, const QString &code, bool canRetry)
{
    LoadState state;
    state._status = Status::Failed;
    // Trimming serves the blank test only; other text keeps its spaces.
    state._errorText = text.trimmed().isEmpty() ? S::current()->errorApiGeneric() : text;
    state._errorCode = code;
    state._canRetry = canRetry;
    return state;
}

LoadState LoadState::timedOutState()
{
    return failedState(S::current()->errorApiNetwork(), timeoutCode.toString());
}
