/*
 * Lists countries with localised names and flags, favourites first, narrowed by a search text. A
 * new language, favourites list or filter leads to rebuild(), which reads ICU's country codes,
 * sorts the named ones, then fills the visible rows from them. The favourites form the first
 * _favouriteCount rows, which data() relies on to tell them apart.
 */
#include "widget/kit/field/country_list_model.h"

#include "utils/country_texts.h"

#include <QCollator>
#include <QLocale>
#include <unicode/locid.h>
#include <unicode/unistr.h>

using namespace Qt::StringLiterals;

namespace {

QString fromIcu(const icu::UnicodeString &s)
{
    // Both strings hold UTF-16, so the units are copied as they are; the length is passed because
    // ICU's buffer need not end in a null.
    return QString(reinterpret_cast<const QChar *>(s.getBuffer()), s.length());
}

} // namespace

CountryListModel::CountryListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    rebuild();
}

QString CountryListModel::countryName(const QString &code, const QString &language)
{
    const icu::Locale display(language.toLatin1().constData());
    // A locale with a region and no language; the other locale picks the language of the name, so
    // `de` shown in `fr` gives "Allemagne".
    const icu::Locale country("", code.toUpper().toLatin1().constData());
    icu::UnicodeString name;
    country.getDisplayCountry(display, name);
    return fromIcu(name);
}

QString CountryListModel::flagEmoji(const QString &code)
{
    return countryFlagEmoji(code);
}

void CountryListModel::setLanguage(const QString &language)
{
    if (_language == language)
        return;
    _language = language;
    // Emitted before the rows change: a handler reading the model here still sees the old ones.
    Q_EMIT languageChanged();
    rebuild();
}

void CountryListModel::setFavourites(const QStringList &codes)
{
    if (_favourites == codes)
        return;
    _favourites = codes;
    Q_EMIT favouritesChanged();
    rebuild();
}

void CountryListModel::setFilter(const QString &filter)
{
    if (_filter == filter)
        return;
    _filter = filter;
    Q_EMIT filterChanged();
    rebuild();
}

void CountryListModel::rebuild()
{
    beginResetModel();
    _all.clear();
    for (const char *const *c = icu::Locale::getISOCountries(); *c; ++c) {
        const QString code = QString::fromLatin1(*c);
        const QString name = countryName(code, _language);
        // ICU answers the code itself for regions it cannot name.
        if (name.isEmpty() || name == code)
            continue;
        _all.append({code, name, flagEmoji(code)});
    }
    // Orders by the language's own rules, not by code units: in German "Österreich" sorts among
    // the O names instead of after Z.
    QCollator collator {QLocale(_language)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(_all.begin(), _all.end(),
              [&collator](const Country &a, const Country &b) { return collator.compare(a.name, b.name) < 0; });

    _shown.clear();
    _favouriteCount = 0;
    const QString needle = _filter.trimmed();
    const auto matches = [&needle](const Country &c) {
        // Names match anywhere, codes only in full: `de` finds Germany by its code and, in
        // English, Sweden by its name.
        return needle.isEmpty() || c.name.contains(needle, Qt::CaseInsensitive)
            || c.code.compare(needle, Qt::CaseInsensitive) == 0;
    };
    for (const QString &fav : std::as_const(_favourites)) {
        const auto it = std::find_if(_all.cbegin(), _all.cend(), [&fav](const Country &c) {
            return c.code.compare(fav, Qt::CaseInsensitive) == 0;
        });
        // Favourites obey the filter too and keep their given order. An unknown code is skipped,
        // and one listed twice, as `DE` and `de`, gives one row.
        if (it != _all.cend() && matches(*it)
            && std::none_of(_shown.cbegin(), _shown.cend(), [&it](const Country &c) { return c.code == it->code; })) {
            _shown.append(*it);
            ++_favouriteCount;
        }
    }
    for (const Country &c : std::as_const(_all)) {
        // Checks just the leading favourites, since the rows behind them grow during this loop.
        const bool isFav = std::any_of(_shown.cbegin(), _shown.cbegin() + _favouriteCount,
                                       [&c](const Country &f) { return f.code == c.code; });
        if (!isFav && matches(c))
            _shown.append(c);
    }
    endResetModel();
}

int CountryListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a row has no children.
    return parent.isValid() ? 0 : int(_shown.size());
}

QVariant CountryListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Country &c = _shown.at(index.row());
    switch (role) {
    case CodeRole:
        return c.code;
    case NameRole:
    case Qt::DisplayRole:
        return c.name;
    case FlagRole:
        return c.flag;
    case FavouriteRole:
        return index.row() < _favouriteCount;
    default:
        return {};
    }
}

QHash<int, QByteArray> CountryListModel::roleNames() const
{
    return {{CodeRole, "code"}, {NameRole, "name"}, {FlagRole, "flag"}, {FavouriteRole, "favourite"}};
}

QVariantMap CountryListModel::get(int row) const
{
    // A row outside the list, such as -1, gives an empty map.
    if (row < 0 || row >= _shown.size())
        return {};
    const Country &c = _shown.at(row);
    return {{u"code"_s, c.code}, {u"name"_s, c.name}, {u"flag"_s, c.flag}};
}
