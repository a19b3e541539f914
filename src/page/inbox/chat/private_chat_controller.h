#pragma once

#include "page/inbox/chat/chat_message_list_model.h"
#include "widget/kit/load/load_state.h"
#include "widget/kit/load/request_turn.h"
#include "widget/kit/ui_kit.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>

/// The one-to-one conversation with another member: the block check, the newest page, older pages, the
/// poll for new, edited and deleted messages and for read marks, and sending, editing and deleting the
/// member's own messages. The typed text (`draft`) lives here so that a failed send or edit can give it
/// back. Each kind of request goes out one at a time under the page time-out; a first load that the site does
/// not answer in time shows its failure with Retry. Lives as long as its page; continuations check it is still
/// there before touching anything.
class PrivateChatController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    /// The other member; 0 or less opens nothing and sends nothing.
    Q_PROPERTY(int userId READ userId WRITE setUserId NOTIFY userIdChanged FINAL)
    /// The held messages, newest first.
    Q_PROPERTY(ChatMessageListModel *messages READ messages CONSTANT FINAL)
    /// The first load is running.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    /// The first load's wait: failed with Retry when the site did not answer in time.
    Q_PROPERTY(LoadState loadState READ loadState NOTIFY loadingChanged FINAL)
    /// A page of older messages is being fetched.
    Q_PROPERTY(bool loadingOlder READ loadingOlder NOTIFY loadingOlderChanged FINAL)
    /// Older messages may exist (the last page was full).
    Q_PROPERTY(bool moreOlder READ moreOlder NOTIFY moreOlderChanged FINAL)
    /// A send or an edit is in flight.
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged FINAL)
    /// One of the two members blocks the other.
    Q_PROPERTY(bool blocked READ blocked NOTIFY blockedChanged FINAL)
    /// The input takes text: a real other member who is not blocked.
    Q_PROPERTY(bool inputEnabled READ inputEnabled NOTIFY blockedChanged FINAL)
    /// No message is held.
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged FINAL)
    /// The emoji panel is open under the input row.
    Q_PROPERTY(bool emojiPanelShown READ emojiPanelShown WRITE setEmojiPanelShown NOTIFY emojiPanelShownChanged FINAL)
    /// An own message is being edited.
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged FINAL)
    /// The text of the message being edited as it was before the edit.
    Q_PROPERTY(QString editingOriginalText READ editingOriginalText NOTIFY editingChanged FINAL)
    /// The text in the field.
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged FINAL)
    /// The poll cursor: the latest change time the site sent, UTC ISO-8601; empty before any.
    Q_PROPERTY(QString cursor READ cursor NOTIFY cursorChanged FINAL)

