/*
 * Turns an entry's loosely typed detail, with the card's values as fallbacks, into the typed
 * values a banner binds to. A setter stores its input, emits inputsChanged and queues a recompute;
 * changes made before that runs share the one pass. recompute derives every value afresh from the
 * stored inputs and announces them with a single valuesChanged. The constructor and
 * componentComplete call it directly, and between classBegin and componentComplete the setters
 * queue nothing.
 */
#include "page/entry/hero/library_entry_hero_banner_model.h"

#include "core/app_state.h"
#include "core/json_read.h"
#include "core/text_helpers.h"
#include "page/entry/library_entry_qml_values.h"
#include "utils/library_entry_age_badge.h"
#include "utils/library_entry_image_urls.h"

#include <QJSValue>
#include <QJsonValue>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QJsonObject objectOrEmpty(const QJsonObject &object, QStringView key)
{
    return objectIfObject(object, key).value_or(QJsonObject());
}

double finiteOrNaN(std::optional<double> value)
{
    // NaN stands for "no value" because the properties are plain doubles; an infinite number is
    // treated the same way.
    return value && std::isfinite(*value) ? *value : std::numeric_limits<double>::quiet_NaN();
}

QUrl imageOrigin()
{
    // Without an application state the default configuration supplies the origin, so the model
    // also works on its own.
    const AppState *state = AppState::current();
    return state ? state->config().imageOrigin : AppConfig::defaults().imageOrigin;
}

} // namespace

LibraryEntryHeroBannerModel::LibraryEntryHeroBannerModel(QObject *parent)
    : QObject(parent)
    , _ownPosterUrls(new LibraryEntryPosterUrlStore(this))
{
    if (AppState *state = AppState::current())
        connect(state, &AppState::authTokenChanged, this, &LibraryEntryHeroBannerModel::signedInChanged);
    recompute();
}

void LibraryEntryHeroBannerModel::setDetail(const QVariant &detail)
{
    _detail = detail;
    // Parsed at once rather than in recompute, so detailEmpty already answers for the new detail
    // while the derived values still wait for the queued pass.
    _object = detailObject(detail);
    Q_EMIT inputsChanged();
    scheduleRecompute();
}

void LibraryEntryHeroBannerModel::setLibraryEntryId(int id)
{
    if (_libraryEntryId == id)
        return;
    _libraryEntryId = id;
    Q_EMIT inputsChanged();
    scheduleRecompute();
}

void LibraryEntryHeroBannerModel::setCardThumbnailUrl(const QString &url)
{
    if (_cardThumbnailUrl == url)
        return;
    _cardThumbnailUrl = url;
    Q_EMIT inputsChanged();
    scheduleRecompute();
}

void LibraryEntryHeroBannerModel::setCardAverage(double average)
{
    // NaN never equals itself; without the second test, setting an unknown average again would
    // signal a change and queue a pass each time.
    if (_cardAverage == average || (std::isnan(_cardAverage) && std::isnan(average)))
        return;
    _cardAverage = average;
    Q_EMIT inputsChanged();
    scheduleRecompute();
}

void LibraryEntryHeroBannerModel::setUnclassifiedText(const QString &text)
{
    if (_unclassifiedText == text)
        return;
    _unclassifiedText = text;
    Q_EMIT inputsChanged();
    scheduleRecompute();
}

void LibraryEntryHeroBannerModel::setPosterUrls(LibraryEntryPosterUrlStore *store)
{
    if (_posterUrls == store)
        return;
    _posterUrls = store;
    Q_EMIT inputsChanged();
    scheduleRecompute();
}

bool LibraryEntryHeroBannerModel::signedIn() const
{
    return AppState::hasMemberSession();
}

QJsonObject LibraryEntryHeroBannerModel::detailObject(const QVariant &detail)
{
    const QVariant plain = LibraryEntryQmlValues::plain(detail);
    // The type must match exactly, so a string, a list or a null value ends as the empty object
    // below.
    if (plain.metaType() == QMetaType::fromType<QJsonObject>())
        return plain.toJsonObject();
    if (plain.metaType() == QMetaType::fromType<QVariantMap>())
        return QJsonObject::fromVariantMap(plain.toMap());
    return {};
}

