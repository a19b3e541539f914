#pragma once

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

/// The rules of the cards that group reviews and of their headers: the card's outline, the header's corner
/// radius, the rating a header shows and how it reads, the avatar's name and the entry's title line.
class LibraryReviewCardHeaders : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// Corner radius of a header with nothing below it in its card (on all four corners).
    Q_PROPERTY(qreal fullRadius READ fullRadius CONSTANT FINAL)
    /// Corner radius and border width of a review card.
    Q_PROPERTY(qreal cardRadius READ cardRadius CONSTANT FINAL)
    Q_PROPERTY(qreal cardBorderWidth READ cardBorderWidth CONSTANT FINAL)

public:
    using QObject::QObject;

    static qreal fullRadius() { return 10; }
    static qreal cardRadius() { return 12; }
    static qreal cardBorderWidth() { return 0.6; }

    /// The card's border: the on-surface colour at 14 % on a dark scheme, the outline colour at 28 % on a light
    /// one.
    Q_INVOKABLE static QColor cardBorderColor(bool dark, const QColor &onSurface, const QColor &outline);
    /// The rating a header shows: none (null) for none, a value that is not a number, or one not above 0.
    Q_INVOKABLE static QVariant shownRating(const QVariant &rating);
    /// The rating with one decimal, then "/10": 7.5 gives "7.5/10".
    Q_INVOKABLE static QString ratingText(double rating);
    /// The name the avatar's initial comes from: "?" for an empty or blank name.
    Q_INVOKABLE static QString avatarName(const QString &name);
    /// What follows an entry's title: " (" + the trimmed subtitle + ")", or nothing for a blank subtitle.
    Q_INVOKABLE static QString subtitleSuffix(const QString &subtitle);
    /// The entry's title line as styled text: the escaped title in bold, then the subtitle suffix in
    /// `subtitleColor`.
    Q_INVOKABLE static QString entryTitleMarkup(const QString &title, const QString &subtitle,
                                                const QColor &subtitleColor);
};
