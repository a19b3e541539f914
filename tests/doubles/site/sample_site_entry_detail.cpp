#include "doubles/site/sample_site_entry_detail.h"

#include "doubles/recorded_request.h"
#include "doubles/scripted_response.h"
#include "doubles/site/sample_site_generated_pictures.h"
#include "doubles/site_double.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The texts of a fixed entry's detail beyond its card.
struct FixedDetail
{
    int id = 0;
    QString originalTitle;
    QStringList alternativeTitles;
    int durationMinutes = 0;
    // A JSON number or text, as the site stores what its editors typed.
    QVariant recommendedAge;
    QString synopsisHtml;
    QString tagline;
    QStringList categories;
    QStringList tags;
    QStringList genres;
    QStringList subgenres;
    QStringList producers;
    QStringList countries;
    QString tmdbId;
    QString imdbId;
    int vintoriumId = 0;
    QVariant downloadUsers;
    QVariant onlineUsers;
    QStringList directors;
    QStringList cast;
    QString poster;
    QString backdrop;
};

const QList<FixedDetail> &fixedDetails()
{
    static const QList<FixedDetail> details {
        {101,
         u"El espíritu de la colmena"_s,
         {u"The Spirit of the Beehive (en-US)"_s, u"L'Esprit de la ruche (FR)"_s,
          u"El espíritu de la colmena (es-ES)"_s, u"Der Geist des Bienenstocks (DE)"_s},
         97,
         7,
         u"<p>In 1940, in a remote Castilian village, eight-year-old Ana sees <em>Frankenstein</em> at a "
         "travelling cinema and becomes convinced that the creature's spirit lives on.</p>\n<p>Her sister "
         "Isabel tells her it hides in an abandoned sheepfold, and Ana sets out to find it while her parents "
         "drift through a silent house still marked by the war.</p>"_s,
         u"A child's search for a gentle monster"_s,
         {u"Película"_s},
         {u"Clásico"_s},
         {u"Drama"_s},
         {u"Drama rural"_s},
         {u"Elías Querejeta P.C."_s},
         {u"ES"_s},
         u"4495"_s,
         u"tt0070040"_s,
         3101,
         12,
         u"30"_s,
         {u"Víctor Erice"_s},
         {u"Ana Torrent"_s, u"Isabel Tellería"_s, u"Fernando Fernán Gómez"_s},
         u"colmena-poster.png"_s,
         u"/colmena-backdrop.png"_s},
        {102,
         u"Cléo de 5 à 7"_s,
         {u"Cleo from 5 to 7 (en-US)"_s, u"Cléo de 5 à 7 (FR)"_s, u"Cleo de 5 a 7 (es-MX)"_s},
         90,
         u"nr"_s,
         u"<p>Paris, 21 June 1961: a young singer waits two hours for the results of a medical test &amp; "
         "wanders the city&#8217;s streets, cafés and parks.</p>"_s,
         u"Two hours in the life of a woman"_s,
         {u"Película"_s},
         {u"Nouvelle vague"_s},
         {u"Drama"_s},
         {},
         {u"Ciné Tamaris"_s, u"Rome Paris Films"_s},
         {u"FR"_s, u"IT"_s},
         u"499"_s,
         u"tt0055852"_s,
         0,
         0,
         0,
         {u"Agnès Varda"_s},
         {u"Corinne Marchand"_s, u"Antoine Bourseiller"_s},
         u"cleo-poster.png"_s,
         u"/cleo-backdrop.png"_s},
        {103,
         u"Twin Peaks"_s,
         {},
         47,
         u"16"_s,
         u"<p>The body of Laura Palmer, wrapped in plastic, washes up on a riverbank in a small logging town. "
         "FBI Special Agent Dale Cooper arrives to investigate and finds that everyone has a secret.</p>"_s,
         u"She's dead. Wrapped in plastic."_s,
         {u"Serie"_s},
         {u"Culto"_s},
         {u"Misterio"_s, u"Drama"_s},
         {u"Thriller psicológico"_s},
         {u"Lynch/Frost Productions"_s},
         {u"US"_s},
         u"tv/1920"_s,
         u"tt0098936"_s,
         3103,
         4,
         9,
         {u"David Lynch"_s, u"Mark Frost"_s},
         {u"Kyle MacLachlan"_s, u"Sheryl Lee"_s},
         u"twinpeaks-poster.png"_s,
         u"twinpeaks-backdrop.png"_s},
        {104,
         u"La jetée"_s,
         {u"The Jetty"_s},
         28,
         0,
         u"<p>In the aftermath of a Third World War, a prisoner is sent through time, guided by the memory of "
         "a woman's face seen on the jetty at Orly.</p>"_s,
         QString(),
         {u"Cortometraje"_s},
         {u"Ciencia ficción"_s},
         {u"Ciencia ficción"_s},
         {},
         {u"Argos Films"_s},
         {u"FR"_s},
         u"662"_s,
         u"tt0056119"_s,
         0,
         0,
         0,
         {u"Chris Marker"_s},
         {u"Hélène Chatelain"_s},
         u"jetee-poster.png"_s,
         SampleSiteEntryDetail::failingPicture.toString()},
    };
    return details;
}

