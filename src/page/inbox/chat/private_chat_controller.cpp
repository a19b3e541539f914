/*
 * Runs one conversation as coroutines that ask the site and feed the answers into one message
 * list. start() launches the first load and the poll timer; polls, sends and older pages then
 * merge into that same list. After a wait, a coroutine first checks that the controller still
 * exists and, where it uses a request turn, that the turn is still open, so a late answer is
 * dropped. Received change times advance a cursor that bounds the next poll. Edits and deletions
 * appear in the list only once a poll brings them.
 */
#include "page/inbox/chat/private_chat_controller.h"

#include "api/api_result.h"
#include "api/api_result_view.h"
#include "api/reelmonde_api.h"
#include "api/reelmonde_members_api.h"
#include "core/app_state.h"
#include "generated/s.h"

#include <QQmlEngine>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// `moment` in the poll cursor's form.
QString cursorText(const QDateTime &moment)
{
    // A throwaway message carries the time through pollCursor(), so the text has exactly the form
    // that function gives real messages.
    PrivateMessage at;
    at.createdAt = moment;
    at.createdAtFromSite = true;
    return PrivateMessage::pollCursor({at});
}

} // namespace

PrivateChatController::PrivateChatController(QObject *parent)
    : QObject(parent)
    , _loadTurn(this)
    , _pollTurn(this)
    , _readTurn(this)
    , _olderTurn(this)
    , _sendTurn(this)
{
    _pollTimer.setInterval(5s);
    connect(&_pollTimer, &QTimer::timeout, this, &PrivateChatController::pollOnce);
    // Fires on every insertion, also when messages were held before; a binding then just reads the
    // same value again.
    connect(&_messages, &QAbstractItemModel::rowsInserted, this, &PrivateChatController::emptyChanged);
}

PrivateChatController::~PrivateChatController() = default;

void PrivateChatController::componentComplete()
{
    if (QQmlEngine *engine = qmlEngine(this); engine && !_kit)
        _kit = UiKit::of(engine);
    start();
}

void PrivateChatController::setUserId(int id)
{
    // The id is fixed once the conversation has started, because the requests and the held
    // messages belong to it.
    if (id == _userId || _started)
        return;
    _userId = id;
    Q_EMIT userIdChanged();
    // inputEnabled depends on the id too and has blockedChanged as its notify signal.
    Q_EMIT blockedChanged();
}

void PrivateChatController::start()
{
    if (_started)
        return;
    _started = true;
    // Must come before the first merge: ofThisConversation() compares senders and recipients with
    // this id.
    _messages.setOwnId(AppState::instance().currentUser().id);
    // Without a real other member there is nothing to ask and nobody to write to.
    if (_userId <= 0) {
        // Both states start out as if a load were pending, so they are settled by hand when none
        // will run.
        setMoreOlder(false);
        setLoadState(LoadState::loadedState());
        return;
    }
    loadInitial();
    // The timer may start right away, since pollOnce() ignores ticks until the first load is done.
    _pollTimer.start();
}

QString PrivateChatController::cursor() const
{
    return cursorText(_cursor);
}

void PrivateChatController::setRequestTimeout(std::chrono::milliseconds timeout)
{
    for (RequestTurn *turn : {&_loadTurn, &_pollTurn, &_readTurn, &_olderTurn, &_sendTurn})
        turn->setTimeout(timeout);
}

void PrivateChatController::retry()
{
    // loadInitial() sets the loading state before its first wait, so a second press finds no
    // failure and starts nothing.
    if (_loadState.failed())
        loadInitial();
}

QList<PrivateMessage> PrivateChatController::ofThisConversation(const QList<PrivateMessage> &received) const
{
    const int me = _messages.ownId();
    QList<PrivateMessage> kept;
    kept.reserve(received.size());
    for (const PrivateMessage &message : received) {
        // Both ids must match, in either direction: with own id 7 and the other member 9, messages
        // 7 to 9 and 9 to 7 stay, while 9 to 3 is dropped.
        if ((message.senderId == me && message.recipientId == _userId)
            || (message.senderId == _userId && message.recipientId == me))
            kept.append(message);
    }
    return kept;
}

