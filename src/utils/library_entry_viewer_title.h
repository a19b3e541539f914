#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

class LibraryEntry;

/// The detail's trimmed "title" when it has one, else the card's trimmed title, else `whenEmpty`.
QString libraryEntryViewerDisplayTitle(const LibraryEntry &entry, const QVariantMap &detail = {},
                                       const QString &whenEmpty = {});
/// Whether entries of this content type carry episode references (series, documentaries, TV shows).
bool showEpisodeRefForLibraryContentType(const QString &contentType);
/// The bare file name of a file path used as an episode reference: last path segment, without a "#"
/// fragment and without the extension; a reference without path or extension stays as it is.
QString displayEpisodeRefForUi(const std::optional<QString> &reference);