const FixedDetail *fixedDetail(int id)
{
    for (const FixedDetail &detail : fixedDetails()) {
        if (detail.id == id)
            return &detail;
    }
    return nullptr;
}

QString slugOf(const QString &name)
{
    QString slug;
    for (const QChar c : name.normalized(QString::NormalizationForm_D).toLower()) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            slug.append(c);
        else if (c.isSpace() || c == u'/' || c == u'.')
            slug.append(u'-');
    }
    return slug;
}

QVariantList terms(const QStringList &names)
{
    QVariantList list;
    for (const QString &name : names)
        list.append(SampleSite::object({{u"name"_s, name}, {u"slug"_s, slugOf(name)}}));
    return list;
}

// Countries as the site lists them: the name in the site's language, the slug and the two-letter key.
QVariantList countryTerms(const QStringList &codes)
{
    static const QHash<QString, QString> names {
        {u"ES"_s, u"España"_s}, {u"FR"_s, u"Francia"_s}, {u"IT"_s, u"Italia"_s}, {u"US"_s, u"Estados Unidos"_s}};
    QVariantList list;
    for (const QString &code : codes) {
        if (code.isEmpty())
            continue;
        list.append(
            SampleSite::object({{u"name"_s, names.value(code, code)}, {u"slug"_s, code.toLower()}, {u"key"_s, code}}));
    }
    return list;
}

QVariantList people(const QStringList &names, const QString &job)
{
    QVariantList list;
    for (const QString &name : names)
        list.append(SampleSite::object({{u"name"_s, name}, {u"job"_s, job}}));
    return list;
}

// A picture of the sample site: a gradient in the file's colours with soft light shapes, at the size
// segment's width (posters 2:3, backdrops 16:9).
struct PictureStyle
{
    QStringView file;
    QRgb top;
    QRgb bottom;
    bool backdrop;
};