void PrivateChatController::mergeReceived(const QList<PrivateMessage> &received,
                                          ChatMessageListModel::Placement placement)
{
    const QList<PrivateMessage> kept = ofThisConversation(received);
    _messages.merge(kept, placement);
    // Only the filtered messages count, so a message of another conversation cannot move the
    // cursor.
    advanceCursor(kept);
}

void PrivateChatController::advanceCursor(const QList<PrivateMessage> &received)
{
    // Only times the site sent: a stand-in for a missing time would move the cursor past real changes.
    QDateTime latest = _cursor;
    for (const PrivateMessage &message : received) {
        const QDateTime changed = message.siteLatestTimestamp();
        // An unset cursor takes the first valid time; after that only a later one replaces it, so
        // the cursor never goes back.
        if (changed.isValid() && (!latest.isValid() || changed > latest))
            latest = changed;
    }
    if (latest == _cursor)
        return;
    _cursor = latest;
    Q_EMIT cursorChanged();
}

QCoro::Task<> PrivateChatController::loadInitial()
{
    QPointer<PrivateChatController> self(this);
    setLoadState(LoadState::loadingState());
    const quint64 turn = _loadTurn.begin([this] {
        setMoreOlder(false);
        setLoadState(LoadState::timedOutState());
    });
    const BlockState block = co_await ReelmondeMembersApi::isBlockedUser(_userId);
    // One turn, and so one time-out, spans both requests: it is only looked at here and is ended
    // after the page arrives.
    if (!self || !_loadTurn.isOpen(turn))
        co_return;
    if (block.iBlockedThem || block.theyBlockedMe) {
        _loadTurn.end(turn);
        setBlocked(true);
        setMoreOlder(false);
        // A blocked conversation counts as loaded, so neither a spinner nor Retry remains; the
        // blocked flag keeps polls and input off.
        setLoadState(LoadState::loadedState());
        co_return;
    }
    const QList<PrivateMessage> page = co_await ReelmondeApi::getMessages(_userId);
    if (!self || !_loadTurn.end(turn))
        co_return;
    applyFirstPage(page);
}

void PrivateChatController::applyFirstPage(const QList<PrivateMessage> &page)
{
    // A send or a poll may have brought messages already: the page is merged, not put in their place.
    mergeReceived(page, ChatMessageListModel::Placement::Anywhere);
    // The page is counted as received, before filtering: 50 messages mean older ones may exist, 49
    // mean the end was reached.
    setMoreOlder(page.size() >= pageSize);
    setLoadState(LoadState::loadedState());
    updateReadStatus();
}

void PrivateChatController::pollOnce()
{
    // A tick never overlaps the previous poll: a late answer could otherwise bring back an older state.
    if (polling() || !_loadState.loaded() || _blocked || _userId <= 0)
        return;
    poll();
}