qreal LibraryEntryHeroBannerModel::posterColumnWidth(qreal offered, bool wide)
{
    if (!std::isfinite(offered) || offered <= 0)
        return posterColumnMaxNarrowWidth;
    // An offer of 600 gives 600 on a wide page and 420 on a narrow one; an offer of 300 stays 300
    // on both.
    return wide ? offered : std::min(offered, posterColumnMaxNarrowWidth);
}

QString LibraryEntryHeroBannerModel::ageTooltip(const QString &source, const QString &ageRatingLabel,
                                                const QString &allAudiencesLabel, const QString &unclassifiedLabel,
                                                const QString &unclassifiedBadge)
{
    return recommendedAgeBadgeTooltipMessage(source,
                                             {ageRatingLabel, allAudiencesLabel, unclassifiedLabel, unclassifiedBadge});
}

QString LibraryEntryHeroBannerModel::synopsisText(const QString &html)
{
    static const QRegularExpression tag(u"<[^>]*>"_s);
    static const QRegularExpression blanks(u"\\s+"_s);
    QString text = html;
    // A tag becomes a blank rather than nothing, so "<p>One</p><p>Two</p>" ends as "One Two" and
    // not "OneTwo".
    text.replace(tag, u" "_s);
    // Entities are decoded after the tags are gone, so an encoded "&lt;b&gt;" reads as text, not mark-up.
    text = decodeWpHtmlEntities(text);
    text.replace(blanks, u" "_s);
    return text.trimmed();
}

void LibraryEntryHeroBannerModel::componentComplete()
{
    // Cleared before the pass, so a setter called from a valuesChanged handler queues a new pass
    // instead of being skipped.
    _beingBuilt = false;
    recompute();
}

void LibraryEntryHeroBannerModel::scheduleRecompute()
{
    // Built from QML, the inputs are read once they are all set (componentComplete).
    if (_beingBuilt)
        return;
    // The inputs of one entry change together (a page sets the id and the detail in one pass); reading them
    // once they all arrived keeps one entry's poster from being stored under another's id.
    if (_recomputeQueued)
        return;
    _recomputeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset before recompute for the same reason: an input changed while the values are
            // announced must be able to queue another pass.
            _recomputeQueued = false;
            recompute();
        },
        Qt::QueuedConnection);
}

void LibraryEntryHeroBannerModel::recompute()
{
    const QJsonObject &detail = _object;
    const QUrl origin = imageOrigin();

    const QJsonObject media = objectOrEmpty(detail, u"media");
    _backdropUrl = firstGalleryImageUrl(arrayIfArray(media, u"backdrops"), origin);

    // The pointer to the page's store turns null when that store is destroyed, and the model's own
    // store then takes over.
    LibraryEntryPosterUrlStore *store = _posterUrls ? _posterUrls.data() : _ownPosterUrls;
    _posterUrl
        = store->stablePosterUrl(_libraryEntryId, galleryTrim(detail.value(u"thumbnail_url")), _cardThumbnailUrl);

    _myRating = finiteOrNaN(doubleIfNumber(detail, u"my_rating"));
    const std::optional<double> average = doubleIfNumber(detail, u"rating_average");
    // The card's average steps in only when the detail holds no number; a non-finite number there
    // gives NaN, not the card's value.
    _average = average ? finiteOrNaN(average) : _cardAverage;
    const std::optional<int> votes = intIfNumber(detail, u"rating_total");
    // A total of 0 or less becomes -1, the same as a missing one.
    _voteCount = votes && *votes >= 1 ? *votes : -1;

    const QJsonObject technical = objectOrEmpty(detail, u"technical");
    // Text and colour are both derived from this one source, so they cannot disagree. The
    // unclassified text is an input here, which is why setting it queues a pass.
    _ageSource = recommendedAgeBadgeSourceFromTechnical(technical.value(u"recommended_age"), _unclassifiedText);
    _ageBadgeText = recommendedAgeBadgeText(_ageSource).value_or(QString());
    _ageBadgeColor = recommendedAgeBadgeColor(_ageSource);

    _synopsis = synopsisText(jsonTextForm(detail.value(u"content_localized")));
    _tagline = jsonTextForm(detail.value(u"tagline_localized")).trimmed();

    const QJsonObject redeems = objectOrEmpty(detail, u"content_redeem_counts");
    _downloadRedeemCount = looseInt(redeems.value(u"download_users"));
    _onlineRedeemCount = looseInt(redeems.value(u"online_users"));

    // Emitted last and once, so a handler never sees new values mixed with those of the previous
    // pass.
    Q_EMIT valuesChanged();
}