constexpr std::array<PictureStyle, 15> pictureStyles {{
    {u"colmena-poster.png", 0xFFE0A943, 0xFF5A2E0C, false},
    {u"colmena-backdrop.png", 0xFFC98A2B, 0xFF3B1F0A, true},
    {u"cleo-poster.png", 0xFFEDEDED, 0xFF2B2B2B, false},
    {u"cleo-backdrop.png", 0xFF9DA3A8, 0xFF1C1F22, true},
    {u"twinpeaks-poster.png", 0xFF8E1B1B, 0xFF160606, false},
    {u"twinpeaks-backdrop.png", 0xFF2F4F3A, 0xFF0B1510, true},
    {u"jetee-poster.png", 0xFF6E7B87, 0xFF101418, false},
    // El espíritu de la colmena's other posters, backdrop and logo, two portraits and the video thumbnails.
    {u"colmena-poster-en.png", 0xFFD9C27A, 0xFF3A2A10, false},
    {u"colmena-poster-fr.png", 0xFFB5643A, 0xFF2A1208, false},
    {u"colmena-poster-plain.png", 0xFF9C8A6A, 0xFF221A10, false},
    {u"colmena-backdrop-2.png", 0xFF7A5A2A, 0xFF1E140A, true},
    {u"colmena-logo.png", 0xFF4A3A20, 0xFF120C06, true},
    {u"erice.png", 0xFF8A8F96, 0xFF25282C, false},
    {u"torrent.png", 0xFFC7A27C, 0xFF3A2616, false},
    {u"video-thumbnail.png", 0xFF5C6B73, 0xFF14191C, true},
}};

// The tab panes' data of El espíritu de la colmena, as the site sends it: key roles and "all" with a repeated
// credit, excluded jobs, a director in lower case and people without a TMDB id; videos of several types and
// languages, one with a "url" beside its key, one with neither, one on another service; posters in three
// languages and none, one file path without its slash, two backdrops and a logo. "@" stands for the picture
// folder of the double and "%" for its origin.
constexpr char colmenaTabs[] = R"json({
  "people": {
    "groups": {
      "directing": [{"name": "Víctor Erice", "job": "Director", "person_id": 501, "tmdb_person_id": 19972,
                     "profile_url": "@w185/erice.png"}],
      "writing": [{"name": "Ángel Fernández Santos", "job": "Screenplay", "person_id": "612", "tmdb_person_id": "19973"},
                  {"name": "Víctor Erice", "job": "Screenplay", "person_id": 501, "tmdb_person_id": 19972,
                   "profile_url": "@w185/erice.png"}],
      "music": [{"name": "Luis de Pablo", "job": "Original Music Composer", "person_id": 613}],
      "photography": [{"name": "Luis Cuadrado", "job": "Director of Photography", "person_id": 614}],
      "cast": [{"name": "Ana Torrent", "character": "Ana", "person_id": 615, "profile_url": "@w185/torrent.png"},
               {"name": "Isabel Tellería", "character": "Isabel", "person_id": 616},
               {"name": "Fernando Fernán Gómez", "character": "Fernando", "person_id": 617},
               {"name": "Teresa Gimpera", "character": "Teresa", "person_id": 618},
               {"name": "  ", "character": "Extra"}]
    },
    "all": [
      {"name": "Víctor Erice", "job": "Director", "department": "Directing", "credit_type": "crew", "person_id": 501, "tmdb_person_id": 19972},
      {"name": "Ana Torrent", "job": "Actor", "credit_type": "Cast", "person_id": 615},
      {"name": "Isabel Tellería", "credit_type": "cast", "person_id": 616},
      {"name": "Ángel Fernández Santos", "job": "Screenplay", "department": "Writing", "person_id": 612},
      {"name": "Jaime Chávarri", "job": "director", "department": "Directing", "person_id": 620},
      {"name": "Pablo G. del Amo", "job": "Editor", "department": "Editing", "person_id": 619},
      {"name": "pablo g. del amo", "job": "Editor", "department": "Editing"},
      {"name": "Pablo G. del Amo", "job": "Assembly Editor", "department": "Editing", "person_id": 619},
      {"name": "Adolfo Cofiño", "job": "Set Decoration", "department": "Art", "tmdb_person_id": 30001},
      {"name": "A. Cofiño", "job": "Set Decoration", "department": "Art", "tmdb_person_id": "30001"},
      {"name": "Elías Querejeta", "job": "Producer", "department": "Production", "person_id": 621},
      {"name": "Teresa Gimpera", "job": "Sound", "department": "Sound", "person_id": 618},
      "a credit that is no record"
    ]
  },
  "videos": {
    "items": [],
    "all": [
      {"name": "Tráiler", "site": "YouTube", "video_key": "colmena-es", "video_type": "Trailer", "iso_639_1": "es", "iso_3166_1": "ES", "official": true},
      {"name": "Trailer (restored)", "site": "YouTube", "video_key": "colmena-en", "url": "%/watch?v=colmena-en&t=12", "video_type": "Trailer", "iso_639_1": "en", "iso_3166_1": "US"},
      {"name": "Trailer italiano", "site": "YouTube", "video_key": "colmena-it", "video_type": "Trailer", "iso_639_1": "it"},
      {"name": "Teaser", "site": "Vimeo", "video_key": "76979871", "video_type": "Teaser", "iso_639_1": "es", "official": 1},
      {"name": "Making of", "site": "YouTube", "video_key": "colmena-bts", "video_type": "Behind the Scenes", "iso_639_1": "es"},
      {"name": "Archive reel", "video_type": "Clip"},
      {"name": "Festival interview", "site": "Dailymotion", "video_key": "x7tgad0", "video_type": "Interview", "iso_639_1": "fr"}
    ],
    "trailers": [{"name": "Tráiler", "site": "YouTube", "video_key": "colmena-es", "video_type": "Trailer"}]
  },
  "media": {
    "posters": [{"tmdb_file_path": "/colmena-poster.png", "iso_639_1": "es", "sort_order": 0},
                {"tmdb_file_path": "/colmena-poster-en.png", "iso_639_1": "en", "sort_order": "1"},
                {"tmdb_file_path": "colmena-poster-fr.png", "iso_639_1": "fr", "sort_order": 0},
                {"tmdb_file_path": "/colmena-poster-plain.png"}],
    "backdrops": [{"tmdb_file_path": "/colmena-backdrop.png"}, {"image_url": "@w780/colmena-backdrop-2.png"}],
    "logos": [{"tmdb_file_path": "/colmena-logo.png"}]
  }
})json";