QCoro::Task<> PrivateChatController::poll()
{
    QPointer<PrivateChatController> self(this);
    // Begun without a callback, unlike the first load: a poll that times out changes nothing on
    // the page.
    const quint64 turn = _pollTurn.begin();
    // Remembered before the wait, because a send answered meanwhile may set the cursor although
    // this request went out without one.
    const bool newestPage = !_cursor.isValid();
    std::optional<QString> after;
    // The site's times are whole seconds and its filter is strict: asking from one second earlier keeps
    // the changes of the cursor's own second; the merge by id makes the overlap harmless.
    if (!newestPage)
        after = cursorText(_cursor.addSecs(-1));
    const QList<PrivateMessage> received = co_await ReelmondeApi::getMessages(_userId, std::nullopt, after);
    if (!self || !_pollTurn.end(turn))
        co_return;
    if (_blocked)
        co_return;
    // Without a cursor the newest page is read, so an empty conversation still receives messages.
    const bool wasEmpty = _messages.isEmpty();
    // A poll can return a changed message of any age. Added while older pages are still unloaded,
    // it would become the oldest held one, and fetchOlder() would skip everything between it and
    // the rest. With nothing older left, or when the newest page fills an empty list, no such gap
    // can arise.
    const bool whole = !_moreOlder || (newestPage && wasEmpty);
    mergeReceived(received,
                  whole ? ChatMessageListModel::Placement::Anywhere : ChatMessageListModel::Placement::NewerOnly);
    // Only a newest page tells by its length whether older messages exist; an answer bounded by
    // the cursor holds just the changes.
    if (newestPage && wasEmpty)
        setMoreOlder(received.size() >= pageSize);
    updateReadStatus();
}

QCoro::Task<> PrivateChatController::updateReadStatus()
{
    // First load, polls and sends all end here. A call that meets a running question is dropped,
    // and a later poll asks again.
    if (_readTurn.busy())
        co_return;
    // Only the messages unread when the question is asked: one sent meanwhile is not covered by the answer.
    const QList<int> unread = _messages.ownUnreadIds();
    if (unread.isEmpty())
        co_return;
    QPointer<PrivateChatController> self(this);
    const quint64 turn = _readTurn.begin();
    const std::optional<bool> read = co_await ReelmondeApi::getMessageReadStatus(_userId);
    if (!self || !_readTurn.end(turn))
        co_return;
    // No answer is treated as unread, so the marks stay as they are until a later question
    // succeeds.
    if (read.value_or(false))
        _messages.markRead(unread);
}

void PrivateChatController::loadOlder()
{
    if (_loadingOlder || !_moreOlder || _messages.isEmpty() || _blocked)
        return;
    fetchOlder();
}

QCoro::Task<> PrivateChatController::fetchOlder()
{
    QPointer<PrivateChatController> self(this);
    // Set before the first wait, so another loadOlder() during the fetch returns at once.
    setLoadingOlder(true);
    // A time-out clears only the loading flag; moreOlder stays true, so the same page can be asked
    // for again.
    const quint64 turn = _olderTurn.begin([this] { setLoadingOlder(false); });
    const QList<PrivateMessage> page = co_await ReelmondeApi::getMessages(_userId, _messages.oldestId());
    if (!self || !_olderTurn.end(turn))
        co_return;
    // An older page does not move the cursor: its changes are older than what the poll asks for, or come
    // again with the next poll.
    _messages.merge(ofThisConversation(page), ChatMessageListModel::Placement::Anywhere);
    setMoreOlder(page.size() >= pageSize);
    setLoadingOlder(false);
}

void PrivateChatController::submit()
{
    const QString text = _draft.trimmed();
    if (text.isEmpty() || _sending || !inputEnabled())
        return;
    if (_editingId > 0) {
        const int id = _editingId;
        const QString original = _editingOriginalText;
        saveEdit(id, original, text);
    } else {
        sendNew(text);
    }
}

bool PrivateChatController::handleKey(int key, bool autoRepeat)
{
    // The keypad's Enter (Qt::Key_Enter) and repeats stay with the field.
    if (key != Qt::Key_Return || autoRepeat)
        return false;
    // With the panel open, Return only closes it; the draft is sent by the next press.
    if (_emojiPanelShown)
        setEmojiPanelShown(false);
    else
        submit();
    return true;
}

