#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// The titles section of an entry and its all-titles sheet: the headline with the year, the original title
/// when it differs, and every alternative title with its country's flag, chosen and ordered for the
/// interface language.
class LibraryEntryTitlesModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The entry's detail map as the site sent it.
    Q_PROPERTY(QVariantMap detail READ detail WRITE setDetail NOTIFY changed FINAL)
    /// The entry's card (a LibraryEntry), or null.
    Q_PROPERTY(QVariant entry READ entry WRITE setEntry NOTIFY changed FINAL)
    /// The normalised year ("" for none).
    Q_PROPERTY(QString year READ year WRITE setYear NOTIFY changed FINAL)
    /// The interface language ("es").
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed FINAL)

    /// There is a headline or an alternative title: the section shows.
    Q_PROPERTY(bool hasSection READ hasSection NOTIFY changed FINAL)
    /// The headline and, when there is a year, " (year)".
    Q_PROPERTY(QString headline READ headline NOTIFY changed FINAL)
    /// "<original> (Original)" under the headline; "" when the original is blank or the headline's.
    Q_PROPERTY(QString originalLine READ originalLine NOTIFY changed FINAL)
    /// The entry has alternative titles: "See more" opens the sheet.
    Q_PROPERTY(bool hasAlternatives READ hasAlternatives NOTIFY changed FINAL)
    /// The sheet: the title for the interface language ("" when not shown), the original line, and one row
    /// per alternative title {title, flag, countryName} in display order.
    Q_PROPERTY(QString sheetLocalizedTitle READ sheetLocalizedTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString sheetOriginalLine READ sheetOriginalLine NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList sheetRows READ sheetRows NOTIFY changed FINAL)

public:
    explicit LibraryEntryTitlesModel(QObject *parent = nullptr);

    QVariantMap detail() const { return _detail; }
    void setDetail(const QVariantMap &detail);
    QVariant entry() const { return _entry; }
    void setEntry(const QVariant &entry);
    QString year() const { return _year; }
    void setYear(const QString &year);
    QString language() const { return _language; }
    void setLanguage(const QString &language);

    bool hasSection() const { return _hasSection; }
    QString headline() const { return _headline; }
    QString originalLine() const { return _originalLine; }
    bool hasAlternatives() const { return !_lines.isEmpty(); }
    QString sheetLocalizedTitle() const { return _sheetLocalizedTitle; }
    QString sheetOriginalLine() const { return _sheetOriginalLine; }
    QVariantList sheetRows() const { return _sheetRows; }

    /// The detail's alternative lines: the texts of "titles"/"alternatives", trimmed, blank ones dropped.
    static QStringList alternativeLines(const QVariantMap &detail);

Q_SIGNALS:
    void changed();

private:
    void recompute();

    QVariantMap _detail;
    QVariant _entry;
    QString _year;
    QString _language;

    QStringList _lines;
    bool _hasSection = false;
    QString _headline;
    QString _originalLine;
    QString _sheetLocalizedTitle;
    QString _sheetOriginalLine;
    QVariantList _sheetRows;
};