QVariantMap colmenaTabsJson(const QString &pictures, const QString &origin)
{
    QString text = QString::fromUtf8(colmenaTabs);
    text.replace(u'@', pictures).replace(u'%', origin);
    return QJsonDocument::fromJson(text.toUtf8()).object().toVariantMap();
}

} // namespace

QString SampleSiteEntryDetail::posterFile(int entryId)
{
    const FixedDetail *fixed = fixedDetail(entryId);
    return fixed ? fixed->poster : SampleSiteGeneratedPictures::posterFile(entryId);
}

OrderedJsonObject SampleSiteEntryDetail::detailJson(const SampleSite &site, const SampleSite::Entry &entry,
                                                    const SampleSite::EntryActivity &activity, const QUrl &origin)
{
    OrderedJsonObject json = site.entryJson(entry);
    const FixedDetail *fixed = fixedDetail(entry.id);
    const QString pictures = origin.toString(QUrl::RemovePath | QUrl::StripTrailingSlash) + u"/t/p/"_s;

    json.insert(u"title_original"_s, fixed ? fixed->originalTitle : entry.title);
    // Text lines, each ending in its language or country tag.
    QVariantList alternatives;
    for (const QString &title : fixed ? fixed->alternativeTitles : QStringList())
        alternatives.append(title);
    json.insert(u"titles"_s, SampleSite::object({{u"alternatives"_s, alternatives}}));

    // The community's ratings when members rated the entry, else the catalogue's own figures.
    if (activity.ratingCount > 0) {
        json.insert(u"rating_average"_s, activity.ratingSum / activity.ratingCount);
        json.insert(u"rating_total"_s, activity.ratingCount);
    } else {
        json.insert(u"rating_average"_s, entry.rating ? QVariant(*entry.rating) : QVariant::fromValue(nullptr));
        json.insert(u"rating_total"_s, entry.ratingTotal);
    }
    json.insert(u"my_rating"_s, activity.myRating ? QVariant(*activity.myRating) : QVariant::fromValue(nullptr));

    OrderedJsonObject technical {{u"year"_s, QString::number(entry.year)},
                                 {u"duration_minutes"_s, fixed ? fixed->durationMinutes : 95}};
    if (fixed)
        technical.insert(u"recommended_age"_s, fixed->recommendedAge);
    json.insert(u"technical"_s, SampleSite::object(technical));

    json.insert(
        u"taxonomies"_s,
        SampleSite::object({{u"category"_s, terms(fixed ? fixed->categories : QStringList {entry.contentType})},
                            {u"post_tag"_s, terms(fixed ? fixed->tags : entry.styles)},
                            {u"genero"_s, terms(fixed ? fixed->genres : entry.genres)},
                            {u"subgenero"_s, terms(fixed ? fixed->subgenres : entry.subgenres)},
                            {u"productoras"_s, terms(fixed ? fixed->producers : QStringList())},
                            {u"paises"_s, countryTerms(fixed ? fixed->countries : QStringList {entry.country})}}));
    json.insert(u"content_localized"_s, fixed ? fixed->synopsisHtml : QString());
    json.insert(u"tagline_localized"_s, fixed ? fixed->tagline : QString());

    OrderedJsonObject ids;
    if (fixed) {
        ids.insert(u"vintorium_id"_s, fixed->vintoriumId);
        ids.insert(u"tmdb_id"_s, fixed->tmdbId);
        ids.insert(u"imdb_id"_s, fixed->imdbId);
    }
    json.insert(u"ids"_s, SampleSite::object(ids));
    json.insert(u"content_redeem_counts"_s,
                SampleSite::object({{u"download_users"_s, fixed ? fixed->downloadUsers : QVariant(0)},
                                    {u"online_users"_s, fixed ? fixed->onlineUsers : QVariant(0)}}));
    json.insert(u"list_stats"_s,
                SampleSite::object({{u"likes"_s, activity.likes},
                                    {u"favorites"_s, activity.favorites},
                                    {u"watchlist"_s, activity.watchlist},
                                    {u"watched"_s, activity.watched},
                                    {u"reviews"_s, activity.reviews},
                                    {u"viewer_has_review"_s, activity.viewerHasReview}}));

    const QVariantList directing = people(fixed ? fixed->directors : QStringList {entry.director}, u"Director"_s);
    const QVariantList cast = people(fixed ? fixed->cast : QStringList(), u"Actor"_s);
    json.insert(u"people"_s,
                SampleSite::object({{u"groups"_s,
                                     SampleSite::object({{u"directing"_s, directing},
                                                         {u"cast"_s, cast},
                                                         {u"writing"_s, QVariantList()},
                                                         {u"music"_s, QVariantList()},
                                                         {u"photography"_s, QVariantList()}})},
                                    {u"all"_s, directing + cast}}));

    QVariantList posters;
    QVariantList backdrops;
    const auto poster = [&posters](const QString &file) {
        posters.append(SampleSite::object(
            {{u"tmdb_file_path"_s, QString(u'/' + file)}, {u"iso_639_1"_s, u"es"_s}, {u"sort_order"_s, 0}}));
    };
    if (fixed) {
        poster(fixed->poster);
        if (!fixed->backdrop.isEmpty())
            backdrops.append(SampleSite::object({{u"tmdb_file_path"_s, fixed->backdrop}}));
    } else {
        // A poster of its own stands alone; the others get the generated pair.
        if (entry.thumbnailUrl.isEmpty())
            poster(SampleSiteGeneratedPictures::posterFile(entry.id));
        backdrops.append(SampleSite::object(
            {{u"tmdb_file_path"_s, QString(u'/' + SampleSiteGeneratedPictures::backdropFile(entry.id))}}));
    }
    json.insert(
        u"media"_s,
        SampleSite::object({{u"posters"_s, posters}, {u"backdrops"_s, backdrops}, {u"logos"_s, QVariantList()}}));
    json.insert(u"videos"_s,
                SampleSite::object(
                    {{u"items"_s, QVariantList()}, {u"all"_s, QVariantList()}, {u"trailers"_s, QVariantList()}}));
    if (entry.id == 101) {
        const QVariantMap tabs
            = colmenaTabsJson(pictures, origin.toString(QUrl::RemovePath | QUrl::StripTrailingSlash));
        for (auto it = tabs.cbegin(); it != tabs.cend(); ++it)
            json.insert(it.key(), it.value());
    }
    return json;
}