// The text is taken by value because the coroutine outlives submit(), whose local string is gone
// after the first wait.
QCoro::Task<> PrivateChatController::sendNew(QString text)
{
    QPointer<PrivateChatController> self(this);
    setSending(true);
    // The field is emptied at once, so the next message can be typed during the wait; failSend()
    // returns the text if needed.
    replaceDraft({}, 0);
    const quint64 turn = _sendTurn.begin([this, text] { failSend(text); });
    const std::optional<PrivateMessage> stored = co_await ReelmondeApi::sendMessage(_userId, text);
    // After a time-out the turn can no longer be ended, so a late answer does not report the
    // failure a second time.
    if (!self || !_sendTurn.end(turn))
        co_return;
    if (!stored) {
        failSend(text);
        co_return;
    }
    setSending(false);
    // The stored message goes through the same path as a poll's, so its time may advance the
    // cursor as well.
    mergeReceived({*stored}, ChatMessageListModel::Placement::NewerOnly);
    updateReadStatus();
}

void PrivateChatController::failSend(const QString &text)
{
    setSending(false);
    showError(S::current()->messagesErrorSend());
    giveBack(text);
}

QCoro::Task<> PrivateChatController::saveEdit(int messageId, QString original, QString text)
{
    QPointer<PrivateChatController> self(this);
    setSending(true);
    // Edit mode ends before the wait, which lets another edit start meanwhile; failEdit() checks
    // for that.
    setEditing(0, {});
    replaceDraft({}, 0);
    // Read before the request goes out, so that the time-out callback and the error branch share
    // the same text.
    const QString fallback = S::current()->messagesErrorEdit();
    const quint64 turn = _sendTurn.begin(
        [this, messageId, original, text, fallback] { failEdit(messageId, original, text, fallback); });
    const QVariantMap result = co_await ReelmondeApi::editMessage(messageId, text);
    if (!self || !_sendTurn.end(turn))
        co_return;
    if (!ApiResultView(result).ok()) {
        // The site's own message is preferred; the general one serves when the result holds none.
        failEdit(messageId, original, text, reelmondeApiErrorMessage(result).value_or(fallback));
        co_return;
    }
    // The list keeps the old text until the poll brings the edited message with its edit time.
    setSending(false);
}

void PrivateChatController::failEdit(int messageId, const QString &original, const QString &text,
                                     const QString &message)
{
    setSending(false);
    showError(message);
    // The edit strip comes back unless another edit was started meanwhile.
    if (_editingId > 0 || !_messages.find(messageId)) {
        // The rejected text still returns, ahead of whatever the field holds now, but without its
        // edit mode.
        giveBack(text);
        return;
    }
    // The strip gets the text from before the edit, while the field gets the rejected new one.
    setEditing(messageId, original);
    giveBack(text);
}

void PrivateChatController::giveBack(const QString &text)
{
    const QString typed = _draft;
    // If "hello" failed and "wor" was typed meanwhile, the field becomes "hello", a line break and
    // "wor", with the caret at 5, right after the returned text.
    replaceDraft(typed.isEmpty() ? text : text + u'\n' + typed, int(text.size()));
}

void PrivateChatController::startEdit(int messageId)
{
    const PrivateMessage *message = _messages.find(messageId);
    if (!message || !_messages.isOwn(*message) || message->deletedAt.isValid() || !inputEnabled())
        return;
    // A message without text opens as an empty field.
    const QString text = message->message.value_or(QString());
    setEditing(messageId, text);
    // Anything typed before is replaced and not kept.
    replaceDraft(text, int(text.size()));
}

void PrivateChatController::cancelEdit()
{
    setEditing(0, {});
    replaceDraft({}, 0);
}

void PrivateChatController::confirmDelete(int messageId)
{
    const PrivateMessage *message = _messages.find(messageId);
    if (!message || !_messages.isOwn(*message) || message->deletedAt.isValid() || !_kit)
        return;
    deleteAfterConfirmation(messageId);
}