public:
    /// A full page of messages; a page this long says older ones may exist.
    static constexpr int pageSize = 50;

    explicit PrivateChatController(QObject *parent = nullptr);
    ~PrivateChatController() override;

    void classBegin() override { }
    /// Takes the page engine's kit unless a test set one, and starts.
    void componentComplete() override;

    int userId() const { return _userId; }
    void setUserId(int id);
    ChatMessageListModel *messages() { return &_messages; }
    bool loading() const { return _loadState.loading(); }
    LoadState loadState() const { return _loadState; }
    /// A poll is on its way; another tick waits for it.
    bool polling() const { return _pollTurn.busy(); }
    bool loadingOlder() const { return _loadingOlder; }
    bool moreOlder() const { return _moreOlder; }
    bool sending() const { return _sending; }
    bool blocked() const { return _blocked; }
    bool inputEnabled() const { return _userId > 0 && !_blocked; }
    bool empty() const { return _messages.isEmpty(); }
    bool emojiPanelShown() const { return _emojiPanelShown; }
    void setEmojiPanelShown(bool shown);
    bool editing() const { return _editingId > 0; }
    QString editingOriginalText() const { return _editingOriginalText; }
    QString draft() const { return _draft; }
    /// The field's own edits; the controller's replacements come with `draftReplaced`.
    void setDraft(const QString &text);
    QString cursor() const;

    void setUiKit(UiKit *kit) { _kit = kit; }
    /// Period of the poll (5 s); tests shorten it.
    void setPollInterval(std::chrono::milliseconds interval) { _pollTimer.setInterval(interval); }
    /// How long a request may run before the page gives up on it (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout);

    /// Opens the conversation: the block check and the newest page, and the poll. Runs once.
    void start();
    /// The failure's Retry: the block check and the newest page again.
    Q_INVOKABLE void retry();

    /// Sends the trimmed text, or saves it as the edited message's text; nothing when it is blank, while
    /// sending or while blocked.
    Q_INVOKABLE void submit();
    /// A key pressed in the field; true when it is consumed. Only a key-down of the main Enter key that is
    /// not a repeat is: it closes the emoji panel when open, else submits.
    Q_INVOKABLE bool handleKey(int key, bool autoRepeat);
    /// Loads the page older than the oldest held message, unless one loads or none is left.
    Q_INVOKABLE void loadOlder();
    /// Puts the own message `messageId` in the field for editing.
    Q_INVOKABLE void startEdit(int messageId);
    /// Leaves editing and empties the field.
    Q_INVOKABLE void cancelEdit();
    /// Asks for confirmation, then deletes the own message `messageId`.
    Q_INVOKABLE void confirmDelete(int messageId);
    /// Opens or closes the emoji panel; the field gives up the focus while it is open.
    Q_INVOKABLE void toggleEmojiPanel();
    /// Puts `emoji` in place of the selection [selectionStart, selectionEnd) (both at least 0), else at
    /// the end; the caret goes right after it.
    Q_INVOKABLE void insertEmoji(const QString &emoji, int selectionStart, int selectionEnd);

    /// One tick of the poll; the timer calls it.
    void pollOnce();

Q_SIGNALS:
    void userIdChanged();
    void loadingChanged();
    void loadingOlderChanged();
    void moreOlderChanged();
    void sendingChanged();
    void blockedChanged();
    void emptyChanged();
    void emojiPanelShownChanged();
    void editingChanged();
    void draftChanged();
    void cursorChanged();
    /// The controller replaced the draft; the field shows it with the caret at `caret`.
    void draftReplaced(int caret);
    /// The field should take (true) or give up (false) the keyboard focus.
    void fieldFocusRequested(bool focus);

private:
    QCoro::Task<> loadInitial();
    QCoro::Task<> poll();
    QCoro::Task<> updateReadStatus();
    QCoro::Task<> fetchOlder();
    QCoro::Task<> sendNew(QString text);
    QCoro::Task<> saveEdit(int messageId, QString original, QString text);
    QCoro::Task<> deleteAfterConfirmation(int messageId);

    /// Only messages between the member and the other member.
    QList<PrivateMessage> ofThisConversation(const QList<PrivateMessage> &received) const;
    void mergeReceived(const QList<PrivateMessage> &received, ChatMessageListModel::Placement placement);
    void advanceCursor(const QList<PrivateMessage> &received);
    void applyFirstPage(const QList<PrivateMessage> &page);
    void replaceDraft(const QString &text, int caret);
    /// Puts `text` back in the field ahead of anything typed meanwhile.
    void giveBack(const QString &text);
    void failSend(const QString &text);
    void failEdit(int messageId, const QString &original, const QString &text, const QString &message);
    void showError(const QString &message) const;
    void setEditing(int messageId, const QString &original);
    void setLoadState(const LoadState &state);
    void setLoadingOlder(bool loading);
    void setMoreOlder(bool more);
    void setSending(bool sending);
    void setBlocked(bool blocked);

    int _userId = 0;
    ChatMessageListModel _messages;
    bool _started = false;
    LoadState _loadState = LoadState::loadingState();
    bool _loadingOlder = false;
    bool _moreOlder = true;
    bool _sending = false;
    bool _blocked = false;
    bool _emojiPanelShown = false;
    int _editingId = 0;
    QString _editingOriginalText;
    QString _draft;
    QDateTime _cursor;
    QPointer<UiKit> _kit;
    QTimer _pollTimer;
    RequestTurn _loadTurn;
    RequestTurn _pollTurn;
    RequestTurn _readTurn;
    RequestTurn _olderTurn;
    /// Sends and edits.
    RequestTurn _sendTurn;
};
