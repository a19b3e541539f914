#pragma once

#include "api/page_request_timeout.h"
#include "model/library/lists_load_result.h"
#include "page/profile/lists/user_list_rows_model.h"
#include "shell/routing/app_navigation.h"
#include "widget/kit/ui_kit.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

/// The state of a member's lists panel: the member's lists in display order, opened in the library; on
/// one's own profile also creating (behind the rank gate), editing and deleting custom lists. Every reload
/// carries a serial, so when a save or a delete reloads while a reload runs only the latest one's lists are
/// shown. A reload that fails after lists were shown puts them back and says why in a snack bar.
class UserListsPanelState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    /// The member shown, whether it is the signed-in viewer, and the name the library labels its lists with.
    Q_PROPERTY(int userId READ userId WRITE setUserId NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool isOwnProfile READ isOwnProfile WRITE setIsOwnProfile NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QString ownerName READ ownerName WRITE setOwnerName NOTIFY settingsChanged FINAL)
    Q_PROPERTY(UserListRowsModel *rows READ rows CONSTANT FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorCode READ errorCode NOTIFY stateChanged FINAL)
    Q_PROPERTY(Body body READ body NOTIFY stateChanged FINAL)
    /// "Public lists: 6"; shown only once loaded without failure.
    Q_PROPERTY(QString headingText READ headingText NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showHeading READ showHeading NOTIFY stateChanged FINAL)
    /// The round add button: own profile, signed in, loaded without failure.
    Q_PROPERTY(bool showAddButton READ showAddButton NOTIFY stateChanged FINAL)
    /// The hint below the cards of an own profile without custom lists.
    Q_PROPERTY(bool showCreateHint READ showCreateHint NOTIFY stateChanged FINAL)
    /// The empty view's subtitle: the hint on one's own profile, none on another's.
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool deleting READ deleting NOTIFY stateChanged FINAL)

public:
    enum class Body { Spinner, Failure, Empty, Rows };
    Q_ENUM(Body)

    using ListsRequest = std::function<QCoro::Task<ListsLoadResult>(bool own, int userId)>;

    static constexpr std::chrono::milliseconds defaultRequestTimeout = pageRequestTimeout;

    explicit UserListsPanelState(QObject *parent = nullptr);
    ~UserListsPanelState() override;

    void classBegin() override { }
    void componentComplete() override;

    int userId() const { return _userId; }
    void setUserId(int userId);
    bool isOwnProfile() const { return _own; }
    void setIsOwnProfile(bool own);
    QString ownerName() const { return _ownerName; }
    void setOwnerName(const QString &name);
    UserListRowsModel *rows() { return &_rows; }
    bool loading() const { return _loading; }
    QString errorMessage() const { return _errorMessage.value_or(QString()); }
    QString errorCode() const { return _errorCode.value_or(QString()); }
    Body body() const;
    QString headingText() const;
    bool showHeading() const { return !_loading && !_errorMessage; }
    bool showAddButton() const;
    bool showCreateHint() const;
    QString emptySubtitle() const;
    bool deleting() const { return _deleting; }

    /// Where the kit's snack bars and dialogs go; the engine's kit when unset.
    void setUiKit(UiKit *kit) { _kit = kit; }
    /// Where the library opens; the engine's navigation when unset.
    void setNavigation(AppNavigation *navigation) { _navigation = navigation; }
    /// A reload or a delete silent this long fails (a reload with the connection text); zero waits forever.
    void setRequestTimeout(std::chrono::milliseconds timeout) { _timeout = timeout; }

    /// Loads the lists again; an answer of an earlier reload that lands later is dropped.
    Q_INVOKABLE void reload();
    /// Opens the list of card `row` in the library: on another member's profile with that member as owner.
    Q_INVOKABLE void openList(int row);
    /// Whether the viewer may make a new list; when the rank gate refuses, its message shows in a snack bar.
    Q_INVOKABLE bool mayCreate();
    /// Asks before deleting the custom list of card `row`, then deletes it and reloads.
    Q_INVOKABLE void deleteList(int row);
    /// The UserList of card `row` for the editor; null for none.
    Q_INVOKABLE QVariant listAt(int row) const;

Q_SIGNALS:
    void settingsChanged();
    void stateChanged();

private:
    QCoro::Task<> deleteAfterConfirmation(UserList list);
    void applyAnswer(const ListsLoadResult &answer);
    void showSnack(const QString &message, int type);
    UiKit *kit() const;
    AppNavigation *navigation() const;

    int _userId = 0;
    bool _own = false;
    QString _ownerName;
    bool _completed = false;
    UserListRowsModel _rows;
    bool _loading = true;
    /// The last applied answer brought lists (none, or some).
    bool _listsShown = false;
    bool _deleting = false;
    std::optional<QString> _errorMessage;
    std::optional<QString> _errorCode;
    /// Raised by every reload; only the answer of the latest is applied.
    quint64 _reloadSerial = 0;
    std::chrono::milliseconds _timeout = defaultRequestTimeout;
    QPointer<UiKit> _kit;
    QPointer<AppNavigation> _navigation;
};
