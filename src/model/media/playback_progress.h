#pragma once

#include "model/library/library_entry.h"
#include "json/json_writer.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

/// The resume point of an entry, or of one episode of it, as the site's resume-point list holds it.
class PlaybackProgress
{
    Q_GADGET
    /// The entry id, or entry id + "_" + episode reference.
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(int entryId MEMBER entryId FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString thumb MEMBER thumb FINAL)
    Q_PROPERTY(QVariant epRef READ epRefValue FINAL)
    Q_PROPERTY(qint64 posMs MEMBER posMs FINAL)
    Q_PROPERTY(qint64 durMs MEMBER durMs FINAL)
    /// Time of the last save, milliseconds since the epoch.
    Q_PROPERTY(qint64 at MEMBER at FINAL)
    Q_PROPERTY(QString localUrl MEMBER localUrl FINAL)
    Q_PROPERTY(QString positionLabel READ positionLabel FINAL)
    Q_PROPERTY(QString remainingLabel READ remainingLabel FINAL)
    Q_PROPERTY(double progressRatio READ progressRatio FINAL)

public:
    QString key;
    int entryId = 0;
    QString title;
    QString thumb;
    std::optional<QString> epRef;
    qint64 posMs = 0;
    qint64 durMs = 0;
    qint64 at = 0;
    QString localUrl;

    /// One row of the resume-point list with its catalogue card, when it has one. `nowMs` stands in for a
    /// missing or unreadable "updated_at". Throws JsonTypeError on a malformed row or card.
    static std::pair<PlaybackProgress, std::optional<LibraryEntry>> fromRow(const QJsonObject &row, qint64 nowMs);
    /// "mm:ss" below an hour, else "h:mm:ss".
    static QString formatDuration(qint64 ms);

    OrderedJsonObject toJson() const;

    QString positionLabel() const { return formatDuration(posMs); }
    QString remainingLabel() const;
    double progressRatio() const;
    QVariant epRefValue() const;

    bool operator==(const PlaybackProgress &) const = default;
};

Q_DECLARE_METATYPE(PlaybackProgress)
