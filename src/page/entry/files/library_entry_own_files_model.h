#pragma once

#include "page/entry/files/entry_server_media_hit.h"
#include "page/entry/files/library_entry_file_action.h"
#include "page/entry/files/library_entry_redeem_request.h"
#include "page/entry/library_entry_navigator_controller.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class UiKit;

/// The "My content" card of one entry sheet: the member's own files of the entry on their media servers,
/// by server and (for series and programmes) by folder, each with Download, Play and Info. Reads the page's
/// search state, the contribution record's prices, access flags and redeemed files, the unfinished resume
/// points and the redeems in flight, and rebuilds its rows whenever one of them changes. Play and Download
/// hand a redeem to the page's redeemer, unless the member may not: then they only show why.
class LibraryEntryOwnFilesModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The page's state.
    Q_PROPERTY(
        LibraryEntryNavigatorController *controller READ controller WRITE setController NOTIFY controllerChanged FINAL)
    /// The sheet's entry card (a LibraryEntry), or null.
    Q_PROPERTY(QVariant entry READ entry WRITE setEntry NOTIFY entryChanged FINAL)

    Q_PROPERTY(int entryId READ entryId NOTIFY changed FINAL)
    /// The entry is being searched: the stop chip replaces the count and the buttons.
    Q_PROPERTY(bool searching READ searching NOTIFY changed FINAL)
    /// The searching row shows: a search runs or none has ended for the entry yet.
    Q_PROPERTY(bool searchingRowShown READ searchingRowShown NOTIFY changed FINAL)
    /// A search ended and found nothing.
    Q_PROPERTY(bool noResults READ noResults NOTIFY changed FINAL)
    /// The number of stored hits (0 when none are stored).
    Q_PROPERTY(int hitCount READ hitCount NOTIFY changed FINAL)
    /// The servers in order: {label, first, folderCards (bool), folders: [{key, title, initiallyExpanded,
    /// rows}], rows}; a row is {playUrl, downloadUrl, displayName, shortName, episodeRef}. Its actions come
    /// from playActionFor and downloadActionFor, so that prices, marks and busy redeems change the buttons
    /// without re-creating the rows.
    Q_PROPERTY(QVariantList servers READ servers NOTIFY changed FINAL)
    /// Raised whenever what a file's actions read changed (access, resume points, redeems in flight).
    Q_PROPERTY(int actionsRevision READ actionsRevision NOTIFY actionsChanged FINAL)
    /// From this available width on, a file row is one line.
    Q_PROPERTY(int wideRowMinWidth READ wideRowMinWidth CONSTANT FINAL)

public:
    static constexpr int wideRowWidth = 760;

    /// What the member may do with the entry's files and what they did before (the contribution record).
    struct Access
    {
        QString downloadPrice;
        QString onlinePrice;
        bool downloadAllowed = true;
        bool onlineAllowed = true;
        QSet<QString> downloadedKeys;
        QSet<QString> playedKeys;

        bool operator==(const Access &) const = default;
    };

    explicit LibraryEntryOwnFilesModel(QObject *parent = nullptr);

    LibraryEntryNavigatorController *controller() const { return _controller; }
    void setController(LibraryEntryNavigatorController *controller);
    QVariant entry() const { return _entry; }
    void setEntry(const QVariant &entry);

    int entryId() const;
    bool searching() const { return _searching; }
    bool searchingRowShown() const { return _searching || !_hits; }
    bool noResults() const { return !_searching && _hits && _hits->isEmpty(); }
    int hitCount() const { return _hits ? int(_hits->size()) : 0; }
    QVariantList servers() const { return _servers; }
    int wideRowMinWidth() const { return wideRowWidth; }
    int actionsRevision() const { return _actionsRevision; }

    /// The access an entry's contribution record grants (a Vintorium member), or everything (anyone else).
    static Access accessFrom(const QVariantMap &entryAporte, bool vintoriumMember);

    /// The inputs the card is drawn from. The page's search and redeemer set them; tests may too.
    void setSearchState(bool running, const std::optional<EntryServerMediaHits> &hits);
    void setActivePlaybackMediaKeys(const QSet<QString> &keys);
    void setBusyKeys(const QSet<QString> &keys);
    void setAccess(const Access &access);
    void setFolderCards(bool folderCards);
    void setDisplayTitle(const QString &title);
    void setUiKit(UiKit *kit) { _kit = kit; }

    /// The redeems Play and Download of a file would hand over; none when the member may not (the refusal
    /// is shown instead) or there is nothing to download.
    std::optional<LibraryEntryRedeemRequest> playRequest(const QString &playUrl) const;
    std::optional<LibraryEntryRedeemRequest> downloadRequest(const QString &playUrl, const QString &downloadUrl) const;

    /// The Play and Download buttons of a file, as LibraryEntryFileAction::toMap.
    Q_INVOKABLE QVariantMap playActionFor(const QString &playUrl) const { return playAction(playUrl).toMap(); }
    Q_INVOKABLE QVariantMap downloadActionFor(const QString &playUrl) const { return downloadAction(playUrl).toMap(); }

    /// Play or Download pressed: a refusal as an error snack bar, else the redeem (`context`: the button).
    Q_INVOKABLE void play(const QString &playUrl, QObject *context);
    Q_INVOKABLE void download(const QString &playUrl, const QString &downloadUrl, QObject *context);
    /// The media information sheet of the file.
    Q_INVOKABLE void showInfo(const QString &playUrl);
    Q_INVOKABLE void rescan();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void openMediaSettings();
    /// A folder card's expanded state, kept while the entry, the folder and its number of files stay.
    Q_INVOKABLE bool folderExpanded(const QString &key, bool initiallyExpanded) const;
    Q_INVOKABLE void setFolderExpanded(const QString &key, bool expanded);

Q_SIGNALS:
    void controllerChanged();
    void entryChanged();
    void changed();
    void actionsChanged();

private:
    /// Reads the page's state for the entry, then rebuilds.
    void pullFromController();
    void rebuild();
    /// The actions' inputs changed: the buttons read them again.
    void actionsUpdated();
    QVariantMap rowFor(const EntryServerMediaHit &hit) const;
    LibraryEntryFileAction playAction(const QString &playUrl) const;
    LibraryEntryFileAction downloadAction(const QString &playUrl) const;
    LibraryEntryRedeemRequest requestFor(const QString &playUrl, const QString &mode) const;
    /// The episodes of the played file's server and folder, for a series; none for a film or a lone file.
    std::optional<SeriesEpisodePlaylist> playlistFor(const QString &playUrl) const;
    void redeem(const LibraryEntryRedeemRequest &request, QObject *context);
    void showError(const QString &message);
    UiKit *kit() const;

    QPointer<LibraryEntryNavigatorController> _controller;
    QVariant _entry;
    std::optional<LibraryEntry> _card;
    bool _searching = false;
    std::optional<EntryServerMediaHits> _hits;
    QSet<QString> _activeMediaKeys;
    QSet<QString> _busyKeys;
    Access _access;
    bool _folderCards = false;
    QString _displayTitle;
    /// The entry's content type: the card's, else its detail's.
    QString _contentType;
    QHash<QString, bool> _expanded;
    QVariantList _servers;
    /// The other values the card shows, as last announced.
    QVariantList _shown;
    int _actionsRevision = 0;
    QPointer<UiKit> _kit;
};
