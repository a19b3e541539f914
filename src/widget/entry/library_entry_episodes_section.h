#pragma once

#include "model/library/library_tv_season.h"
#include "widget/kit/ui_kit.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

/// The episodes tab of a series: its seasons from the site, the chosen season, the watched counts and the
/// watched toggles, which change the view at once and roll back with a message when the site refuses.
///
/// Loads are numbered: only the answer of the latest load is applied, and a toggle answer that belongs to
/// an earlier load is dropped (it neither rolls back the new seasons nor clears a busy mark of the new load).
/// Every load's outcome is reported through `loadResult` after the frame that shows it.
class LibraryEntryEpisodesSectionState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The series; a new id loads again from scratch.
    Q_PROPERTY(int entryId READ entryId WRITE setEntryId NOTIFY entryIdChanged FINAL)
    /// The window whose frame the load report waits for.
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged FINAL)
    /// A load runs.
    Q_PROPERTY(bool loading READ loading NOTIFY changed FINAL)
    /// The last load's failure as shown (the connection text for connection failures); empty when none.
    Q_PROPERTY(QString shownError READ shownError NOTIFY changed FINAL)
    Q_PROPERTY(int seasonCount READ seasonCount NOTIFY changed FINAL)
    /// The position of the chosen season, within the list.
    Q_PROPERTY(int selectedSeasonIndex READ selectedSeasonIndex NOTIFY changed FINAL)
    /// "Temporadas" with several seasons, else the one season's label.
    Q_PROPERTY(QString heading READ heading NOTIFY changed FINAL)
    /// The short labels of the seasons' chips, in order.
    Q_PROPERTY(QStringList seasonChipLabels READ seasonChipLabels NOTIFY changed FINAL)
    /// "3 / 10 vistos" for a member, "10 episodios" for a visitor.
    Q_PROPERTY(QString countLine READ countLine NOTIFY changed FINAL)
    /// A member is signed in: the toggles show.
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed FINAL)
    /// The chosen season's episodes: maps with seasonNumber, episodeNumber, ref, title, metaLine, stillUrl,
    /// watched and busy.
    Q_PROPERTY(QVariantList episodes READ episodes NOTIFY changed FINAL)

public:
    /// Runs a step after the next frame; tests step frames themselves.
    using FrameScheduler = std::function<void(std::function<void()>)>;

    explicit LibraryEntryEpisodesSectionState(QObject *parent = nullptr);

    int entryId() const { return _entryId; }
    void setEntryId(int id);
    QQuickWindow *window() const { return _window; }
    void setWindow(QQuickWindow *window);
    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error; }
    QString shownError() const;
    QList<LibraryTvSeason> seasons() const { return _seasons; }
    int seasonCount() const { return int(_seasons.size()); }
    int selectedSeasonIndex() const;
    QString heading() const;
    QStringList seasonChipLabels() const;
    int episodeTotal() const;
    int watchedTotal() const;
    QString countLine() const;
    bool signedIn() const;
    QVariantList episodes() const;
    bool busy(int seasonNumber, int episodeNumber) const;

    /// "Temporada 2", or "Especiales" for season 0 and below.
    static QString seasonLabel(int seasonNumber);
    /// The chip's label: the bare number, or "Especiales".
    static QString seasonChipShortLabel(int seasonNumber);
    /// The formatted air date and "45 min", joined by " · "; empty without either.
    static QString metaLine(const LibraryTvEpisode &episode);
    /// The seasons with the watched flag of `seasonNumber`x`episodeNumber` set to `watched`.
    static QList<LibraryTvSeason> applyWatched(QList<LibraryTvSeason> seasons, int seasonNumber, int episodeNumber,
                                               bool watched);

    void setUiKit(UiKit *kit) { _kit = kit; }
    void setFrameScheduler(FrameScheduler scheduler) { _scheduler = std::move(scheduler); }

    /// Loads the seasons again (the first showing, a new entry, Retry).
    Q_INVOKABLE void load();
    /// Chooses the season at `index`.
    Q_INVOKABLE void selectSeason(int index);
    /// Marks the episode watched or not watched, the opposite of what it shows.
    Q_INVOKABLE void toggleWatched(int seasonNumber, int episodeNumber);

Q_SIGNALS:
    void entryIdChanged();
    void windowChanged();
    void changed();
    /// A load ended: its failure text, or null on success.
    void loadResult(const QVariant &errorText);

private:
    QCoro::Task<> runLoad();
    QCoro::Task<> runToggle(int seasonNumber, int episodeNumber, bool wanted);
    void finishLoad(const std::optional<QString> &error, QList<LibraryTvSeason> seasons);
    void reportAfterFrame(const std::optional<QString> &error);
    UiKit *kit();

    int _entryId = 0;
    bool _loading = true;
    std::optional<QString> _error;
    QList<LibraryTvSeason> _seasons;
    int _selectedSeasonIndex = 0;
    int _generation = 0;
    QSet<QString> _busyKeys;
    QPointer<QQuickWindow> _window;
    QPointer<UiKit> _kit;
    FrameScheduler _scheduler;
};
