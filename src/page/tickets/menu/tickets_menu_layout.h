#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The measures of the tickets menu and its games section: when the menu is compact, how its column shares
/// the height, and the quiz card's heights.
class TicketsMenuLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// The share of height of each menu entry (How it works, Manage tickets, the games, Ticket history).
    Q_PROPERTY(QVariantList flexes READ flexes CONSTANT FINAL)

public:
    explicit TicketsMenuLayout(QObject *parent = nullptr);

    static QVariantList flexes();
    /// A window narrower than 600 gets the compact, fill-height menu; 600 itself does not.
    Q_INVOKABLE static bool compact(double windowWidth);
    /// The quiz card's own height: 42 % of its width within 220..320; 360 wide when unbounded (not finite or
    /// not above 0).
    Q_INVOKABLE static double quizCardHeight(double width);
    /// The picture of the tall quiz card: 58 % of the card's height within 72..190.
    Q_INVOKABLE static double quizPictureHeight(double cardHeight);
    /// The kit picture of the quiz.
    Q_INVOKABLE static QString quizPicture();
};
