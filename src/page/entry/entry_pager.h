#pragma once

#include "core/url_encoding.h"
#include "model/library/library_entry.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

/// Where the entry page is in what it was opened with, and how it moves: through a list of entries (list
/// mode), through the result blocks of 64 entries of a library browse (result-block mode, which asks the
/// site for the neighbouring blocks), or not at all (one entry). The mode is decided once by start().
///
/// The swipe carousel of result-block mode has 1 to 3 slots around the current entry; slot() is the one that
/// shows it. Lives as long as its page; block replies that arrive after it are dropped.
class EntryPager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The entry page's controller owns its pager.")
    /// "single", "list" or "block".
    Q_PROPERTY(QString mode READ modeName NOTIFY changed FINAL)
    /// Page number of the current block; 1 outside result-block mode.
    Q_PROPERTY(int page READ page NOTIFY changed FINAL)
    /// Index of the current entry in the entries being paged.
    Q_PROPERTY(int indexInPage READ indexInPage NOTIFY changed FINAL)
    /// How many entries are being paged (the list, the block or the one entry).
    Q_PROPERTY(int count READ count NOTIFY changed FINAL)
    /// Total pages of the browse result; -1 until a block reply gives it.
    Q_PROPERTY(int totalPages READ totalPages NOTIFY changed FINAL)
    /// A block request runs.
    Q_PROPERTY(bool loadingPage READ loadingPage NOTIFY changed FINAL)
    /// Text of the last failed block request; empty when none.
    Q_PROPERTY(QString pageError READ pageError NOTIFY changed FINAL)
    Q_PROPERTY(bool canPrev READ canPrev NOTIFY changed FINAL)
    Q_PROPERTY(bool canNext READ canNext NOTIFY changed FINAL)
    /// The current entry (a LibraryEntry), or null when the index is outside the entries.
    Q_PROPERTY(QVariant currentEntry READ currentEntryValue NOTIFY changed FINAL)
    /// Slots of the result-block carousel (1–3); the list length in list mode.
    Q_PROPERTY(int slotCount READ slotCount NOTIFY changed FINAL)
    /// The carousel slot that shows the current entry.
    Q_PROPERTY(int slot READ slot NOTIFY changed FINAL)

public:
    enum class Mode { Single, List, Block };

    static constexpr int blockSize = 64;

    /// What the opener passed; the page's parameters.
    struct Opening
    {
        std::optional<LibraryEntry> entry;
        int entryId = 0;
        int page = 1;
        int indexInPage = 0;
        QList<LibraryEntry> pageEntries;
        QueryItems query;
        std::optional<QList<LibraryEntry>> listEntries;
        std::optional<int> listIndex;
    };

    explicit EntryPager(QObject *parent = nullptr);

    /// Decides the mode and the current entry; result-block mode then refreshes its block.
    void start(const Opening &opening);

    Mode mode() const { return _mode; }
    QString modeName() const;
    int page() const { return _page; }
    int indexInPage() const { return _indexInPage; }
    int count() const { return int(_entries.size()); }
    const QList<LibraryEntry> &entries() const { return _entries; }
    int totalPages() const { return _totalPages; }
    bool loadingPage() const { return _loadingPage; }
    QString pageError() const { return _pageError.value_or(QString()); }
    bool hasPageError() const { return _pageError.has_value(); }
    bool canPrev() const;
    bool canNext() const;
    std::optional<LibraryEntry> currentEntry() const;
    QVariant currentEntryValue() const;
    /// The current entry's id when above 0; else the opening entry's id, else the opening id, when at
    /// least 1; else 0.
    int currentEffectiveEntryId() const;
    /// The opening entry's trimmed title; else "#" and the opening id when it is at least 1; else empty.
    QString fallbackInitialTitle() const;
    int slotCount() const;
    int slot() const { return _slot; }

    /// The entry at `index` of the entries being paged (a LibraryEntry), or null.
    Q_INVOKABLE QVariant entryAt(int index) const;
    /// Moves to the next entry; at the end of a full block, asks for the next block and lands on its first.
    Q_INVOKABLE void goNext();
    /// Moves to the previous entry; at the start of a block, asks for the previous block and lands on its last.
    Q_INVOKABLE void goPrev();
    /// The list swipe view settled on `index`.
    Q_INVOKABLE void settleListPage(int index);
    /// The carousel settled on `slot`: a move backwards or forwards unless a change or a block request runs.
    Q_INVOKABLE void carouselPageChanged(int slot);

    /// How long a block request may run before it counts as failed (30 s).
    void setBlockTimeout(std::chrono::milliseconds timeout) { _blockTimeout = timeout; }

Q_SIGNALS:
    void changed();
    /// The current entry changed (a move, a settled swipe or a block reply).
    void currentChanged();

private:
    /// A block request for `targetPage`; `indexHint` -1 lands on the block's last entry. Refreshing keeps
    /// the page and the index, clamped.
    void loadBlock(int targetPage, int indexHint, bool refresh);
    void applyBlock(int targetPage, int indexHint, bool refresh, const QVariantMap &result);
    void finishCarouselChange();
    int reconciledSlot() const;
    void moveTo(int index);

    Mode _mode = Mode::Single;
    std::optional<LibraryEntry> _openingEntry;
    int _openingId = 0;
    QueryItems _query;
    int _page = 1;
    int _indexInPage = 0;
    QList<LibraryEntry> _entries;
    bool _loadingPage = true;
    std::optional<QString> _pageError;
    int _totalPages = -1;
    int _slot = 0;
    bool _carouselChangeBusy = false;
    /// Block requests whose reply still applies (a timed-out one does not).
    QSet<quint64> _liveBlocks;
    quint64 _blockSerial = 0;
    std::chrono::milliseconds _blockTimeout {30'000};
};
