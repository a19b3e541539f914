#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

/// The catalogue card of one entry. Optional fields read as null from QML when the site sent none.
class LibraryEntry
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString originalTitle MEMBER originalTitle FINAL)
    Q_PROPERTY(QString thumbnailUrl MEMBER thumbnailUrl FINAL)
    Q_PROPERTY(QString year MEMBER year FINAL)
    Q_PROPERTY(QVariant ratingAverage READ ratingAverageValue FINAL)
    Q_PROPERTY(QString director MEMBER director FINAL)
    Q_PROPERTY(QString country MEMBER country FINAL)
    Q_PROPERTY(QString contentType MEMBER contentType FINAL)
    Q_PROPERTY(QVariant aporteQuality READ aporteQualityValue FINAL)
    Q_PROPERTY(QVariant aporteResolution READ aporteResolutionValue FINAL)
    Q_PROPERTY(QVariant aporteFirstAudio READ aporteFirstAudioValue FINAL)
    Q_PROPERTY(QVariant aporteHasSubtitles READ aporteHasSubtitlesValue FINAL)
    Q_PROPERTY(QVariant aporteRank READ aporteRankValue FINAL)
    Q_PROPERTY(QStringList userListKeys MEMBER userListKeys FINAL)

public:
    int id = 0;
    QString title;
    /// The title in the entry's own language, trimmed, when the site sends one ("title_original").
    QString originalTitle;
    QString thumbnailUrl;
    QString year;
    std::optional<double> ratingAverage;
    QString director;
    QString country;
    QString contentType;
    std::optional<QString> aporteQuality;
    std::optional<QString> aporteResolution;
    std::optional<QString> aporteFirstAudio;
    std::optional<bool> aporteHasSubtitles;
    std::optional<QString> aporteRank;
    QStringList userListKeys;

    /// Throws JsonTypeError when a value has the wrong kind (a numeric "year" included).
    static LibraryEntry fromJson(const QJsonObject &json);
    /// The cards among a list of values, such as an answer's "posts" (other items dropped).
    static QList<LibraryEntry> listOf(const QVariantList &values);

    QVariant ratingAverageValue() const;
    QVariant aporteQualityValue() const;
    QVariant aporteResolutionValue() const;
    QVariant aporteFirstAudioValue() const;
    QVariant aporteHasSubtitlesValue() const;
    QVariant aporteRankValue() const;

    bool operator==(const LibraryEntry &) const = default;
};

Q_DECLARE_METATYPE(LibraryEntry)
