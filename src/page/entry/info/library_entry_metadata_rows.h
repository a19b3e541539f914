#pragma once

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// The rows of an entry's metadata block, read from its detail: category with its styles, genres, subgenres,
/// year, countries, duration and studios. Each row is {kind, items, text}: `kind` names the row ("category",
/// "genres", "subgenres", "year", "country", "duration", "studios"); `items` are its values in order, each
/// {text, lead, query}, where `lead` is the separator drawn before it and a non-empty `query` makes it a link
/// that opens the library filtered by that term; `text` is the plain value when the row has no items.
/// Rows without a value are left out.
class LibraryEntryMetadataRows : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The entry's detail map as the site sent it.
    Q_PROPERTY(QVariantMap detail READ detail WRITE setDetail NOTIFY inputsChanged FINAL)
    /// The card's year, used when the detail has none.
    Q_PROPERTY(QString cardYear READ cardYear WRITE setCardYear NOTIFY inputsChanged FINAL)
    /// The interface language ("es"), for the countries' names.
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY inputsChanged FINAL)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY inputsChanged FINAL)
    /// The year shown by the block and the titles ("" when none).
    Q_PROPERTY(QString year READ year NOTIFY inputsChanged FINAL)

public:
    explicit LibraryEntryMetadataRows(QObject *parent = nullptr);

    QVariantMap detail() const { return _detail; }
    void setDetail(const QVariantMap &detail);
    QString cardYear() const { return _cardYear; }
    void setCardYear(const QString &year);
    QString language() const { return _language; }
    void setLanguage(const QString &language);
    QVariantList rows() const { return _rows; }
    QString year() const { return _year; }

    /// The rows of a detail (see the class).
    static QVariantList rowsOf(const QVariantMap &detail, const QString &cardYear, const QString &language);
    /// The names of a term list's maps, trimmed, blank ones dropped, joined with ", "; "" for a non-list.
    static QString joinTermNames(const QJsonValue &terms);
    /// The trimmed year; "", "0" and "0000" give "".
    static QString normalizeYearForDisplay(const QString &year);
    /// The year of a detail: its technical year, else the card's, normalised.
    static QString yearOf(const QVariantMap &detail, const QString &cardYear);
    /// Whole minutes as "45 min", "1h" or "2h 15m"; "" for no whole number or none above 0.
    static QString formatDurationMinutesDisplay(const QString &minutes);
    /// The country items of a "paises" list, each {text, lead, query}; none for a non-list.
    static QVariantList countryItems(const QJsonValue &terms, const QString &language);

Q_SIGNALS:
    void inputsChanged();

private:
    void recompute();

    QVariantMap _detail;
    QString _cardYear;
    QString _language;
    QVariantList _rows;
    QString _year;
};
