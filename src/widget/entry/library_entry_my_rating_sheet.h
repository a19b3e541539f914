#pragma once

#include "widget/kit/sheet_request.h"
#include "widget/kit/ui_kit.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class S;

/// The quality word of a score on the half-point grid ("Good" for 7.0 and 7.5); the score is clamped to
/// 1 .. 10 first.
QString libraryEntryMyRatingQualityLabel(const S &s, double value);

/// The own-rating sheet of one entry: the score under the slider, its save and its removal. The opener
/// creates it (as a child of an object that outlives the sheet) and hands it the open sheet; the sheet's
/// content binds to it.
///
/// A save or removal that the site confirms after the member closed the sheet still emits `applied`, so the
/// page shows the new score; only the sheet's busy state and its messages are skipped then. The object
/// deletes itself once its sheet is closed and nothing is in flight.
class LibraryEntryMyRatingPanel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The entry rated (above 0 for the sheet to open).
    Q_PROPERTY(int entryId READ entryId WRITE setEntryId NOTIFY changed FINAL)
    /// The member's score when the sheet opened: a number, or null when none.
    Q_PROPERTY(QVariant currentScore READ currentScoreValue WRITE setCurrentScore NOTIFY changed FINAL)
    /// The member had a score: the remove button shows.
    Q_PROPERTY(bool hasCurrentScore READ hasCurrentScore NOTIFY changed FINAL)
    /// The score under the slider, always on the half-point grid 1.0 .. 10.0.
    Q_PROPERTY(double value READ value NOTIFY changed FINAL)
    /// The score with one decimal ("7.5").
    Q_PROPERTY(QString valueText READ valueText NOTIFY changed FINAL)
    /// The quality word of the score.
    Q_PROPERTY(QString qualityLabel READ qualityLabel NOTIFY changed FINAL)
    /// A save or a removal is in flight.
    Q_PROPERTY(bool busy READ busy NOTIFY changed FINAL)
    /// The open sheet; closing it ends the panel.
    Q_PROPERTY(SheetRequest *sheet READ sheet WRITE setSheet NOTIFY changed FINAL)

public:
    explicit LibraryEntryMyRatingPanel(QObject *parent = nullptr);

    /// Doubles the value, rounds halves away from zero, halves it and clamps it to 1.0 .. 10.0.
    static double snapHalf(double value);
    /// The sheet may open for `entryId`: an id above 0 and a signed-in member.
    static bool canOpenFor(int entryId);
    /// The sheet may open for this panel's entry.
    Q_INVOKABLE bool canOpen() const { return canOpenFor(_entryId); }

    int entryId() const { return _entryId; }
    void setEntryId(int id);
    QVariant currentScoreValue() const;
    void setCurrentScore(const QVariant &score);
    bool hasCurrentScore() const { return _currentScore.has_value(); }
    double value() const { return _value; }
    QString valueText() const { return QString::number(_value, 'f', 1); }
    QString qualityLabel() const;
    bool busy() const { return _busy; }
    SheetRequest *sheet() const { return _sheet; }
    void setSheet(SheetRequest *sheet);

    /// The kit for the messages and the confirmation (the one of the panel's engine unless set).
    void setUiKit(UiKit *kit) { _kit = kit; }

    /// The slider moved to `value`: it is snapped to the grid.
    Q_INVOKABLE void setSliderValue(double value);
    /// Saves the snapped score unless a request is in flight.
    Q_INVOKABLE void save();
    /// Asks to confirm, then removes the score.
    Q_INVOKABLE void confirmRemove();

Q_SIGNALS:
    void changed();
    /// The site stored or removed the member's score of `entryId`.
    void applied(int entryId);

private:
    enum class Change { Save, Remove };

    UiKit *kit();
    bool shown() const { return _sheet && !_sheet->done(); }
    QCoro::Task<> send(Change change);
    QCoro::Task<> askThenRemove();
    void endIfUnused();

    int _entryId = 0;
    std::optional<double> _currentScore;
    double _value = 5.0;
    bool _busy = false;
    QPointer<SheetRequest> _sheet;
    QPointer<UiKit> _kit;
};
