#pragma once

#include "model/media/playback_progress.h"
#include "page/home/feed/home_feed_section.h"

/// The member's resume points ("Continue watching"): only those with a media URL, each with its entry's
/// card or, without one, the title and poster it saved. Two busy marks: loading from an empty row (not in
/// a soft refresh) and refreshing over the rows shown.
class HomeContinueFeedSection : public HomeFeedSection
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A section is given by the home feed.")

    /// A load runs while resume points are shown.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY busyChanged FINAL)

public:
    using HomeFeedSection::HomeFeedSection;

    bool refreshing() const { return _refreshing; }
    const QList<PlaybackProgress> &items() const { return _items; }

    int entryIdAt(int index) const override { return _items.value(index).entryId; }
    QList<LibraryEntry> neighbours() const override;

protected:
    Gate gate() const override;
    int itemCount() const override { return int(_items.size()); }
    QCoro::Task<QVariantMap> request() const override;
    bool read(const QVariantMap &answer) override;
    QList<HomeFeedRowModel::Row> rowsOfItems() const override;
    void raiseBusy(Mode mode) override;
    void lowerBusy() override;

private:
    /// The entry's card, else one with the title and poster the resume point saved.
    LibraryEntry cardOf(const PlaybackProgress &point) const;

    QList<PlaybackProgress> _items;
    bool _refreshing = false;
};
