/*
 * Holds the entries being paged and an index into them, and turns next, previous and swipe
 * requests into an index move or a request for a neighbouring block. start() fixes the mode and
 * the first state; the moves then go through moveTo() within the loaded entries, or through
 * loadBlock() and applyBlock() across a block border. The carousel slot is derived from page,
 * index and entries, so it is recomputed after these change. A swipe that needs a block stays
 * marked busy until its reply or timeout is applied.
 */
#include "page/entry/entry_pager.h"

#include "api/api_result.h"
#include "api/api_result_view.h"
#include "api/reelmonde_api.h"
#include "core/api_error_messages.h"
#include "model/library/library_entry.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

int clampedIndex(int index, qsizetype size)
{
    // An empty list needs its own answer, because std::clamp is undefined when the upper bound (-1
    // here) lies below the lower one. With 64 entries, 70 becomes 63 and -3 becomes 0.
    return size == 0 ? 0 : std::clamp(index, 0, int(size) - 1);
}

} // namespace

EntryPager::EntryPager(QObject *parent)
    : QObject(parent)
{
}

QString EntryPager::modeName() const
{
    switch (_mode) {
    case Mode::List:
        return u"list"_s;
    case Mode::Block:
        return u"block"_s;
    case Mode::Single:
        break;
    }
    return u"single"_s;
}

void EntryPager::start(const Opening &opening)
{
    _openingEntry = opening.entry;
    _openingId = opening.entryId;
    _query = opening.query;
    // -1 means unknown, which canNext() reads as "there may be more" for a full block.
    _totalPages = -1;
    _loadingPage = false;
    if (opening.listEntries && opening.listIndex) {
        _mode = Mode::List;
        _page = 1;
        _entries = *opening.listEntries;
        _indexInPage = clampedIndex(*opening.listIndex, _entries.size());
    } else if (!opening.pageEntries.isEmpty()) {
        _mode = Mode::Block;
        _page = opening.page;
        // Taken over unclamped, so it may lie outside the passed entries; currentEntry() checks
        // the range and the refresh below clamps it.
        _indexInPage = opening.indexInPage;
        _entries = opening.pageEntries;
    } else {
        _mode = Mode::Single;
        _page = 1;
        _indexInPage = 0;
        LibraryEntry stub;
        stub.id = opening.entryId;
        _entries = {opening.entry.value_or(stub)};
    }
    _slot = reconciledSlot();
    Q_EMIT changed();
    Q_EMIT currentChanged();
    // The entries passed in are already announced, so the page can show them while the block is
    // fetched again. The refresh keeps page and index.
    if (_mode == Mode::Block)
        loadBlock(_page, _indexInPage, true);
}

bool EntryPager::canPrev() const
{
    return _page >= 2 || _indexInPage >= 1;
}

bool EntryPager::canNext() const
{
    if (_entries.isEmpty())
        return false;
    if (_mode == Mode::List || _mode == Mode::Single)
        return _indexInPage + 1 < _entries.size();
    // Past the last loaded entry, only a full block can have a successor. At index 63 of 64 on
    // page 3, a total of 3 ends the paging while 4 or -1 allows a move; a block of 40 ends at
    // index 39.
    return _indexInPage + 1 < _entries.size()
        || (_entries.size() == blockSize && (_totalPages == -1 || _totalPages > _page));
}

std::optional<LibraryEntry> EntryPager::currentEntry() const
{
    if (_indexInPage < 0 || _indexInPage >= _entries.size())
        return std::nullopt;
    return _entries.at(_indexInPage);
}

QVariant EntryPager::currentEntryValue() const
{
    const std::optional<LibraryEntry> entry = currentEntry();
    return entry ? QVariant::fromValue(*entry) : QVariant::fromValue(nullptr);
}

QVariant EntryPager::entryAt(int index) const
{
    if (index < 0 || index >= _entries.size())
        return QVariant::fromValue(nullptr);
    return QVariant::fromValue(_entries.at(index));
}

int EntryPager::currentEffectiveEntryId() const
{
    if (const std::optional<LibraryEntry> entry = currentEntry(); entry && entry->id > 0)
        return entry->id;
    const int opening = _openingEntry ? _openingEntry->id : _openingId;
    return opening >= 1 ? opening : 0;
}

QString EntryPager::fallbackInitialTitle() const
{
    if (_openingEntry) {
        const QString title = _openingEntry->title.trimmed();
        if (!title.isEmpty())
            return title;
    }
    return _openingId >= 1 ? u"#"_s + QString::number(_openingId) : QString();
}

int EntryPager::slotCount() const
{
    if (_mode == Mode::List)
        return int(_entries.size());
    if (_entries.isEmpty())
        return 1;
    // One slot for the current entry, plus one for each side that has a neighbour. The first entry
    // of page 1 with more to come gives 2, an entry in the middle gives 3.
    const bool veryFirst = _page == 1 && _indexInPage == 0;
    if (veryFirst && !canNext())
        return 1;
    if (!veryFirst && canNext())
        return 3;
    return 2;
}

int EntryPager::reconciledSlot() const
{
    if (_mode == Mode::List)
        return _indexInPage;
    switch (slotCount()) {
    case 1:
        return 0;
    case 3:
        return 1;
    default:
        // Two slots mean a neighbour on one side: with a previous entry the current one sits
        // second, otherwise first.
        return canPrev() ? 1 : 0;
    }
}

