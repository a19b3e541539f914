/*
 * Works out the neighbours and title lines of a playlist without changing it: moving yields a
 * copy, and titles fall back from the episode reference to the series name and then to the page
 * title.
 */
#include "utils/series_episode_playlist.h"

#include "utils/library_entry_viewer_title.h"

#include <QStringList>

using namespace Qt::StringLiterals;

bool SeriesEpisodePlaylist::hasNext() const
{
    // With 5 cues, index 3 has a next one and index 4 has none; an empty list at index 0 has none
    // either.
    return currentIndex + 1 < cues.size();
}

SeriesEpisodePlaylist SeriesEpisodePlaylist::atIndex(int index) const
{
    SeriesEpisodePlaylist moved = *this;
    // Stored unchecked, so the caller must keep it in range.
    moved.currentIndex = index;
    return moved;
}

QString SeriesEpisodePlaylist::titleLine(const SeriesEpisodeCue &cue, const QString &pageTitle) const
{
    const QString reference = displayEpisodeRefForUi(cue.episodeRef);
    if (!reference.isEmpty()) {
        const QString name = cue.label.trimmed().isEmpty() ? shortMediaLabel(cue.fileName) : cue.label.trimmed();
        // A file without a usable name keeps the reference alone rather than a dangling dot.
        return name.isEmpty() ? reference : reference + u" · "_s + name;
    }
    const QString series = displayLabel.value_or(QString()).trimmed();
    return series.isEmpty() ? pageTitle : series;
}

QString SeriesEpisodePlaylist::currentTitleLine(const QString &pageTitle) const
{
    if (currentIndex < 0 || currentIndex >= cues.size())
        return pageTitle;
    return titleLine(cues.at(currentIndex), pageTitle);
}

QString SeriesEpisodePlaylist::shortMediaLabel(const QString &path)
{
    QString text = path;
    text.replace(u'\\', u'/');
    if (text.contains(u'/')) {
        const QStringList segments = text.split(u'/', Qt::SkipEmptyParts);
        text = segments.isEmpty() ? QString() : segments.constLast();
    }
    const qsizetype dot = text.lastIndexOf(u'.');
    // A dot at position 0 is kept, so ".hidden" stays whole, while "Show.1x02.mkv" loses only
    // ".mkv".
    if (dot > 0)
        text = text.left(dot);
    return text.trimmed();
}
