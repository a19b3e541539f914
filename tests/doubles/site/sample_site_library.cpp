/*
 * Makes a repeatable catalogue and answers browse requests over whatever entries the site holds.
 * browse() first settles which list, if any, limits the result, then keeps the entries that pass
 * matches(), sorts them with sortEntries() and cuts out one page. The dates on which entries
 * joined a list serve both to select entries and to order them. Nothing is kept between calls.
 */
#include "doubles/site/sample_site_library.h"

#include "core/library_taxonomy_options.h"
#include "doubles/recorded_request.h"
#include "doubles/scripted_response.h"

#include <QHash>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

using Entry = SampleSite::Entry;

QStringList slugs(const QList<LibraryTaxonomyOption> &table)
{
    QStringList result;
    for (const LibraryTaxonomyOption &option : table)
        result.append(option.slug);
    return result;
}

// A slug filter: the list key ("generos") when set, else the single key ("genero"); any slug matches.
bool matchesSlugs(const RecordedRequest &request, const QString &listKey, const QString &singleKey,
                  const QStringList &held)
{
    // The list key wins over the single key, and a value of nothing but spaces counts as not set.
    QString wanted = request.queryValue(listKey).trimmed();
    if (wanted.isEmpty())
        wanted = request.queryValue(singleKey).trimmed();
    if (wanted.isEmpty())
        return true;
    // Blank parts are skipped, so "a,,b" asks for a or b. A value of commas alone is not empty and
    // names no slug, so it matches nothing.
    for (const QString &slug : wanted.split(u',')) {
        if (!slug.trimmed().isEmpty() && held.contains(slug.trimmed()))
            return true;
    }
    return false;
}

// The filters add up: an entry must pass each one that is set. Numbers that are absent or
// unreadable become 0, which switches their filter off.
bool matches(const RecordedRequest &request, const Entry &entry)
{
    const QString text = request.queryValue(u"texto_busqueda"_s).trimmed();
    if (!text.isEmpty()) {
        // The two people options search the director's name; any other option searches the title
        // and the original title.
        const QString option = request.queryValue(u"opcion_busqueda"_s);
        if (option == u"personas" || option == u"director") {
            if (!entry.director.contains(text, Qt::CaseInsensitive))
                return false;
        } else if (!entry.title.contains(text, Qt::CaseInsensitive)
                   && !entry.originalTitle.contains(text, Qt::CaseInsensitive)) {
            return false;
        }
    }
    if (const int person = request.queryValue(u"persona_id"_s).toInt(); person > 0 && entry.directorId != person)
        return false;
    // An entry can hold several codes, so they are split and compared whole: "fr" finds "ES,FR".
    // The request is taken as a single code.
    if (const QString country = request.queryValue(u"pais"_s).trimmed().toUpper();
        !country.isEmpty() && !entry.country.toUpper().split(u',').contains(country))
        return false;
    if (const QString category = request.queryValue(u"categoria"_s);
        !category.isEmpty() && entry.contentType != category)
        return false;
    // Within one taxonomy any slug is enough, but all three taxonomies must agree.
    if (!matchesSlugs(request, u"estilos"_s, u"estilo"_s, entry.styles)
        || !matchesSlugs(request, u"generos"_s, u"genero"_s, entry.genres)
        || !matchesSlugs(request, u"subgeneros"_s, u"subgenero"_s, entry.subgenres))
        return false;
    // Both year limits are inclusive. An entry with year 0 fails a lower limit but passes an upper
    // one.
    if (const int low = request.queryValue(u"year_min"_s).toInt(); low > 0 && entry.year < low)
        return false;
    if (const int high = request.queryValue(u"year_max"_s).toInt(); high > 0 && entry.year > high)
        return false;
    return true;
}

// Sorts the browse result in place; `addedAt` holds when each entry joined the browsed list.
void sortEntries(QList<Entry> &result, const QString &orderby, const QHash<int, QString> &addedAt)
{
    // The descending sorts swap the arguments instead of reversing the list, so with a stable sort
    // equal entries keep the site's order both ways.
    const auto byTitle
        = [](const Entry &a, const Entry &b) { return a.title.compare(b.title, Qt::CaseInsensitive) < 0; };
    // Unrated entries count as 0, so they come first ascending and last descending.
    const auto byRating = [](const Entry &a, const Entry &b) { return a.rating.value_or(0) < b.rating.value_or(0); };
    // Compares the dates as text. Outside list mode the hash is empty, all entries are equal and
    // the order stays as it was.
    const auto byAdded
        = [&addedAt](const Entry &a, const Entry &b) { return addedAt.value(a.id) < addedAt.value(b.id); };
    // The site's own order is taken as newest first, so oldest first is a plain reversal. An
    // unknown or absent sort leaves that order alone.
    if (orderby == u"date_asc")
        std::reverse(result.begin(), result.end());
    else if (orderby == u"title")
        std::stable_sort(result.begin(), result.end(), byTitle);
    else if (orderby == u"title_desc")
        std::stable_sort(result.begin(), result.end(),
                         [&byTitle](const Entry &a, const Entry &b) { return byTitle(b, a); });
    else if (orderby == u"rating_average_asc")
        std::stable_sort(result.begin(), result.end(), byRating);
    else if (orderby == u"rating_average_desc")
        std::stable_sort(result.begin(), result.end(),
                         [&byRating](const Entry &a, const Entry &b) { return byRating(b, a); });
    else if (orderby == u"rating_total")
        std::stable_sort(result.begin(), result.end(),
                         [](const Entry &a, const Entry &b) { return a.ratingTotal > b.ratingTotal; });
    else if (orderby == u"list_added_asc")
        std::stable_sort(result.begin(), result.end(), byAdded);
    else if (orderby == u"list_added_desc")
        std::stable_sort(result.begin(), result.end(),
                         [&byAdded](const Entry &a, const Entry &b) { return byAdded(b, a); });
}

} // namespace