// Does no range check, so callers must pass a valid index. The slot is computed after the index is
// set, because it depends on it.
void EntryPager::moveTo(int index)
{
    _indexInPage = index;
    _slot = reconciledSlot();
    Q_EMIT changed();
    Q_EMIT currentChanged();
}

void EntryPager::goNext()
{
    if (!canNext())
        return;
    // The page and index stay as they are until the reply arrives, so a failed request leaves the
    // current entry in place.
    if (_mode == Mode::Block && _indexInPage + 1 >= _entries.size()) {
        loadBlock(_page + 1, 0, false);
        return;
    }
    moveTo(_indexInPage + 1);
}

void EntryPager::goPrev()
{
    if (!canPrev())
        return;
    if (_mode == Mode::Block && _indexInPage == 0) {
        // The size of the previous block is not known yet, so -1 stands for its last entry and is
        // resolved in applyBlock().
        loadBlock(_page - 1, -1, false);
        return;
    }
    // An index beyond the entries is first pulled back to their count: 80 with 64 entries leads to
    // 63, the last one.
    moveTo(std::min(_indexInPage, int(_entries.size())) - 1);
}

void EntryPager::settleListPage(int index)
{
    if (_mode != Mode::List || index < 0 || index >= _entries.size() || index == _indexInPage)
        return;
    moveTo(index);
}

void EntryPager::carouselPageChanged(int slot)
{
    // A slot equal to the current one is ignored, so a view that merely follows slot() does not
    // cause another move.
    if (_mode != Mode::Block || slot == _slot || slot < 0 || slot >= slotCount() || _carouselChangeBusy || _loadingPage)
        return;
    _carouselChangeBusy = true;
    const int former = _slot;
    _slot = slot;
    if (slot < former)
        goPrev();
    else
        goNext();
    // A move inside the block is complete here. When goPrev() or goNext() started a request,
    // applyBlock() ends the change instead.
    if (!_loadingPage)
        finishCarouselChange();
}

void EntryPager::finishCarouselChange()
{
    _carouselChangeBusy = false;
    _slot = std::min(_slot, slotCount() - 1);
    // After a failed swipe this brings the carousel back: from slot 1 of 3 to slot 2 and, with the
    // index unmoved, to slot 1 again.
    _slot = reconciledSlot();
    Q_EMIT changed();
}

void EntryPager::loadBlock(int targetPage, int indexHint, bool refresh)
{
    if (_mode != Mode::Block || targetPage < 1)
        return;
    // The timer and the reply share this serial. Whichever comes first removes it from the live
    // set and applies its result; the other finds it gone and does nothing.
    const quint64 serial = ++_blockSerial;
    _liveBlocks.insert(serial);
    _loadingPage = true;
    _pageError.reset();
    Q_EMIT changed();
    QTimer::singleShot(_blockTimeout, this, [this, serial, targetPage, indexHint, refresh] {
        if (!_liveBlocks.remove(serial))
            return;
        applyBlock(targetPage, indexHint, refresh, reelmondeApiRefuse(userFacingNetworkError()));
    });
    QCoro::connect(ReelmondeApi::getLibrary(blockSize, _query, targetPage), this,
                   [this, serial, targetPage, indexHint, refresh](const QVariantMap &result) {
                       if (!_liveBlocks.remove(serial))
                           return;
                       applyBlock(targetPage, indexHint, refresh, result);
                   });
}

void EntryPager::applyBlock(int targetPage, int indexHint, bool refresh, const QVariantMap &result)
{
    // Another request may still be running, so one finished request does not by itself end the
    // loading state.
    _loadingPage = !_liveBlocks.isEmpty();
    if (!ApiResultView(result).ok()) {
        // The member stays where they are; the next move asks again.
        _pageError = ApiResultView(result).errorText();
        if (_carouselChangeBusy)
            finishCarouselChange();
        Q_EMIT changed();
        return;
    }
    const QList<LibraryEntry> block = LibraryEntry::listOf(result.value(u"posts"_s).toList());
    const QVariant totalPages = result.value(u"pagination"_s).toMap().value(u"total_pages"_s);
    // A total of another type, such as text, is ignored and the earlier value stays.
    if (totalPages.typeId() == QMetaType::Int || totalPages.typeId() == QMetaType::LongLong
        || totalPages.typeId() == QMetaType::Double) {
        // NaN and infinity are skipped and the rest is clamped before the cast, since converting a
        // double outside the int range is undefined.
        const double pages = totalPages.toDouble();
        if (std::isfinite(pages))
            _totalPages = int(std::clamp(pages, -1.0, 1.0e6));
    }
    // A refresh reuses the index as it is now, not as it was when the request was sent, so moves
    // made in the meantime are kept.
    int index = _indexInPage;
    if (!refresh) {
        _page = targetPage;
        index = indexHint == -1 ? int(block.size()) - 1 : indexHint;
    }
    _entries = block;
    // An empty block turns the hint -1 into index -1 and then 0; currentEntry() then gives none,
    // as 0 is not below the size.
    _indexInPage = clampedIndex(index, _entries.size());
    if (_carouselChangeBusy)
        _carouselChangeBusy = false;
    _slot = reconciledSlot();
    Q_EMIT changed();
    Q_EMIT currentChanged();
}
