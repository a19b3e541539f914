/*
 * Keeps the month shown and the chosen day or span of a date picker inside a range of selectable
 * days. Every change of month goes through show(), which brings it into the range and reports it
 * only when it differs. select() branches on the range mode: it either replaces the single day or
 * builds a span through setSelectedRange().
 */
#include "widget/kit/dialog/date_picker_state.h"

#include <algorithm>

namespace {

QDate firstOfMonth(QDate date)
{
    return QDate(date.year(), date.month(), 1);
}

} // namespace

DatePickerState::DatePickerState(QObject *parent)
    : QObject(parent)
{
}

void DatePickerState::setFirstDate(QDate date)
{
    if (date == _first || !date.isValid())
        return;
    _first = date;
    Q_EMIT rangeChanged();
    // Moves the shown month into the new range; listeners of rangeChanged run first and still see
    // the old month.
    show(_shown);
}

void DatePickerState::setLastDate(QDate date)
{
    if (date == _last || !date.isValid())
        return;
    _last = date;
    Q_EMIT rangeChanged();
    show(_shown);
}

bool DatePickerState::canGoBack() const
{
    return _shown > firstOfMonth(_first);
}

bool DatePickerState::canGoForward() const
{
    // Compares first days of months: with the last day on 15 March, 1 March is before 15 March and
    // would wrongly allow a step forward.
    return _shown < firstOfMonth(_last);
}

QVariantList DatePickerState::years() const
{
    QVariantList list;
    for (int y = _last.year(); y >= _first.year(); --y)
        list.append(y);
    return list;
}

void DatePickerState::show(QDate month)
{
    QDate clamped = firstOfMonth(month);
    if (clamped < firstOfMonth(_first))
        clamped = firstOfMonth(_first);
    if (clamped > firstOfMonth(_last))
        clamped = firstOfMonth(_last);
    if (clamped == _shown)
        return;
    _shown = clamped;
    Q_EMIT shownChanged();
}

void DatePickerState::openAt(QDate date)
{
    show(date.isValid() ? date : QDate::currentDate());
    if (_selected.isValid()) {
        _selected = QDate();
        Q_EMIT selectedDateChanged();
    }
}

void DatePickerState::showPreviousMonth()
{
    show(_shown.addMonths(-1));
}

void DatePickerState::showNextMonth()
{
    show(_shown.addMonths(1));
}

void DatePickerState::showYear(int year)
{
    // With the range ending on 20 May 2024 and September 2023 shown, year 2024 gives 1 September
    // 2024, which show() lowers to 1 May 2024.
    show(QDate(year, _shown.month(), 1));
}

bool DatePickerState::isSelectable(QDate date) const
{
    return date.isValid() && date >= _first && date <= _last;
}

void DatePickerState::setRangeMode(bool rangeMode)
{
    if (_rangeMode == rangeMode)
        return;
    _rangeMode = rangeMode;
    Q_EMIT rangeModeChanged();
}

QDate DatePickerState::clamped(QDate date) const
{
    // std::clamp is undefined when the upper bound lies below the lower one, as while the first
    // day is set past the last; std::max then makes both bounds the first day.
    return std::clamp(date, _first, std::max(_first, _last));
}

void DatePickerState::setSelectedRange(QDate start, QDate end)
{
    if (start == _rangeStart && end == _rangeEnd)
        return;
    _rangeStart = start;
    _rangeEnd = end;
    Q_EMIT selectedRangeChanged();
}

void DatePickerState::openRange(QDate start, QDate end)
{
    if (!start.isValid() || !end.isValid()) {
        show(end.isValid() ? end : start.isValid() ? start : QDate::currentDate());
        setSelectedRange({}, {});
        return;
    }
    if (end < start)
        std::swap(start, end);
    start = clamped(start);
    end = clamped(end);
    show(start);
    setSelectedRange(start, end);
}

bool DatePickerState::inSelectedRange(QDate date) const
{
    if (!date.isValid() || !_rangeStart.isValid())
        return false;
    if (!_rangeEnd.isValid())
        return date == _rangeStart;
    return date >= _rangeStart && date <= _rangeEnd;
}

void DatePickerState::select(QDate date)
{
    if (_rangeMode) {
        if (!isSelectable(date))
            return;
        // With no start yet, or a complete span, this day begins a new one: taps on 10, 5 and 20
        // give 10 alone, then 5 to 10, then 20 alone.
        if (!_rangeStart.isValid() || _rangeEnd.isValid())
            setSelectedRange(date, {});
        else if (date < _rangeStart)
            setSelectedRange(date, _rangeStart);
        else
            setSelectedRange(_rangeStart, date);
        return;
    }
    if (!isSelectable(date) || date == _selected)
        return;
    _selected = date;
    Q_EMIT selectedDateChanged();
}
