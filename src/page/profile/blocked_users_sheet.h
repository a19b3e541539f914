#pragma once

#include "widget/kit/sheet/paginated_user_list_model.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// The members the signed-in member blocked, or those who blocked them, for the blocked sheet of one's own
/// profile: pages of 50 by offset with the rows of the follow sheet. Set `mode`, then `start()`.
class BlockedUsersSheet : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY changed FINAL)
    /// The pages; null before `start()`.
    Q_PROPERTY(PaginatedUserListModel *pages READ pages NOTIFY changed FINAL)
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed FINAL)

public:
    /// `BlockedByMe` lists "/blocked-users" ("Blocked"), `BlockedMe` "/blocked-by-users" ("Blockers").
    enum class Mode { BlockedByMe, BlockedMe };
    Q_ENUM(Mode)

    static constexpr int pageSize = 50;

    explicit BlockedUsersSheet(QObject *parent = nullptr);

    Mode mode() const { return _mode; }
    void setMode(Mode mode);
    PaginatedUserListModel *pages() const { return _pages; }
    QString title() const;
    QString emptyTitle() const;

    /// Fetches the first page (again, from offset 0, with a fresh list).
    Q_INVOKABLE void start();

Q_SIGNALS:
    void changed();

private:
    Mode _mode = Mode::BlockedByMe;
    QPointer<PaginatedUserListModel> _pages;
};
