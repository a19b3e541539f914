/*
 * Fills a list model with conversations page by page. The paged list calls fetchPage, then
 * applyPage, which appends the rows and hands back the next offset, so paging always continues
 * from the number of rows held. componentComplete starts the first load once; reload and the
 * return from a chat begin again from an emptied list.
 */
#include "page/inbox/chat/private_conversations_controller.h"

#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "shell/routing/app_navigation.h"
#include "shell/shell_services.h"

#include <QQmlEngine>

PrivateConversationsController::PrivateConversationsController(QObject *parent)
    : QObject(parent)
    , _pages(0, this)
{
    connect(&_conversations, &QAbstractItemModel::rowsInserted, this, &PrivateConversationsController::emptyChanged);
    connect(&_conversations, &QAbstractItemModel::modelReset, this, &PrivateConversationsController::emptyChanged);
    _pages.setLoadMoreDistance(scrollTrigger);
    _pages.setSource<Page>(
        &PrivateConversationsController::fetchPage,
        [this](const Page &page, PagedList::Request request) { return applyPage(page, request); },
        [](PagedList::Request) { return Page(); });
}

PrivateConversationsController::~PrivateConversationsController() = default;

void PrivateConversationsController::componentComplete()
{
    if (QQmlEngine *engine = qmlEngine(this); engine && !_navigation) {
        if (ShellServices *shell = ShellServices::fromEngine(engine))
            _navigation = shell->navigation();
    }
    start();
}

void PrivateConversationsController::start()
{
    if (_started)
        return;
    _started = true;
    _conversations.setOwnId(AppState::instance().currentUser().id);
    reload();
}

void PrivateConversationsController::reload()
{
    // Rows are only ever appended, so the list must be empty before the first page is asked for
    // again; otherwise old rows would stay above the new ones.
    _conversations.clear();
    _pages.reload();
}

void PrivateConversationsController::openChat(int row)
{
    if (row < 0 || row >= _conversations.size() || !_navigation)
        return;
    const MessageUser &other = _conversations.at(row).otherUser;
    QCoro::Task<QVariant> chat = _navigation->pushPrivateChat(other.id, other.username, other.avatarUrl);
    // The chat's result is ignored: any return reloads. Passing `this` as context drops the
    // continuation once the controller is gone.
    QCoro::connect(std::move(chat), this, [this](const QVariant &) { reload(); });
}

QCoro::Task<PrivateConversationsController::Page> PrivateConversationsController::fetchPage(PagedList::Request request)
{
    // A failed page reads as an empty one, as the site's operation gives it.
    QCoro::Task<QList<Conversation>> load = ReelmondeApi::getConversations(request.page);
    co_return co_await std::move(load);
}

PagedList::Outcome PrivateConversationsController::applyPage(const Page &page, PagedList::Request request)
{
    if (!page)
        return {.state = request.first ? LoadState::timedOutState() : LoadState::failedState(QString())};
    _conversations.append(*page);
    // A full page of 20 gives next 20 and asks for more; 7 further rows give next 27 and end
    // paging. A total of exactly 40 costs one extra, empty page.
    return {.added = int(page->size()), .hasMore = page->size() >= pageSize, .next = _conversations.size()};
}