// Each field steps through its table by a multiple of the index, with no random source, so a test
// can rely on the values.
QList<SampleSite::Entry> SampleSiteLibrary::generate(int count, int firstId)
{
    // The last value holds two codes, so that filtering by country meets an entry with more than
    // one.
    static const std::array<QStringView, 8> countries {u"ES", u"FR", u"US", u"IT", u"JP", u"DE", u"GB", u"ES,FR"};
    static const std::array<QStringView, 12> directors {
        u"Agnès Varda",  u"Víctor Erice",    u"Akira Kurosawa", u"Federico Fellini", u"Ida Lupino", u"Chantal Akerman",
        u"Jacques Tati", u"Lucrecia Martel", u"Yasujirō Ozu",   u"Billy Wilder",     u"Pilar Miró", u"Fritz Lang"};
    // The tables must not be empty, since their sizes are used as divisors below.
    const QStringList categories = slugs(libraryCategoryOptions());
    const QStringList styles = slugs(libraryStyleOptions());
    const QStringList genres = slugs(libraryGenreOptions());
    const QStringList subgenres = slugs(librarySubgenreOptions());
    QList<Entry> result;
    result.reserve(count);
    for (int i = 0; i < count; ++i) {
        Entry entry;
        entry.id = firstId + i;
        entry.title = u"Sample entry %1"_s.arg(int(i + 1), 3, 10, QChar(u'0'));
        entry.contentType = categories.at(i % categories.size());
        // Years run from 1920 to 2025, and 106 entries in a row get different ones: index 3 gives
        // 111 % 106 = 5, so 1925.
        entry.year = 1920 + (i * 37) % 106;
        entry.country = countries.at(std::size_t(i) % countries.size()).toString();
        entry.styles = {styles.at(i % styles.size())};
        entry.genres = {genres.at(i % genres.size()), genres.at((i * 7 + 3) % genres.size())};
        entry.subgenres = {subgenres.at((i * 13) % subgenres.size())};
        // Steps of 5 over 12 names reach all of them in 12 entries. Index 1 takes place 5 and so
        // id 505; the id follows the place, so a name and its id agree.
        const std::size_t director = std::size_t(i * 5) % directors.size();
        entry.director = directors.at(director).toString();
        entry.directorId = 500 + int(director);
        // Indexes 0, 9, 18 and so on stay unrated. The others lie between 1.0 and 10.0: index 1
        // gives 1.0 + 29 / 10 = 3.9.
        if (i % 9 != 0)
            entry.rating = 1.0 + (i * 29 % 91) / 10.0;
        entry.ratingTotal = (i * 17) % 230;
        result.append(entry);
    }
    return result;
}

ScriptedResponse SampleSiteLibrary::browse(const RecordedRequest &request, const SampleSite &site, int viewerId)
{
    QHash<int, QString> addedAt;
    const QString listKey = request.queryValue(u"list_key"_s).trimmed();
    if (!listKey.isEmpty()) {
        const int owner = request.queryValue(u"list_owner_id"_s).toInt();
        // Without a list provider the list is empty, so nothing matches. An absent owner means the
        // viewer's own list.
        const QList<SampleSite::ListedEntry> listed = site.listEntries
            ? site.listEntries(listKey, owner > 0 ? owner : viewerId)
            : QList<SampleSite::ListedEntry>();
        for (const SampleSite::ListedEntry &item : listed)
            addedAt.insert(item.entryId, item.addedAt);
    }
    QList<Entry> result;
    for (const Entry &entry : site.entries) {
        if ((listKey.isEmpty() || addedAt.contains(entry.id)) && matches(request, entry))
            result.append(entry);
    }
    sortEntries(result, request.queryValue(u"orderby"_s), addedAt);

    const int page = qMax(1, request.queryValue(u"page"_s).toInt());
    // An absent size becomes 0 and is raised to 1, so callers must send "per_page" to get more
    // than one entry.
    const int perPage = qBound(1, request.queryValue(u"per_page"_s).toInt(), 100);
    QVariantList posts;
    // Page 3 at 20 per page starts at index 40; a page past the end gives no posts but keeps the
    // true totals.
    for (qsizetype i = qsizetype(page - 1) * perPage; i < result.size() && posts.size() < perPage; ++i)
        posts.append(QVariant::fromValue(site.entryJson(result.at(i))));
    // Rounds up: 41 results at 20 give 60 / 20 = 3 pages, and no results still give one.
    const int totalPages = qMax(1, int((result.size() + perPage - 1) / perPage));
    return SampleSite::ok(
        {{u"posts"_s, posts},
         {u"pagination"_s,
          QVariant::fromValue(OrderedJsonObject {
              {u"page"_s, page}, {u"total_pages"_s, totalPages}, {u"total"_s, int(result.size())}})}});
}
