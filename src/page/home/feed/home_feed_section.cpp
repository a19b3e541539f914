#include "page/home/feed/home_feed_section.h"

#include "core/json_read.h"

#include <QJSEngine>
#include <QPointer>

using namespace Qt::StringLiterals;

HomeFeedSection::HomeFeedSection(QObject *parent)
    : QObject(parent)
{
    QJSEngine::setObjectOwnership(&_rows, QJSEngine::CppOwnership);
}

QCoro::Task<> HomeFeedSection::load(Mode mode)
{
    const Gate gate = this->gate();
    if (gate == Gate::Skip)
        co_return;
    const quint64 serial = ++_serial;
    if (gate == Gate::Empty) {
        read({});
        _cards.clear();
        republish();
        lowerBusy();
        co_return;
    }
    QPointer<HomeFeedSection> self(this);
    raiseBusy(mode);
    QCoro::Task<QVariantMap> asking = request();
    const QVariantMap answer = co_await std::move(asking);
    if (!self || serial != _serial)
        co_return;
    if (read(answer))
        republish();
    lowerBusy();
}

void HomeFeedSection::raiseBusy(Mode mode)
{
    if (mode == Mode::Plain || (mode == Mode::Soft && itemCount() > 0))
        setLoading(true);
}

void HomeFeedSection::lowerBusy()
{
    setLoading(false);
}

void HomeFeedSection::setLoading(bool loading)
{
    if (_loading == loading)
        return;
    _loading = loading;
    Q_EMIT busyChanged();
}

int HomeFeedSection::entryIdOf(const QVariant &item)
{
    return looseInt(QJsonValue::fromVariant(item.toMap().value(u"entry_id"_s)));
}

void HomeFeedSection::takeCards(const QVariantMap &answer)
{
    _cards.clear();
    const QVariantMap cards = answer.value(u"entries"_s).toMap();
    for (auto it = cards.cbegin(); it != cards.cend(); ++it) {
        const auto card = it.value().value<LibraryEntry>();
        const int id = card.id > 0 ? card.id : it.key().toInt();
        if (id > 0)
            _cards.insert(id, card);
    }
}

void HomeFeedSection::republish()
{
    _rows.replace(rowsOfItems());
}

std::optional<LibraryEntry> HomeFeedSection::card(int entryId) const
{
    if (const auto it = _cards.constFind(entryId); it != _cards.cend())
        return it.value();
    return std::nullopt;
}

LibraryEntry HomeFeedSection::cardOrBareEntry(int entryId) const
{
    if (std::optional<LibraryEntry> found = card(entryId))
        return *found;
    LibraryEntry bare;
    bare.id = entryId;
    return bare;
}

QList<LibraryEntry> HomeFeedSection::neighbours() const
{
    QList<LibraryEntry> entries;
    for (int index = 0, count = itemCount(); index < count; ++index) {
        if (const int id = entryIdAt(index); id > 0)
            entries.append(cardOrBareEntry(id));
    }
    return entries;
}
