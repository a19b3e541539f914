#pragma once

#include "model/library/library_entry.h"
#include "page/home/feed/home_feed_row_model.h"

#include <QHash>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

/// One row of the home feed: its loader, its busy mark, the cards its last answer carried and its row
/// model. Each load carries a serial: only the latest load applies its answer and lowers the busy mark, so
/// a chooser change during a soft refresh cannot leave the old choice's rows on screen. Each row of the
/// feed is a subclass that names its request and reads its answer.
class HomeFeedSection : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A section is given by the home feed.")

    Q_PROPERTY(HomeFeedRowModel *rows READ rows CONSTANT FINAL)
    /// A load runs that the row shows as busy.
    Q_PROPERTY(bool loading READ loading NOTIFY busyChanged FINAL)

public:
    /// How a load shows: plain raises the busy mark, soft (the shell's refreshes) only over rows already
    /// shown, silent (the timer's) never.
    enum class Mode { Plain, Soft, Silent };

    explicit HomeFeedSection(QObject *parent = nullptr);

    HomeFeedRowModel *rows() { return &_rows; }
    bool loading() const { return _loading; }

    /// Asks the site for the row and applies the answer, if it is still the latest load's.
    QCoro::Task<> load(Mode mode = Mode::Plain);

    /// The entry of the card at `index`, 0 for none.
    virtual int entryIdAt(int index) const = 0;
    /// The row's entries, each with an id above 0, for the entry page's neighbours.
    virtual QList<LibraryEntry> neighbours() const;
    /// The card of an entry that the last answer carried.
    std::optional<LibraryEntry> card(int entryId) const;
    /// That card, or a bare entry of the id.
    LibraryEntry cardOrBareEntry(int entryId) const;

Q_SIGNALS:
    void busyChanged();

protected:
    /// Whether a load asks: `Skip` leaves the row as it is, `Empty` shows it empty and drops the loads on
    /// their way.
    enum class Gate { Ask, Skip, Empty };
    virtual Gate gate() const { return Gate::Ask; }
    /// How many items the row holds (one card each).
    virtual int itemCount() const = 0;
    virtual QCoro::Task<QVariantMap> request() const = 0;
    /// Takes the answer's items (an empty answer: none); false keeps what is shown.
    virtual bool read(const QVariantMap &answer) = 0;
    virtual QList<HomeFeedRowModel::Row> rowsOfItems() const = 0;
    /// Raises the busy mark as `mode` asks, and lowers it when the latest load applied.
    virtual void raiseBusy(Mode mode);
    virtual void lowerBusy();

    void setLoading(bool loading);
    /// The "entry_id" of an answer's item, read loosely; 0 for none.
    static int entryIdOf(const QVariant &item);
    /// Takes the cards of the answer's entries, by id.
    void takeCards(const QVariantMap &answer);
    /// The rows again from the items.
    void republish();

private:
    HomeFeedRowModel _rows;
    QHash<int, LibraryEntry> _cards;
    bool _loading = false;
    quint64 _serial = 0;
};
