#pragma once

#include "page/inbox/chat/conversation_list_model.h"
#include "shell/routing/app_navigation.h"
#include "widget/kit/load/paged_list.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

/// The member's private conversations: pages of 20 by offset on the kit's paged list, whose one generation
/// drops a further page asked before a reload; the reload (pull, refresh action, return from a chat) and
/// opening a conversation's chat. A site that does not answer within the page time-out leaves the failure
/// with Retry. Lives as long as its page; continuations check it is still there.
class PrivateConversationsController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    /// The loaded conversations.
    Q_PROPERTY(ConversationListModel *conversations READ conversations CONSTANT FINAL)
    /// Their pages: the first page's wait, the further pages and the row under the list.
    Q_PROPERTY(PagedList *pages READ pages CONSTANT FINAL)
    /// No conversation is loaded.
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged FINAL)

public:
    /// Conversations per page; a page this long says another may follow.
    static constexpr int pageSize = 20;
    /// The next page loads once the spinner row under the list (64 px) comes within 250 px of the view.
    static constexpr qreal scrollTrigger = 250 + 64;

    explicit PrivateConversationsController(QObject *parent = nullptr);
    ~PrivateConversationsController() override;

    void classBegin() override { }
    /// Takes the page engine's navigation unless a test set one, and starts.
    void componentComplete() override;

    ConversationListModel *conversations() { return &_conversations; }
    PagedList *pages() { return &_pages; }
    bool loading() const { return _pages.loading(); }
    bool loadingMore() const { return _pages.loadingMore(); }
    bool more() const { return _pages.hasMore(); }
    bool empty() const { return _conversations.isEmpty(); }

    void setNavigation(AppNavigation *navigation) { _navigation = navigation; }
    /// How long a request may run before the page gives up on it (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout) { _pages.setRequestTimeout(timeout); }

    /// The first load; runs once.
    void start();

    /// The app bar's refresh action shows only on a window wider than 800 px.
    Q_INVOKABLE static bool refreshActionShown(qreal windowWidth) { return windowWidth > 800; }
    /// Empties the list and loads the first page again.
    Q_INVOKABLE void reload();
    /// Fetches the page after the loaded conversations, unless one is loading or none is left.
    void loadMore() { _pages.loadMore(); }
    /// Opens the chat with the other member of conversation `row`; the list reloads when it closes.
    Q_INVOKABLE void openChat(int row);

Q_SIGNALS:
    void emptyChanged();

private:
    /// A page as the site gave it; none when it never answered.
    using Page = std::optional<QList<Conversation>>;

    static QCoro::Task<Page> fetchPage(PagedList::Request request);
    PagedList::Outcome applyPage(const Page &page, PagedList::Request request);

    ConversationListModel _conversations;
    PagedList _pages;
    QPointer<AppNavigation> _navigation;
    bool _started = false;
};