void SampleSiteEntryDetail::installPictures(SiteDouble &site)
{
    auto generated = std::make_shared<SampleSiteGeneratedPictures>();
    site.routePattern("GET", u"/t/p/{}/{}"_s, [generated](const RecordedRequest &request) {
        const QStringList segments = request.path.split(u'/');
        if (const QByteArray png = picture(segments.value(4), segments.value(3)); !png.isEmpty())
            return ScriptedResponse::raw(200, png, "image/png");
        if (const QByteArray jpeg = generated->picture(segments.value(4), segments.value(3)); !jpeg.isEmpty())
            return ScriptedResponse::raw(200, jpeg, "image/jpeg");
        return ScriptedResponse::raw(404, "Not Found", "text/plain");
    });
    // The video services' thumbnails: YouTube's "/vi/{key}/hqdefault.jpg" and Vimeo's "/{key}.jpg"; any other
    // path of one segment has no route.
    site.routePattern("GET", u"/vi/{}/hqdefault.jpg"_s, [](const RecordedRequest &) {
        return ScriptedResponse::raw(200, picture(u"video-thumbnail.png"_s, u"w480"_s), "image/png");
    });
    site.routePattern("GET", u"/{}"_s, [](const RecordedRequest &request) {
        if (!request.path.endsWith(u".jpg"))
            return ScriptedResponse::error(404, "rest_no_route",
                                           "No route was found matching the URL and request method");
        return ScriptedResponse::raw(200, picture(u"video-thumbnail.png"_s, u"w480"_s), "image/png");
    });
}

