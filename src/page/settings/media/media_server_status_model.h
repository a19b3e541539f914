#pragma once

#include "model/media/reelmonde_media_server_row.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

/// The member's media servers as the "My content" page shows them, each with its live status.
class MediaServerStatusModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by MediaNasSettingsController")

public:
    /// Where a server stands from this computer.
    enum class Status {
        /// The check runs (or has not run yet).
        Checking,
        /// It answers and accepts the token held here.
        Ready,
        /// It answers; a token is requested when the library first uses it.
        Available,
        /// No address answers.
        Unreachable,
        /// It refused the member or the token held here.
        AccessDenied,
    };
    Q_ENUM(Status)

    enum Role {
        TitleRole = Qt::UserRole + 1,
        OwnerRole,
        IndexTotalRole,
        StatusRole,
        ServerIdRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// Replaces every row; each starts as Checking.
    void reset(const QList<ReelmondeMediaServerRow> &rows);
    const QList<ReelmondeMediaServerRow> &rows() const { return _rows; }
    Status status(int row) const;
    void setStatus(int row, Status status);
    /// The row's display name becomes the one its server reported.
    void setDisplayName(int row, const QString &name);

    /// The card title: the row's list title, else its resolved address.
    static QString titleOf(const ReelmondeMediaServerRow &row);

private:
    QList<ReelmondeMediaServerRow> _rows;
    QList<Status> _statuses;
};
