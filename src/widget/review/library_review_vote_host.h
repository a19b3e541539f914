#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

/// A host that runs the votes of the review tiles it builds (the review thread section): the tile waits for
/// `vote` and then shows the review the host hands it again.
class LibraryReviewVoteHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A vote host is given by the review thread's controller.")

public:
    using QObject::QObject;

    /// Sends the vote (1, -1, or 0 to withdraw) on the review and applies the answer to the host's reviews.
    virtual QCoro::Task<> vote(int reviewId, int value) = 0;
};
