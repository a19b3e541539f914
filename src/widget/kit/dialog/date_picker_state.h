#pragma once

#include <QDate>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The state of the kit's date picker: the selectable range, the month shown, the year list and the chosen
/// day, or in range mode the chosen span of days. Days outside [firstDate, lastDate] cannot be chosen and
/// months outside it cannot be shown.
class DatePickerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// First day that can be chosen.
    Q_PROPERTY(QDate firstDate READ firstDate WRITE setFirstDate NOTIFY rangeChanged FINAL)
    /// Last day that can be chosen.
    Q_PROPERTY(QDate lastDate READ lastDate WRITE setLastDate NOTIFY rangeChanged FINAL)
    /// Month shown: 0 (January) to 11, as MonthGrid counts.
    Q_PROPERTY(int month READ month NOTIFY shownChanged FINAL)
    /// Year shown.
    Q_PROPERTY(int year READ year NOTIFY shownChanged FINAL)
    /// The chosen day; invalid until one is chosen.
    Q_PROPERTY(QDate selectedDate READ selectedDate NOTIFY selectedDateChanged FINAL)
    /// An earlier month can be shown.
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY shownChanged FINAL)
    /// A later month can be shown.
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY shownChanged FINAL)
    /// The years of the range, newest first.
    Q_PROPERTY(QVariantList years READ years NOTIFY rangeChanged FINAL)
    /// Choosing a span: the first tap picks its start, the second its end (taps before the start swap).
    Q_PROPERTY(bool rangeMode READ rangeMode WRITE setRangeMode NOTIFY rangeModeChanged FINAL)
    /// The span's first and last day (inclusive); invalid until chosen.
    Q_PROPERTY(QDate rangeStart READ rangeStart NOTIFY selectedRangeChanged FINAL)
    Q_PROPERTY(QDate rangeEnd READ rangeEnd NOTIFY selectedRangeChanged FINAL)
    /// Both ends of the span are chosen.
    Q_PROPERTY(bool rangeComplete READ rangeComplete NOTIFY selectedRangeChanged FINAL)

public:
    explicit DatePickerState(QObject *parent = nullptr);

    QDate firstDate() const { return _first; }
    void setFirstDate(QDate date);
    QDate lastDate() const { return _last; }
    void setLastDate(QDate date);
    int month() const { return _shown.month() - 1; }
    int year() const { return _shown.year(); }
    QDate selectedDate() const { return _selected; }
    bool canGoBack() const;
    bool canGoForward() const;
    QVariantList years() const;
    bool rangeMode() const { return _rangeMode; }
    void setRangeMode(bool rangeMode);
    QDate rangeStart() const { return _rangeStart; }
    QDate rangeEnd() const { return _rangeEnd; }
    bool rangeComplete() const { return _rangeStart.isValid() && _rangeEnd.isValid(); }

    /// Shows the month of `date` (brought into the range) and clears the choice.
    Q_INVOKABLE void openAt(QDate date);
    Q_INVOKABLE void showPreviousMonth();
    Q_INVOKABLE void showNextMonth();
    /// Shows the same month of `year`, or the nearest month of the range.
    Q_INVOKABLE void showYear(int year);
    /// True when `date` lies in the range.
    Q_INVOKABLE bool isSelectable(QDate date) const;
    /// Chooses `date` when it is selectable; in range mode, the span's next end.
    Q_INVOKABLE void select(QDate date);
    /// Range mode: shows the month of `start` with the span `start` … `end` chosen, both brought into the
    /// range and put in order; invalid days open without a span (on the month of `end`, else today's).
    Q_INVOKABLE void openRange(QDate start, QDate end);
    /// Range mode: `date` lies within the chosen span (its ends included).
    Q_INVOKABLE bool inSelectedRange(QDate date) const;

Q_SIGNALS:
    void rangeChanged();
    void shownChanged();
    void selectedDateChanged();
    void rangeModeChanged();
    void selectedRangeChanged();

private:
    void show(QDate firstOfMonth);
    QDate clamped(QDate date) const;
    void setSelectedRange(QDate start, QDate end);

    QDate _first {1900, 1, 1};
    QDate _last {2100, 12, 31};
    QDate _shown {QDate::currentDate().year(), QDate::currentDate().month(), 1};
    QDate _selected;
    bool _rangeMode = false;
    QDate _rangeStart;
    QDate _rangeEnd;
};
