/*
 * Turns an entry's detail map and card id into the values of its external ids row, and carries out
 * the row's two actions. setDetail keeps the map and a JSON form of it; the getters work from that
 * form and the card id on each read, so changed() is enough to refresh a binding. The static
 * resolvers build addresses on an origin that the getters take from the app's configuration.
 * Copying and opening run as coroutines that hold QPointers, since the kit or the item may be gone
 * when they resume.
 */
#include "page/entry/info/library_entry_external_ids.h"

#include "core/app_config.h"
#include "core/app_state.h"
#include "core/json_read.h"
#include "generated/s.h"
#include "shell/shell_services.h"
#include "shell/url_opener.h"
#include "widget/kit/ui_kit.h"

#include <QPointer>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QUrl>

#include <QCoro/QCoroTask>

using namespace Qt::StringLiterals;

namespace {

QString trimmedText(const QJsonObject &object, QStringView key)
{
    return readTextForm(object, key).trimmed();
}

// Takes a pointer to member so that one function serves both origins; the default configuration
// stands in while there is no current AppState.
QString originOf(QUrl AppConfig::*member)
{
    const AppState *state = AppState::current();
    return AppConfig::originText(state ? state->config().*member : AppConfig::defaults().*member);
}

// The parameters are taken by value, so the coroutine keeps its own copies after the caller has
// returned.
QCoro::Task<> copyText(QPointer<UiKit> kit, QPointer<QQuickItem> context, QString text)
{
    if (!kit)
        co_return;
    try {
        Clipboard *clipboard = kit->clipboard();
        co_await clipboard->setText(text);
    } catch (const std::exception &) {
        // A failed copy ends quietly: the confirmation must not appear unless setText finished
        // without throwing.
        co_return;
    }
    if (kit && context)
        kit->showCustomSnackBar(S::current()->libraryEntryVintoriumIdCopied(), 1, context);
}

// A missing opener, an exception and a false result all leave `opened` false, so the three share
// one error message.
QCoro::Task<> openOutside(QPointer<UrlOpener> opener, QPointer<UiKit> kit, QPointer<QQuickItem> context, QUrl url)
{
    bool opened = false;
    try {
        if (opener) {
            QCoro::Task<bool> opening = opener->open(url, UrlOpener::Mode::ExternalApplication);
            opened = co_await std::move(opening);
        }
    } catch (const std::exception &) {
        opened = false;
    }
    if (!opened && kit && context)
        kit->showCustomSnackBar(S::current()->socialWebError(), -1, context);
}

} // namespace

LibraryEntryExternalIds::LibraryEntryExternalIds(QObject *parent)
    : QObject(parent)
{
}

void LibraryEntryExternalIds::setDetail(const QVariantMap &detail)
{
    _detail = detail;
    _object = QJsonObject::fromVariantMap(detail);
    Q_EMIT changed();
}

void LibraryEntryExternalIds::setEntryId(int entryId)
{
    if (_entryId == entryId)
        return;
    _entryId = entryId;
    Q_EMIT changed();
}

QJsonObject LibraryEntryExternalIds::ids() const
{
    return objectIfObject(_object, u"ids").value_or(QJsonObject());
}

// A card id of 1 or more wins. Otherwise the related id is read as a number or from looser forms,
// and a negative one is raised to 0, which copyOwnId treats as nothing to copy.
qint64 LibraryEntryExternalIds::ownId() const
{
    if (_entryId >= 1)
        return _entryId;
    const QJsonValue vintorium = ids().value(u"vintorium_id"_s);
    return std::max<qint64>(0, vintorium.isDouble() ? truncatedInt64(vintorium.toDouble()) : looseInt64(vintorium));
}

QString LibraryEntryExternalIds::tmdbId() const
{
    return trimmedText(ids(), u"tmdb_id");
}

QString LibraryEntryExternalIds::tmdbUrl() const
{
    // The id is required even when the map carries a full address, which the resolver alone would
    // accept.
    if (tmdbId().isEmpty())
        return {};
    return resolvedTmdbUrl(ids(), originOf(&AppConfig::tmdbSiteOrigin)).value_or(QString());
}

QString LibraryEntryExternalIds::imdbId() const
{
    return trimmedText(ids(), u"imdb_id");
}

