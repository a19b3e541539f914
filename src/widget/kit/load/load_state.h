#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// Where a page's wait for the site stands: not begun, running, done, or failed with the text to show, the
/// refusal's code and whether Retry is offered (not for a refusal that asking again cannot change, such as a
/// rank gate).
class LoadState
{
    Q_GADGET
    QML_VALUE_TYPE(loadState)

    Q_PROPERTY(Status status READ status CONSTANT FINAL)
    /// The wait runs.
    Q_PROPERTY(bool loading READ loading CONSTANT FINAL)
    /// The wait ended with what was asked for.
    Q_PROPERTY(bool loaded READ loaded CONSTANT FINAL)
    /// The wait ended without it: the page shows `errorText`.
    Q_PROPERTY(bool failed READ failed CONSTANT FINAL)
    /// The failure's text; empty unless failed.
    Q_PROPERTY(QString errorText READ errorText CONSTANT FINAL)
    /// The refusal's code ("client_network" for the page time-out); may be empty.
    Q_PROPERTY(QString errorCode READ errorCode CONSTANT FINAL)
    /// A failure the page offers to retry.
    Q_PROPERTY(bool canRetry READ canRetry CONSTANT FINAL)

public:
    enum class Status { Idle, Loading, Loaded, Failed };
    Q_ENUM(Status)

    /// The code of a wait that the page time-out ended.
    static constexpr QStringView timeoutCode = u"client_network";

    LoadState() = default;

    static LoadState loadingState();
    static LoadState loadedState();
    /// A failure with `text` (the generic failure text when blank) and `code`.
    static LoadState failedState(const QString &text, const QString &code = {}, bool canRetry = true);
    /// The page time-out came before the answer: the connection failure, with Retry.
    static LoadState timedOutState();

    Status status() const { return _status; }
    bool loading() const { return _status == Status::Loading; }
    bool loaded() const { return _status == Status::Loaded; }
    bool failed() const { return _status == Status::Failed; }
    QString errorText() const { return _errorText; }
    QString errorCode() const { return _errorCode; }
    bool canRetry() const { return failed() && _canRetry; }

    bool operator==(const LoadState &) const = default;

private:
    Status _status = Status::Idle;
    QString _errorText;
    QString _errorCode;
    bool _canRetry = false;
};