QCoro::Task<> PrivateChatController::deleteAfterConfirmation(int messageId)
{
    QPointer<PrivateChatController> self(this);
    const S &s = *S::current();
    // Read before the first wait, so the reference to the current strings is not used after it.
    const QString fallback = s.messagesErrorDelete();
    DialogRequest *question
        = _kit->showConfirmDialogGlobal(s.messagesDeleteConfirm(), s.messagesDelete(), s.messagesDelete(), true);
    const QVariant confirmed = co_await question->result();
    // Anything other than true, including an invalid result, counts as a refusal.
    if (!self || confirmed != QVariant(true))
        co_return;
    const QVariantMap result = co_await ReelmondeApi::deleteMessage(messageId);
    if (!self)
        co_return;
    // The list keeps the message until the poll brings its deletion.
    if (!ApiResultView(result).ok())
        showError(reelmondeApiErrorMessage(result).value_or(fallback));
}

void PrivateChatController::toggleEmojiPanel()
{
    setEmojiPanelShown(!_emojiPanelShown);
    // The flag has already changed here: opening the panel asks the field to give up the focus,
    // closing it asks the field to take it.
    Q_EMIT fieldFocusRequested(!_emojiPanelShown);
}

void PrivateChatController::insertEmoji(const QString &emoji, int selectionStart, int selectionEnd)
{
    const int length = int(_draft.size());
    if (selectionStart >= 0 && selectionEnd >= 0) {
        // The ends may come in either order and beyond the text. With the draft "abcd", a
        // selection from 3 to 1 and an emoji of two UTF-16 units, "bc" is replaced and the caret
        // lands at 3.
        const int from = std::clamp(std::min(selectionStart, selectionEnd), 0, length);
        const int to = std::clamp(std::max(selectionStart, selectionEnd), 0, length);
        replaceDraft(_draft.left(from) + emoji + _draft.mid(to), from + int(emoji.size()));
    } else {
        const QString text = _draft + emoji;
        replaceDraft(text, int(text.size()));
    }
}

void PrivateChatController::setDraft(const QString &text)
{
    // The field may write back the text it was just given; the comparison ends that exchange.
    if (text == _draft)
        return;
    _draft = text;
    Q_EMIT draftChanged();
}

void PrivateChatController::replaceDraft(const QString &text, int caret)
{
    setDraft(text);
    // Sent even when the text is unchanged, so the caret still moves. The draft is set first, so
    // the field reads the new text on this signal.
    Q_EMIT draftReplaced(caret);
}

void PrivateChatController::showError(const QString &message) const
{
    // Without a kit the message is dropped, and the callers still restore their state.
    if (_kit)
        _kit->showCustomSnackBar(message, -1);
}

void PrivateChatController::setEditing(int messageId, const QString &original)
{
    // Both values are compared, since the same message can be opened again with a different text.
    if (messageId == _editingId && original == _editingOriginalText)
        return;
    _editingId = messageId;
    _editingOriginalText = original;
    Q_EMIT editingChanged();
}

void PrivateChatController::setEmojiPanelShown(bool shown)
{
    if (shown == _emojiPanelShown)
        return;
    _emojiPanelShown = shown;
    Q_EMIT emojiPanelShownChanged();
}

void PrivateChatController::setLoadState(const LoadState &state)
{
    if (state == _loadState)
        return;
    _loadState = state;
    // This one signal serves both loading and loadState.
    Q_EMIT loadingChanged();
}

void PrivateChatController::setLoadingOlder(bool loading)
{
    if (loading == _loadingOlder)
        return;
    _loadingOlder = loading;
    Q_EMIT loadingOlderChanged();
}

void PrivateChatController::setMoreOlder(bool more)
{
    if (more == _moreOlder)
        return;
    _moreOlder = more;
    Q_EMIT moreOlderChanged();
}

void PrivateChatController::setSending(bool sending)
{
    if (sending == _sending)
        return;
    _sending = sending;
    Q_EMIT sendingChanged();
}

void PrivateChatController::setBlocked(bool blocked)
{
    if (blocked == _blocked)
        return;
    _blocked = blocked;
    Q_EMIT blockedChanged();
}
