#pragma once

#include <QObject>
#include <QSizeF>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class LibraryEntry;

/// What the poster tile and the list row show of an entry: the info panel's lines, the title, the
/// countries, and the row's poster box. Texts only; the components lay them out.
class LibraryTileTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// What the tile and the row show of a card, as plain values: id, title, thumbnailUrl, year,
    /// ratingAverage (null without votes), director, country, contentType, userListKeys.
    Q_INVOKABLE static QVariantMap cardOf(const QVariant &entry);
    /// The info panel's lines of a card: {"basic": [...], "aporte": [...]}, each line {icon, text, maxLines}.
    /// The contribution group is empty unless `showAporteInfo`.
    static QVariantMap infoLines(const LibraryEntry &entry, bool showAporteInfo);
    Q_INVOKABLE static QVariantMap infoLinesOf(const QVariant &entry, bool showAporteInfo);
    /// The title, followed by " · " and the suffix when the trimmed suffix is not empty.
    Q_INVOKABLE static QString titleText(const QString &title, const QString &suffix);
    /// The list row's second line: year and content type; empty without a year.
    Q_INVOKABLE static QString yearAndTypeLine(const QString &year, const QString &contentType);
    /// Flag of the first country of a country text.
    Q_INVOKABLE static QString firstCountryFlag(const QString &countryText, const QString &language);
    /// Every country of a country text with flag and name, joined with " · ".
    Q_INVOKABLE static QString countriesText(const QString &countryText, const QString &language);
    /// The list row's height for the height offered (140 when unbounded), clamped to 56 .. 140.
    Q_INVOKABLE static qreal listRowHeight(qreal offered);
    /// The list row's poster width: 0.78 of the row height, clamped to 44 .. 86.
    Q_INVOKABLE static qreal listRowPosterWidth(qreal rowHeight);
    /// A poster box decoded at device size: each side times the pixel ratio, rounded, clamped to 1 .. 4096.
    Q_INVOKABLE static QSizeF posterDecodeSize(qreal width, qreal height, qreal devicePixelRatio);
};
