#pragma once

#include "page/home/feed/home_feed_section.h"

#include <optional>

/// The community's recent activity for a chosen member scope ("all" or "following"): what members play
/// now ("Watching now"), or the watches they logged ("Recently watched"). Each row is a member on an
/// entry, with a time and, for a series played now, the episode.
class HomeRecentFeedSection : public HomeFeedSection
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A section is given by the home feed.")

    Q_PROPERTY(QString userScope READ userScope NOTIFY userScopeChanged FINAL)

public:
    /// One member's activity on one entry: playback now, or a logged watch.
    struct Item
    {
        int entryId = 0;
        int userId = 0;
        QString username;
        QString avatarUrl;
        std::optional<QString> episodeRef;
        QString displayName;
        QString timestamp;
        bool isWatched = false;
    };

    /// `watched`: the logged watches, else the playback now.
    explicit HomeRecentFeedSection(bool watched, QObject *parent = nullptr);

    QString userScope() const { return _userScope; }
    const QList<Item> &items() const { return _items; }
    int entryIdAt(int index) const override { return _items.value(index).entryId; }

    /// The chooser: the other scope loads the row; ignored while it loads.
    Q_INVOKABLE void choose(const QString &scope);
    /// The chooser's label of a scope ("All" for anything but "following") in `localeName`, the current
    /// language. Pass `S.localeName` so that a binding follows a language switch.
    Q_INVOKABLE static QString userScopeLabel(const QString &scope, const QString &localeName);

Q_SIGNALS:
    void userScopeChanged();

protected:
    Gate gate() const override;
    int itemCount() const override { return int(_items.size()); }
    QCoro::Task<QVariantMap> request() const override;
    bool read(const QVariantMap &answer) override;
    QList<HomeFeedRowModel::Row> rowsOfItems() const override;

private:
    Item itemOf(const QJsonObject &row) const;
    QVariantMap itemMap(const Item &item) const;

    bool _watched;
    QList<Item> _items;
    QString _userScope = QStringLiteral("all");
};
