#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// The spoiler tab of the review composer: wraps the selection in "[SPOILER]" and "[/SPOILER]", or
/// puts an empty pair at the caret, and places the caret inside the block so typing goes there.
class SpoilerTagInserter : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    struct Edit
    {
        QString text;
        int cursor = 0;
        bool operator==(const Edit &) const = default;
    };

    using QObject::QObject;

    /// The text after the tab was pressed on `text` with the selection `start`..`end` (in either
    /// order; a negative end means no selection and acts at the end of the text).
    static Edit insertSpoilerTags(const QString &text, int start, int end);

    /// The same for a text field: answers {text, cursor}.
    Q_INVOKABLE QVariantMap insert(const QString &text, int start, int end) const;
};
