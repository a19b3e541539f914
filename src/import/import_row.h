#pragma once

#include "import/import_types.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

class LibraryEntry;

/// A library entry offered as the match of an import row.
struct ImportMatch
{
    int entryId = 0;
    /// The entry's title, trimmed; empty when blank.
    QString title;
    QString year;
    QString contentType;
    QString thumbnailUrl;
    QString director;
    /// The catalogue's country text ("pais").
    QString country;

    static ImportMatch fromEntry(const LibraryEntry &entry);
    /// The match as QML reads it: entryId, title, year, contentType, thumbnailUrl, director, country.
    QVariantMap toVariantMap() const;

    bool operator==(const ImportMatch &) const = default;
};
Q_DECLARE_TYPEINFO(ImportMatch, Q_RELOCATABLE_TYPE);

/// One importable record of a file. The first five fields are the file's and never change; the status,
/// candidates and selection follow the matching and the member's choices.
struct ImportRow
{
    /// Trimmed, never empty.
    QString title;
    /// May be empty.
    QString year;
    /// The watched-date cell as written; sent unchanged.
    std::optional<QString> watchedAt;
    /// On the site's 1 to 10 scale.
    std::optional<double> rating;
    /// Trimmed.
    std::optional<QString> review;

    ImportRowStatus status = ImportRowStatus::Pending;
    QList<ImportMatch> candidates;
    std::optional<ImportMatch> selected;

    /// Found or multiple with a selected match: the rows that are posted.
    bool isApplicable() const;
    /// The match a tile shows: the selected one, else the first candidate.
    std::optional<ImportMatch> shownMatch() const;
    /// The review, trimmed, is long enough to be posted (200 UTF-16 code units or more).
    bool hasPostableReview() const;

    bool operator==(const ImportRow &) const = default;
};
// Rows hold only Qt's implicitly shared values and optionals of them, so a list moves them as bytes when it
// grows (a file may give a few hundred thousand rows).
Q_DECLARE_TYPEINFO(ImportRow, Q_RELOCATABLE_TYPE);

/// Reviews shorter than this many UTF-16 code units are neither read nor posted.
inline constexpr qsizetype importMinimumReviewLength = 200;
