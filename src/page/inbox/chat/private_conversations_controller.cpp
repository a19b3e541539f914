#include "page/inbox/chat/private_conversations_controller.h"

#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "shell/app_navigation.h"
#include "shell/shell_services.h"

#include <QQmlEngine>
#include <QTimer>

PrivateConversationsController::PrivateConversationsController(QObject *parent)
    : QObject(parent)
{
    connect(&_conversations, &QAbstractItemModel::rowsInserted, this, &PrivateConversationsController::emptyChanged);
    connect(&_conversations, &QAbstractItemModel::modelReset, this, &PrivateConversationsController::emptyChanged);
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
    loadFirstPage();
}

void PrivateConversationsController::loadMore()
{
    if (_loading || _loadingMore || !_more)
        return;
    loadFurtherPage();
}

void PrivateConversationsController::openChat(int row)
{
    if (row < 0 || row >= _conversations.size() || !_navigation)
        return;
    const MessageUser &other = _conversations.at(row).otherUser;
    QCoro::Task<QVariant> chat = _navigation->pushPrivateChat(other.id, other.username, other.avatarUrl);
    QCoro::connect(std::move(chat), this, [this](const QVariant &) { reload(); });
}

void PrivateConversationsController::guardTurn(quint64 &turn, quint64 serial, std::function<void()> onTimeout)
{
    // `turn` is a member of this controller, which the timer's context keeps alive for the lambda.
    QTimer::singleShot(_requestTimeout, this, [&turn, serial, onTimeout = std::move(onTimeout)] {
        if (turn != serial)
            return;
        ++turn;
        onTimeout();
    });
}

QCoro::Task<> PrivateConversationsController::loadFirstPage()
{
    QPointer<PrivateConversationsController> self(this);
    const quint64 generation = ++_generation;
    // A further page still in flight belongs to the list being replaced.
    ++_furtherTurn;
    setLoadingMore(false);
    setLoading(true);
    _conversations.clear();
    setMore(true);
    const quint64 turn = ++_firstTurn;
    guardTurn(_firstTurn, turn, [this] {
        ++_generation;
        applyFirstPage({});
    });
    QCoro::Task<QList<Conversation>> request = ReelmondeApi::getConversations(0);
    const QList<Conversation> page = co_await std::move(request);
    if (!self || generation != _generation)
        co_return;
    ++_firstTurn;
    applyFirstPage(page);
}

QCoro::Task<> PrivateConversationsController::loadFurtherPage()
{
    QPointer<PrivateConversationsController> self(this);
    const quint64 generation = _generation;
    const quint64 turn = ++_furtherTurn;
    setLoadingMore(true);
    guardTurn(_furtherTurn, turn, [this] { applyFurtherPage({}); });
    QCoro::Task<QList<Conversation>> request = ReelmondeApi::getConversations(_conversations.size());
    const QList<Conversation> page = co_await std::move(request);
    if (!self || generation != _generation || turn != _furtherTurn)
        co_return;
    ++_furtherTurn;
    applyFurtherPage(page);
}

void PrivateConversationsController::applyFirstPage(const QList<Conversation> &page)
{
    _conversations.append(page);
    setMore(page.size() >= pageSize);
    setLoading(false);
}

void PrivateConversationsController::applyFurtherPage(const QList<Conversation> &page)
{
    _conversations.append(page);
    setMore(page.size() >= pageSize);
    setLoadingMore(false);
}

void PrivateConversationsController::setLoading(bool loading)
{
    if (_loading == loading)
        return;
    _loading = loading;
    Q_EMIT loadingChanged();
}

void PrivateConversationsController::setLoadingMore(bool loading)
{
    if (_loadingMore == loading)
        return;
    _loadingMore = loading;
    Q_EMIT loadingMoreChanged();
}

void PrivateConversationsController::setMore(bool more)
{
    if (_more == more)
        return;
    _more = more;
    Q_EMIT moreChanged();
}
