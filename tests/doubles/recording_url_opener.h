#pragma once

#include "shell/url_opener.h"

#include <QList>
#include <QSet>

#include <chrono>

/// A URL opener that hands nothing to the system: it records every call and answers from the schemes and
/// URLs it is told are openable. It refuses what every opener refuses, and it can be told to throw or to
/// answer late, as a slow or broken desktop would.
class RecordingUrlOpener : public UrlOpener
{
    Q_OBJECT

public:
    struct Call
    {
        enum class Kind { CanOpen, Open };
        Kind kind;
        QUrl url;
        Mode mode = Mode::Default;
        bool operator==(const Call &other) const = default;
    };

    using UrlOpener::UrlOpener;

    QCoro::Task<bool> canOpen(QUrl url) override;
    QCoro::Task<bool> open(QUrl url, Mode mode) override;

    /// The URLs passed to `open`, in call order.
    QList<QUrl> openedUrls() const;

    QList<Call> calls;
    /// `canOpen` is true for a URL of one of these schemes or one of these URLs.
    QSet<QString> openableSchemes;
    QSet<QUrl> openableUrls;
    /// Calls for URLs of these schemes throw `std::runtime_error` (after being recorded).
    QSet<QString> canOpenThrowsFor;
    QSet<QString> openThrowsFor;
    /// What `open` answers for an openable URL.
    bool openSucceeds = true;
    /// Each call waits this long before answering; zero answers at once.
    std::chrono::milliseconds delay {0};
};