QString LibraryEntryExternalIds::imdbUrl() const
{
    if (imdbId().isEmpty())
        return {};
    return resolvedImdbUrl(ids(), originOf(&AppConfig::imdbOrigin)).value_or(QString());
}

int LibraryEntryExternalIds::downloadCount() const
{
    return std::max(
        0,
        looseInt(objectIfObject(_object, u"content_redeem_counts").value_or(QJsonObject()).value(u"download_users"_s)));
}

int LibraryEntryExternalIds::onlineCount() const
{
    return std::max(
        0,
        looseInt(objectIfObject(_object, u"content_redeem_counts").value_or(QJsonObject()).value(u"online_users"_s)));
}

bool LibraryEntryExternalIds::isWebAddress(const QString &address)
{
    // StrictMode makes a malformed address invalid instead of repairing it. The host is tested
    // apart from validity, because a web scheme alone gives nothing to open.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

std::optional<QString> LibraryEntryExternalIds::resolvedImdbUrl(const QJsonObject &ids, const QString &origin)
{
    // A given address decides alone: if it is not a web address the result is none, and the id is
    // not tried instead.
    if (const QString url = trimmedText(ids, u"imdb_url"); !url.isEmpty())
        return isWebAddress(url) ? std::optional<QString>(url) : std::nullopt;
    const QString id = trimmedText(ids, u"imdb_id");
    if (id.isEmpty() || id.compare(u"serie"_s, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    static const QRegularExpression titleId(u"^tt\\d+$"_s, QRegularExpression::CaseInsensitiveOption);
    if (titleId.match(id).hasMatch())
        return origin + u"/title/"_s + id.toLower();
    static const QRegularExpression nonDigit(u"\\D"_s);
    // Other text is reduced to its digits: "id 12345" becomes "12345" and ends as
    // "/title/tt12345".
    const QString digits = QString(id).remove(nonDigit);
    if (digits.isEmpty())
        return std::nullopt;
    return origin + u"/title/tt"_s + digits;
}

std::optional<QString> LibraryEntryExternalIds::resolvedTmdbUrl(const QJsonObject &ids, const QString &origin)
{
    if (const QString url = trimmedText(ids, u"tmdb_url"); !url.isEmpty())
        return isWebAddress(url) ? std::optional<QString>(url) : std::nullopt;
    const QString id = trimmedText(ids, u"tmdb_id");
    // Only a number, or a kind TMDB has pages for and a number: nothing else reaches the path.
    static const QRegularExpression kindAndNumber(u"^(movie|tv)/\\d+$"_s);
    static const QRegularExpression number(u"^\\d+$"_s);
    // "tv/42" gives "/tv/42" on the origin, while "person/42", "TV/42" and "tv/42/x" give none, as
    // the pattern is anchored and case-sensitive. A bare "42" goes on to become "/movie/42".
    if (id.contains(u'/'))
        return kindAndNumber.match(id).hasMatch() ? std::optional<QString>(origin + u'/' + id) : std::nullopt;
    if (!number.match(id).hasMatch())
        return std::nullopt;
    return origin + u"/movie/"_s + id;
}

void LibraryEntryExternalIds::copyOwnId(QQuickItem *context)
{
    const qint64 id = ownId();
    QQmlEngine *engine = qmlEngine(this);
    // Without a QML engine there is no kit, and so no clipboard to reach.
    if (id <= 0 || !engine)
        return;
    // The task is not awaited: a QCoro task starts at once and runs on after its handle is
    // dropped.
    copyText(UiKit::of(engine), context, QString::number(id));
}

void LibraryEntryExternalIds::openExternal(const QString &address, QQuickItem *context)
{
    const QString trimmed = address.trimmed();
    // The address is parsed here with the same trimming and strict mode as in isWebAddress, so
    // what was checked is what opens.
    QQmlEngine *engine = qmlEngine(this);
    // Malformed, scheme-less and non-web addresses are dropped without a word.
    if (trimmed.isEmpty() || !isWebAddress(trimmed) || !engine)
        return;
    openOutside(ShellServices::fromEngine(engine)->urlOpener(), UiKit::of(engine), context,
                QUrl(trimmed, QUrl::StrictMode));
}
