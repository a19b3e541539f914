#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// The rank ladder of the core (slugs, positions and names) for QML, so badges share its one vocabulary.
class RankLadder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit RankLadder(QObject *parent = nullptr);

    /// Ladder position 0 to 5 of `slug` (trimmed, lower-cased); -1 for any other slug.
    Q_INVOKABLE static int position(const QString &slug);
    /// The name a badge shows for `slug` in `localeName`, the current language: the first rank's name for
    /// any other slug. Pass `S.localeName` so that a binding follows a language switch.
    Q_INVOKABLE static QString badgeName(const QString &slug, const QString &localeName);
};
