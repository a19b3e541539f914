#pragma once

#include "widget/kit/sheet/paginated_user_list_model.h"
#include "widget/kit/sheet/reelmonde_sheet_user_row_data.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// The followers or the followed members of one member, for the follow sheet of a profile: pages of 50 by
/// offset, each row a member with the moment of the follow. Set `mode` and `memberId`, then `start()`.
class FollowListSheet : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY changed FINAL)
    Q_PROPERTY(int memberId READ memberId WRITE setMemberId NOTIFY changed FINAL)
    /// The pages; null before `start()`.
    Q_PROPERTY(PaginatedUserListModel *pages READ pages NOTIFY changed FINAL)
    /// The sheet's title.
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    /// The empty state's text, fixed when the sheet starts.
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed FINAL)

public:
    enum class Mode { Followers, Following };
    Q_ENUM(Mode)

    static constexpr int pageSize = 50;

    explicit FollowListSheet(QObject *parent = nullptr);

    Mode mode() const { return _mode; }
    void setMode(Mode mode);
    int memberId() const { return _memberId; }
    void setMemberId(int id);
    PaginatedUserListModel *pages() const { return _pages; }
    QString title() const;
    QString emptyTitle() const { return _emptyTitle; }

    /// Fetches the first page (again, from offset 0, with a fresh list).
    Q_INVOKABLE void start();

    /// The empty text: the signed-in member's own wording on their own profile, else the other member's.
    static QString followSheetEmptyTitle(Mode mode, int memberId);
    /// A row of the follow and blocked lists: "user_id", "display_name" else "username", "avatar_url", and the
    /// date line as the subtitle.
    static ReelmondeSheetUserRowData parseFollowUser(const QVariantMap &row);
    /// "created_at" as local date and time in the member's format; empty for none or "0000-00-00 00:00:00".
    static QString formatFollowDate(const QVariantMap &row);
    /// "created_at" as trimmed text (any value in its text form); empty when absent.
    static QString readBlockedUserJsonString(const QVariantMap &row);
    /// The answer's "errorMessage" when not blank, else the generic failure text.
    static QString sheetErrorText(const QString &errorMessage);

Q_SIGNALS:
    void changed();

private:
    Mode _mode = Mode::Followers;
    int _memberId = 0;
    QString _emptyTitle;
    QPointer<PaginatedUserListModel> _pages;
};