QByteArray SampleSiteEntryDetail::picture(const QString &file, const QString &size)
{
    const PictureStyle *style = nullptr;
    for (const PictureStyle &candidate : pictureStyles) {
        if (candidate.file == file)
            style = &candidate;
    }
    bool validWidth = false;
    const int width = size.startsWith(u'w') ? size.mid(1).toInt(&validWidth) : 0;
    if (!style || !validWidth || width < 16 || width > 1280)
        return {};
    const int height = style->backdrop ? width * 9 / 16 : width * 3 / 2;

    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, style->backdrop ? width : 0, height);
    gradient.setColorAt(0, QColor::fromRgb(style->top));
    gradient.setColorAt(1, QColor::fromRgb(style->bottom));
    painter.fillRect(image.rect(), gradient);
    // A low sun over two ranges of hills, in the picture's own colours.
    const QPointF sun(width * 0.66, height * (style->backdrop ? 0.42 : 0.36));
    QRadialGradient glow(sun, std::max(width, height) * 0.5);
    glow.setColorAt(0, QColor(255, 255, 255, 110));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(image.rect(), glow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 250, 235, 200));
    painter.drawEllipse(sun, width * 0.09, width * 0.09);
    const QColor far = QColor::fromRgb(style->bottom).lighter(135);
    const QColor near = QColor::fromRgb(style->bottom).darker(140);
    for (const auto &[shade, base, rise] : {std::tuple {far, 0.70, 0.12}, std::tuple {near, 0.82, 0.10}}) {
        QPainterPath hills(QPointF(0, height));
        hills.lineTo(0, height * base);
        hills.cubicTo(width * 0.3, height * (base - rise), width * 0.55, height * (base + rise * 0.6), width,
                      height * (base - rise * 0.4));
        hills.lineTo(width, height);
        hills.closeSubpath();
        painter.setBrush(shade);
        painter.drawPath(hills);
    }
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
