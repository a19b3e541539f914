/*
 * Turns an entry's detail map into the picture lists of the images pane and the URL list of the
 * gallery. Three inputs feed it (detail, poster URL, locale name), and a change of one rebuilds
 * every output in recompute() before the single changed() signal goes out. The gallery's start
 * index is then looked up in the list built last.
 */
#include "page/entry/tabs/library_entry_images_model.h"

#include "core/app_state.h"
#include "core/json_read.h"
#include "page/entry/hero/library_entry_hero_banner_model.h"
#include "utils/library_entry_gallery.h"
#include "utils/library_entry_image_urls.h"
#include "utils/library_entry_videos.h"

using namespace Qt::StringLiterals;

namespace {

// Without an AppState the default configuration supplies the origin, so the lists can still be
// built.
QUrl imageOrigin()
{
    const AppState *state = AppState::current();
    return state ? state->config().imageOrigin : AppConfig::defaults().imageOrigin;
}

QVariantList pictures(const QList<QJsonObject> &records, const QString &thumbSize, const QUrl &origin)
{
    QVariantList items;
    for (const QJsonObject &record : records) {
        // The thumbnail decides whether a record becomes a picture: one without a thumbnail URL is
        // dropped, and the order of the rest is kept.
        const QString thumb = galleryThumbImageUrl(record, origin, thumbSize);
        if (!thumb.isEmpty())
            items.append(QVariantMap {{u"thumbUrl"_s, thumb}, {u"fullUrl"_s, galleryImageUrl(record, origin)}});
    }
    return items;
}

} // namespace

void LibraryEntryImagesModel::setDetail(const QVariant &detail)
{
    // No comparison with the old detail here, unlike the other two setters: each assignment
    // rebuilds the lists and signals.
    _detail = detail;
    recompute();
}

void LibraryEntryImagesModel::setPosterUrl(const QString &url)
{
    if (_posterUrl == url)
        return;
    _posterUrl = url;
    recompute();
}

void LibraryEntryImagesModel::setLocaleName(const QString &name)
{
    if (_localeName == name)
        return;
    _localeName = name;
    recompute();
}

void LibraryEntryImagesModel::recompute()
{
    const QUrl origin = imageOrigin();
    const QJsonObject entry = LibraryEntryHeroBannerModel::detailObject(_detail);
    const QJsonObject media = objectIfObject(entry, u"media").value_or(QJsonObject());
    const QList<QJsonObject> backdrops = objectElements(arrayIfArray(media, u"backdrops"));
    const QList<QJsonObject> logos = objectElements(arrayIfArray(media, u"logos"));
    const QList<QJsonObject> posters
        = sortedLibraryPosterGallery(objectElements(arrayIfArray(media, u"posters")),
                                     VideoInterfaceLocale::fromLocaleName(_localeName).language, origin);

    _posters = pictures(posters, u"w342"_s, origin);
    _backdrops = pictures(backdrops, u"w342"_s, origin);
    _logos = pictures(logos, u"w185"_s, origin);
    // The gallery is built from the records, not from the thumbnail lists above.
    _galleryUrls = libraryEntryFlatGalleryUrls(backdrops, _posterUrl, logos, posters, origin);
    // Backdrops and logos count as records, before pictures() filters them: one backdrop without a
    // thumbnail URL gives false here although _backdrops is empty.
    _empty = posters.isEmpty() && backdrops.isEmpty() && logos.isEmpty();
    Q_EMIT changed();
}

int LibraryEntryImagesModel::galleryStartIndex(const QString &url) const
{
    return ::galleryStartIndex(_galleryUrls, url);
}
