#pragma once

#include <QString>

/// One line of the media information sheet: a localized label and its fact, which may hold line breaks (one
/// line per track).
struct MediaInfoRow
{
    QString label;
    QString value;

    bool operator==(const MediaInfoRow &) const = default;
};
