#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// The member's notifications as the site sent them (string-keyed maps), pages appended in the order
/// received. Titles and messages are plain text; the read state is true only when the site sent exactly true.
class NotificationListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the notifications page's controller")

public:
    enum Role {
        NotificationIdRole = Qt::UserRole + 1,
        TitleRole,
        MessageRole,
        DateTextRole,
        ReadRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// "id" as an integer when it is a number, else 0.
    static int idOf(const QVariantMap &notification);
    /// "read_status" is exactly true.
    static bool isRead(const QVariantMap &notification);

    void replace(const QVariantList &notifications);
    /// Answers how many rows were added.
    int append(const QVariantList &notifications);
    /// Marks read every notification when `id` is 0, else the first one with that id.
    void markRead(int id);

    int size() const { return int(_items.size()); }
    bool isEmpty() const { return _items.isEmpty(); }
    const QVariantMap &at(int row) const { return _items.at(row); }
    /// Every loaded notification is read (true for none).
    bool allRead() const;

private:
    QList<QVariantMap> _items;
};
