#pragma once

#include "model/library/entry_watch.h"
#include "widget/entry/library_entry_sheet_panel.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

class SheetRequest;
class UiKit;

/// The member's watch log of one entry ("My watches"): pages of 20 rows in the site's order, the day of the
/// next watch to log (or none: "I don't remember the date"), logging it after checking the loaded rows for
/// a duplicate, and deleting a row after a confirmation. The opener's change action runs after every saved
/// change once page 1 is in again. Answers that arrive after the sheet closed are dropped.
class LibraryEntryWatchedPanel : public LibraryEntrySheetPanel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened through showLibraryEntryWatchedSheet")

    /// Page 1 is loading.
    Q_PROPERTY(bool loading READ loading NOTIFY changed FINAL)
    /// A further page is loading.
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed FINAL)
    /// A watch is being logged: the date controls and "Log a watch" wait.
    Q_PROPERTY(bool busy READ busy NOTIFY changed FINAL)
    /// The failure of the last page-1 load; empty when none.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed FINAL)
    /// The rows loaded so far, as {id, label}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed FINAL)
    Q_PROPERTY(int page READ page NOTIFY changed FINAL)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY changed FINAL)
    /// A day is chosen for the next watch (false: "I don't remember the date").
    Q_PROPERTY(bool hasSelectedDate READ hasSelectedDate NOTIFY changed FINAL)
    Q_PROPERTY(QDate selectedDate READ selectedDateValue NOTIFY changed FINAL)
    /// The chosen day in the member's date format; empty without one.
    Q_PROPERTY(QString dateButtonLabel READ dateButtonLabel NOTIFY changed FINAL)
    /// The date button works: a day is chosen and nothing is being logged.
    Q_PROPERTY(bool canPickDate READ canPickDate NOTIFY changed FINAL)
    /// The picker's range and the day it opens on.
    Q_PROPERTY(QDate firstDate READ firstDate CONSTANT FINAL)
    Q_PROPERTY(QDate lastDate READ lastDate NOTIFY changed FINAL)
    Q_PROPERTY(QDate pickerInitialDate READ pickerInitialDate NOTIFY changed FINAL)

public:
    static constexpr int pageSize = 20;
    /// Distance from the end of the scroll at which the next page loads.
    static constexpr qreal loadMoreDistance = 200;

    LibraryEntryWatchedPanel(int entryId, std::function<void()> onChange, UiKit *kit, QObject *parent = nullptr);

    bool loading() const { return _loading; }
    bool loadingMore() const { return _loadingMore; }
    bool busy() const { return _busy; }
    QString errorText() const { return _error.value_or(QString()); }
    QVariantList rows() const;
    QList<EntryWatch> entries() const { return _entries; }
    int page() const { return _page; }
    int totalPages() const { return _totalPages; }
    bool hasSelectedDate() const { return _selectedDate.has_value(); }
    std::optional<QDate> selectedDate() const { return _selectedDate; }
    QDate selectedDateValue() const { return _selectedDate.value_or(QDate()); }
    QString dateButtonLabel() const;
    bool canPickDate() const { return _selectedDate && !_busy; }
    QDate firstDate() const { return {1900, 1, 1}; }
    QDate lastDate() const { return today(); }
    QDate pickerInitialDate() const;

    /// How long a request may run before it counts as a connection failure (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout) { _timeout = timeout; }

    /// Loads page 1 again; nothing while a page-1 load with rows on screen runs.
    Q_INVOKABLE void reload();
    /// Loads the next page unless a load runs or none is left.
    Q_INVOKABLE void loadNextPage();
    /// The sheet's scroll view is at `offset` of at most `maxExtent` (also when its content grew): within 200 px
    /// of the end the next page loads, so rows that do not fill the sheet never hide further pages.
    Q_INVOKABLE void scrolled(qreal offset, qreal maxExtent);
    /// Switches between "I don't remember the date" and today (never the day chosen before).
    Q_INVOKABLE void toggleDontRememberDate();
    /// The picker chose `date`: its day becomes the next watch's, kept within the picker's range.
    Q_INVOKABLE void pickDate(const QDate &date);
    /// Logs a watch on the chosen day (or without a date), unless a loaded row has the same day or, without a
    /// date, is dateless too.
    Q_INVOKABLE void addWatch();
    /// Asks, then deletes the row `watchId`.
    Q_INVOKABLE void deleteWatch(int watchId);

    /// Today's local date.
    static QDate today() { return QDate::currentDate(); }
    /// The watch's label: its day in the member's date format, or "No date".
    static QString watchLabel(const EntryWatch &watch);
    /// Whether two watch times fall on the same calendar day.
    static bool sameWatchDay(const QDateTime &watchedAt, const QDate &day);

Q_SIGNALS:
    void changed();

private:
    /// One page load; `done` runs once its answer is applied (at once when the load does not start).
    void loadPage(bool reset, std::function<void()> done = {});
    bool hasNoDateWatch() const;
    bool hasWatchOnDate(const QDate &day) const;
    void snack(const QString &message, int type);
    void savedChange(const QString &message);
    /// Starts the time-out of request `serial`: `onTimeout` runs when it is still the latest then.
    void armTimeout(quint64 serial, quint64 *latest, std::function<void()> onTimeout);

    bool _loading = false;
    bool _loadingMore = false;
    bool _busy = false;
    std::optional<QString> _error;
    QList<EntryWatch> _entries;
    int _page = 1;
    int _totalPages = 1;
    std::optional<QDate> _selectedDate = today();
    /// A reset starts a new generation: page answers of an older one are dropped.
    quint64 _generation = 0;
    quint64 _pageSerial = 0;
    quint64 _addSerial = 0;
    quint64 _serial = 0;
    std::chrono::milliseconds _timeout {30'000};
};

/// Opens "My watches" for the entry from `context` (an item of the opening page) and returns at once; page 1
/// loads at once. Opens nothing for an entry id below 1 or without a signed-in member. `onChange` runs after
/// every saved addition or deletion; the entry page refreshes its counters with it, the player's
/// end-of-playback offer may pass none.
SheetRequest *showLibraryEntryWatchedSheet(QQuickItem *context, int entryId, std::function<void()> onChange = {});
