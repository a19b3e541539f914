#pragma once

#include "page/entry/files/library_entry_redeem_request.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>

class AppNavigation;
class EntryDataCache;
class LocalFileOpener;
class QQuickItem;
class ShellServices;
class UiKit;
class UrlOpener;

/// The Play and Download actions of the entry page's file rows: each records the use with the community site
/// (which may charge tickets and answers the media URL), then plays the media in the player page or hands the
/// download to the system. A redeem's key (LibraryEntryRedeemRequest::uiKey) is busy from the press until the
/// site answers; a press with a busy key does nothing.
///
/// Downloads open only web URLs (through UrlOpener) and, for the member's own files, an existing video file on
/// a local drive (through LocalFileOpener); no other program is ever run with a path from the site or a server.
/// Lives as long as its page; what answers after it is dropped.
class LibraryEntryRedeemer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the entry page's controller")
    /// The keys of the redeems whose request is in flight.
    Q_PROPERTY(QStringList busyKeys READ busyKeys NOTIFY busyKeysChanged FINAL)

public:
    /// The entry cards of the page (its result block), for the player's card, thumbnail and content type.
    using PageEntries = std::function<QVariantList()>;
    /// Reloads the member's resume sets after a playback; the redeem waits for it.
    using ResumeSetsReload = std::function<QCoro::Task<>()>;

    explicit LibraryEntryRedeemer(EntryDataCache *cache, QObject *parent = nullptr);

    /// Redeems and opens the file of `request`. `context` is the pressed control: the player opens and snack
    /// bars show only while it is shown (alive and, for an item, visible in a window). A row's buttons are
    /// re-created when its busy mark changes, so a pressed item that is gone hands over to the page.
    void redeemAndOpen(LibraryEntryRedeemRequest request, QObject *context);

    Q_INVOKABLE bool isBusy(const QString &uiKey) const { return _busyKeys.contains(uiKey); }
    QStringList busyKeys() const;

    void setUiKit(UiKit *kit);
    /// The page whose rows call; it stands for a pressed item that was re-created.
    void setPage(QQuickItem *page);
    /// Tests set these; by default those of the page's engine serve.
    void setNavigation(AppNavigation *navigation);
    void setUrlOpener(UrlOpener *opener);
    void setLocalFileOpener(LocalFileOpener *opener);
    void setPageEntries(PageEntries entries) { _pageEntries = std::move(entries); }
    void setResumeSetsReload(ResumeSetsReload reload) { _resumeSetsReload = std::move(reload); }

    /// The player's metadata source: the trimmed override when it is a local path (not a web URL); else none
    /// for a web playback URL; else the playback URL.
    static std::optional<QString> metadataSourceUrlForPlayer(const QString &playbackUrl,
                                                             const std::optional<QString> &override);
    /// The player's title line: the trimmed display label, else the trimmed label, else "Watch online".
    static QString playerTitle(const std::optional<QString> &displayLabel, const QString &label);
    /// The start properties of the player page for a redeemed `playbackUrl`; `card` is the page's entry card
    /// of the request's entry (a LibraryEntry or its JSON map), invalid when absent. The content type is the
    /// card's, else the request's, else the playlist's; an episode of a playlist is titled with its title line.
    static QVariantMap playerProperties(const LibraryEntryRedeemRequest &request, const QString &playbackUrl,
                                        const QVariant &card);

Q_SIGNALS:
    void busyKeysChanged();

private:
    /// The control that asked, and whether it was an item of the page.
    struct Caller
    {
        QPointer<QObject> control;
        bool item = false;
    };

    QCoro::Task<> redeem(LibraryEntryRedeemRequest request, Caller caller);
    QCoro::Task<> playOnline(LibraryEntryRedeemRequest request, QString media, Caller caller);
    QCoro::Task<> openDownload(LibraryEntryRedeemRequest request, QString media, QString spentTickets, Caller caller);
    bool shown(const Caller &caller) const;
    QCoro::Task<bool> openWebUrl(QUrl url);
    QCoro::Task<bool> openLocalFile(QString path);
    QVariant pageCardFor(int entryId) const;
    /// The openers and navigation set by a test, else those of the engine the owning page runs in.
    AppNavigation *navigation() const;
    UrlOpener *urlOpener() const;
    LocalFileOpener *localFileOpener() const;
    ShellServices *shellServices() const;
    void setBusy(const QString &key, bool busy);
    void snack(const QString &message, int type, const Caller &caller);

    EntryDataCache *_cache;
    QSet<QString> _busyKeys;
    QPointer<UiKit> _kit;
    QPointer<QQuickItem> _page;
    QPointer<AppNavigation> _navigation;
    QPointer<UrlOpener> _urlOpener;
    QPointer<LocalFileOpener> _localFileOpener;
    PageEntries _pageEntries;
    ResumeSetsReload _resumeSetsReload;
};
