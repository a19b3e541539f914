#pragma once

#include "api/page_request_timeout.h"
#include "page/inbox/chat/conversation_list_model.h"
#include "shell/app_navigation.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

/// The member's private conversations: pages of 20 by offset, the reload (pull, refresh action, return from
/// a chat) and opening a conversation's chat. One load generation covers the first and the further pages,
/// so a further page asked before a reload is dropped instead of landing on the reloaded list. Lives as
/// long as its page; continuations check it is still there.
class PrivateConversationsController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    /// The loaded conversations.
    Q_PROPERTY(ConversationListModel *conversations READ conversations CONSTANT FINAL)
    /// A full load runs (the list is replaced by a spinner).
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    /// A further page is being fetched.
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadingMoreChanged FINAL)
    /// Another page may exist: the last one held 20 or more.
    Q_PROPERTY(bool more READ more NOTIFY moreChanged FINAL)
    /// No conversation is loaded.
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged FINAL)

public:
    /// Conversations per page; a page this long says another may follow.
    static constexpr int pageSize = 20;

    explicit PrivateConversationsController(QObject *parent = nullptr);
    ~PrivateConversationsController() override;

    void classBegin() override { }
    /// Takes the page engine's navigation unless a test set one, and starts.
    void componentComplete() override;

    ConversationListModel *conversations() { return &_conversations; }
    bool loading() const { return _loading; }
    bool loadingMore() const { return _loadingMore; }
    bool more() const { return _more; }
    bool empty() const { return _conversations.isEmpty(); }

    void setNavigation(AppNavigation *navigation) { _navigation = navigation; }
    /// How long a request may run before the page gives up on it (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout) { _requestTimeout = timeout; }

    /// The first load; runs once.
    void start();

    /// The app bar's refresh action shows only on a window wider than 800 px.
    Q_INVOKABLE static bool refreshActionShown(qreal windowWidth) { return windowWidth > 800; }
    /// Empties the list and loads the first page again.
    Q_INVOKABLE void reload();
    /// Fetches the page after the loaded conversations, unless one is loading or none is left.
    Q_INVOKABLE void loadMore();
    /// Opens the chat with the other member of conversation `row`; the list reloads when it closes.
    Q_INVOKABLE void openChat(int row);

Q_SIGNALS:
    void loadingChanged();
    void loadingMoreChanged();
    void moreChanged();
    void emptyChanged();

private:
    QCoro::Task<> loadFirstPage();
    QCoro::Task<> loadFurtherPage();
    /// After the time-out `onTimeout` runs once unless `turn` has moved past `serial` by then.
    void guardTurn(quint64 &turn, quint64 serial, std::function<void()> onTimeout);
    void applyFirstPage(const QList<Conversation> &page);
    void applyFurtherPage(const QList<Conversation> &page);
    void setLoading(bool loading);
    void setLoadingMore(bool loading);
    void setMore(bool more);

    ConversationListModel _conversations;
    QPointer<AppNavigation> _navigation;
    std::chrono::milliseconds _requestTimeout = pageRequestTimeout;
    /// Raised by every first-page load: answers of an older generation are dropped.
    quint64 _generation = 0;
    /// Turns of the first and further pages' time-out guards: an answer that arrives ends its guard.
    quint64 _firstTurn = 0;
    quint64 _furtherTurn = 0;
    bool _started = false;
    bool _loading = true;
    bool _loadingMore = false;
    bool _more = true;
};
