/*
 * Runs a review thread: loads it, pages, sorts and filters the other members' reviews, and
 * publishes, votes, edits and deletes. Methods such as load or submitReply start a coroutine and
 * return at once; the coroutine sends the request, waits and passes the answer to the model, whose
 * signals are forwarded. Full loads and page fetches each take a new _generation number and drop
 * their answer if it has risen since, while votes, edits and deletions compare the entry id
 * instead. Nothing is loaded for an entry until start has been called; after that, another entry
 * id resets the section and loads again.
 */
#include "widget/review/library_reviews_section_controller.h"

#include "api/reelmonde_api.h"
#include "catalogue/message_lookup.h"
#include "core/api_error_messages.h"
#include "core/app_state.h"
#include "core/text_helpers.h"
#include "generated/s.h"
#include "utils/review_bbcode_html.h"
#include "widget/kit/ui_kit.h"
#include "widget/review/card/library_review_entry_standalone_actions.h"
#include "widget/review/library_review_thread_edits.h"
#include "widget/review/library_reviews_section.h"

#include <QJSEngine>
#include <QLocale>
#include <QQmlEngine>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

int viewerId()
{
    const AppState *state = AppState::current();
    // Id 0 stands for a guest or a missing state, which is why callers test for more than 0.
    return state ? state->currentUser().id : 0;
}

QList<LibraryReviewGroup> groupsOf(const QVariant &value)
{
    QList<LibraryReviewGroup> groups;
    const QVariantList list = value.toList();
    for (const QVariant &item : list) {
        if (item.canConvert<LibraryReviewGroup>())
            groups.append(item.value<LibraryReviewGroup>());
    }
    return groups;
}

int intOr(const QVariantMap &answer, const QString &key, int fallback)
{
    const QVariant value = answer.value(key);
    // A 0 in the answer counts as a value; only an absent or null one gives way to the fallback.
    return value.isValid() && !value.isNull() ? value.toInt() : fallback;
}

} // namespace

// _model is a member and also a child of this object. Members are destroyed before the QObject
// base, and the model then leaves the child list, so the base does not delete it a second time.
LibraryReviewsSectionController::LibraryReviewsSectionController(QObject *parent)
    : LibraryReviewVoteHost(parent)
    , _model(this)
    , _critique(LibraryReviewComposer::Kind::Critique, 0, this)
    , _rewatch(LibraryReviewComposer::Kind::Rewatch, 0, this)
    , _scrollTarget(this)
{
    connect(&_model, &LibraryReviewThreadModel::myGroupsChanged, this,
            &LibraryReviewsSectionController::myGroupsChanged);
    connect(&_model, &LibraryReviewThreadModel::groupsChanged, this, &LibraryReviewsSectionController::groupsChanged);
    connect(&_model, &LibraryReviewThreadModel::snackBarRequested, this,
            &LibraryReviewsSectionController::snackBarRequested);
    for (LibraryReviewComposer *composer : {&_critique, &_rewatch})
        connect(composer, &LibraryReviewComposer::snackBarRequested, this,
                &LibraryReviewsSectionController::snackBarRequested);
}

void LibraryReviewsSectionController::setLibraryEntryId(int id)
{
    if (_libraryEntryId == id)
        return;
    _libraryEntryId = id;
    _model.setLibraryEntryId(id);
    Q_EMIT libraryEntryIdChanged();
    // Before start, storing the id is enough, because the first load reads it.
    if (_started)
        resetForNewEntry();
}

void LibraryReviewsSectionController::setInterfaceLanguage(const QString &code)
{
    if (_interfaceLanguage == code)
        return;
    _interfaceLanguage = code;
    Q_EMIT interfaceLanguageChanged();
}

void LibraryReviewsSectionController::setMyRating(const QVariant &rating)
{
    if (_myRating == rating)
        return;
    _myRating = rating;
    // groupUserRating reads the rating when the viewer's group maps are built, so those have to be
    // read again.
    Q_EMIT myGroupsChanged();
}

QVariant LibraryReviewsSectionController::loadErrorValue() const
{
    return _loadError ? QVariant(*_loadError) : QVariant::fromValue(nullptr);
}

QVariantList LibraryReviewsSectionController::myGroupsValue() const
{
    return groupMaps(_model.myGroups());
}

QVariantList LibraryReviewsSectionController::groupsValue() const
{
    return groupMaps(_model.groups());
}

QVariantList LibraryReviewsSectionController::groupMaps(const QList<LibraryReviewGroup> &groups) const
{
    QVariantList maps;
    maps.reserve(groups.size());
    for (const LibraryReviewGroup &group : groups) {
        QVariantList entries;
        for (const LibraryReviewEntry &entry : group.entries)
            entries.append(QVariant::fromValue(entry));
        maps.append(QVariantMap {{u"userId"_s, group.user.id},
                                 {u"name"_s, group.user.name},
                                 {u"avatarUrl"_s, group.user.avatarUrl},
                                 {u"isAdmin"_s, group.user.isAdmin},
                                 {u"rating"_s, groupUserRating(group)},
                                 {u"isViewer"_s, viewerId() > 0 && group.user.id == viewerId()},
                                 {u"entries"_s, entries}});
    }
    return maps;
}

// The first entry that has a rating speaks for the group, so entries rated none, 8 and 6 give 8.
// Without one, only the viewer's own group falls back to _myRating, and other groups get null.
QVariant LibraryReviewsSectionController::groupUserRating(const LibraryReviewGroup &group) const
{
    for (const LibraryReviewEntry &entry : group.entries) {
        if (entry.rating)
            return *entry.rating;
    }
    const int viewer = viewerId();
    if (viewer > 0 && group.user.id == viewer && _myRating.isValid() && !_myRating.isNull())
        return _myRating;
    return QVariant::fromValue(nullptr);
}

int LibraryReviewsSectionController::myRootEntriesTotalCount() const
{
    int count = 0;
    for (const LibraryReviewGroup &group : _model.myGroups())
        count += int(group.entries.size());
    return count;
}

// Reduces the interface language, or the system's if none is set, to a bare lower-case language
// code: "pt-BR" becomes "pt_BR" and then "pt".
QString LibraryReviewsSectionController::reviewContentLangCode() const
{
    QString code = _interfaceLanguage.trimmed();
    if (code.isEmpty())
        code = QLocale::system().name();
    // ICU's canonical form replaces deprecated codes ("iw" → "he", "in" → "id"); its language part is the code.
    const QString canonical = MessageLookup::canonicalName(code.replace(u'-', u'_'));
    const QString language = canonical.section(u'_', 0, 0).toLower();
    // The "C" and "POSIX" locales name no language.
    return language.isEmpty() || language == u"c" || language == u"posix" ? u"en"_s : language;
}

QString LibraryReviewsSectionController::contentLanguageFlag() const
{
    return getLanguageFlag(reviewContentLangCode());
}

// Without the filter no language is given here, yet the list requests still pass
// reviewContentLangCode as a separate argument.
std::optional<QString> LibraryReviewsSectionController::languageQueryParam() const
{
    if (!_myLanguageOnly)
        return std::nullopt;
    return reviewContentLangCode();
}

QString LibraryReviewsSectionController::sortLabel(const QString &key)
{
    return libraryReviewCommentSortLabel(key);
}

void LibraryReviewsSectionController::notifyReviewStats()
{
    Q_EMIT reviewStats(_totalRoot, myRootEntriesTotalCount() > 0);
}

// Gives up on a request that takes longer than _requestTimeout. The request is not cancelled;
// raising _generation makes its answer count as outdated.
void LibraryReviewsSectionController::watchRequest(int generation, bool fullLoad)
{
    QTimer::singleShot(_requestTimeout, this, [this, generation, fullLoad] {
        // A finished load leaves _generation as it was, so the number alone would not show that it
        // is done; the loading flag does. If a newer request has started, the number differs and
        // the timer does nothing.
        if (generation != _generation || !(fullLoad ? _loading : _pageLoading))
            return;
        // The late answer is stale from now on.
        ++_generation;
        if (fullLoad) {
            failLoad(userFacingNetworkError());
            return;
        }
        setPageLoading(false);
        Q_EMIT snackBarRequested(userFacingNetworkError(), -1);
    });
}

void LibraryReviewsSectionController::setPageLoading(bool on)
{
    if (_pageLoading == on)
        return;
    _pageLoading = on;
    Q_EMIT pagesChanged();
}

void LibraryReviewsSectionController::start()
{
    if (_started)
        return;
    _started = true;
    // After the first frame, as long as the section still stands.
    QTimer::singleShot(0, this, &LibraryReviewsSectionController::load);
}

// Puts the section back to its state before a first load, for another entry. The chosen sort is
// kept, while the language filter returns to the interface language.
void LibraryReviewsSectionController::resetForNewEntry()
{
    // Comes first so that answers for the former entry are already outdated when the signals below
    // run.
    ++_generation;
    _critique.reset();
    _rewatch.reset();
    // Reply composers stay in the map and are reset, not deleted, since QML may still hold them.
    for (LibraryReviewComposer *composer : std::as_const(_replyComposers))
        composer->reset();
    _model.clear();
    _totalRoot = _totalRootOthers = _totalRootOthersAll = _totalRootOthersInUiLang = 0;
    _page = _totalPages = 1;
    _pageLoading = false;
    _me.reset();
    _loadError.reset();
    // The load follows on the next turn; until then the section shows its indicator, not an empty thread.
    _loading = true;
    _myLanguageOnly = true;
    Q_EMIT totalsChanged();
    Q_EMIT pagesChanged();
    Q_EMIT meChanged();
    Q_EMIT loadStateChanged();
    Q_EMIT filterChanged();
    QTimer::singleShot(0, this, &LibraryReviewsSectionController::load);
}

void LibraryReviewsSectionController::load()
{
    QCoro::connect(loadTask(), this, [] {});
}

// Loads page 1 of the thread and, for a signed-in member, the viewer's rights. Both requests must
// succeed before the model and the totals are replaced. Raising _generation at the start also
// outdates any load or page fetch under way.
QCoro::Task<> LibraryReviewsSectionController::loadTask()
{
    QPointer<LibraryReviewsSectionController> self(this);
    const int generation = ++_generation;
    const int entryId = _libraryEntryId;
    _loading = true;
    _loadError.reset();
    // A page fetch still under way belongs to the answer this load replaces.
    _pageLoading = false;
    Q_EMIT loadStateChanged();
    Q_EMIT pagesChanged();
    watchRequest(generation, true);
    try {
        // Kept in a local because the session may change while the answers are awaited.
        const bool withRights = AppState::hasMemberSession();
        QCoro::Task<QVariantMap> listRequest
            = ReelmondeApi::getLibraryReviews(entryId, 1, _sort, languageQueryParam(), reviewContentLangCode());
        // Created before the list is awaited: a QCoro task starts at once, so both requests can
        // run side by side.
        std::optional<QCoro::Task<QVariantMap>> rightsRequest;
        if (withRights)
            rightsRequest.emplace(ReelmondeApi::getLibraryReviewsMe(entryId));
        const QVariantMap list = co_await listRequest;
        // A guest sends no rights request, and the preset success stands in for its answer.
        QVariantMap rights {{u"success"_s, true}};
        if (rightsRequest)
            rights = co_await *rightsRequest;
        if (!self || generation != _generation)
            co_return;
        // Tested before the list, so if both fail the member sees the rights error.
        if (withRights && !rights.value(u"success"_s).toBool()) {
            _me.reset();
            Q_EMIT meChanged();
            failLoad(libraryReviewErrorText(rights.value(u"errorMessage"_s).toString()));
            co_return;
        }
        if (!list.value(u"success"_s).toBool()) {
            failLoad(libraryReviewErrorText(list.value(u"errorMessage"_s).toString()));
            co_return;
        }
        _loading = false;
        _me = withRights && rights.value(u"me"_s).canConvert<LibraryReviewsMeState>()
            ? std::optional(rights.value(u"me"_s).value<LibraryReviewsMeState>())
            : std::nullopt;
        _model.setThread(groupsOf(list.value(u"my_groups"_s)), groupsOf(list.value(u"groups"_s)));
        _totalRoot = intOr(list, u"total_root"_s, 0);
        _totalRootOthers = intOr(list, u"total_root_others"_s, 0);
        // Falls back on the count read just above, so the order of these lines matters.
        _totalRootOthersAll = intOr(list, u"total_root_others_all"_s, _totalRootOthers);
        _totalRootOthersInUiLang = intOr(list, u"total_root_others_in_ui_lang"_s, 0);
        _page = intOr(list, u"page"_s, 1);
        _totalPages = std::max(1, intOr(list, u"total_pages"_s, 1));
        Q_EMIT meChanged();
        Q_EMIT totalsChanged();
        Q_EMIT pagesChanged();
        Q_EMIT loadStateChanged();
        Q_EMIT loaded(QVariant::fromValue(nullptr));
        // A slot of loaded can destroy the controller or start another load, so both are tested
        // anew, and again after notifyReviewStats has sent its own signal.
        if (self && generation == _generation)
            notifyReviewStats();
        if (self && generation == _generation)
            QCoro::connect(_scrollTarget.scrollToPending(), this, [] {});
    } catch (const std::exception &error) {
        // An outdated load that throws must not end the newer one with its error.
        if (self && generation == _generation)
            failLoad(libraryReviewErrorText(QString::fromUtf8(error.what())));
    }
}

// The model keeps its rows; loaded carries the error text here and null after a success.
void LibraryReviewsSectionController::failLoad(const QString &error)
{
    _loading = false;
    _loadError = error;
    Q_EMIT loadStateChanged();
    Q_EMIT loaded(error);
}

void LibraryReviewsSectionController::goToPage(int page)
{
    QCoro::connect(goToPageTask(page), this, [] {});
}

QCoro::Task<> LibraryReviewsSectionController::goToPageTask(int target)
{
    if (_loading || _pageLoading)
        co_return;
    // With five pages, a target of 9 becomes 5 and 0 becomes 1; if that page is already shown, no
    // request is sent.
    const int clamped = std::clamp(target, 1, std::max(1, _totalPages));
    if (clamped == _page)
        co_return;
    co_await fetchOthersPage(clamped, false);
}

void LibraryReviewsSectionController::reloadOthersFirstPage()
{
    QCoro::connect(reloadOthersFirstPageTask(), this, [] {});
}

QCoro::Task<> LibraryReviewsSectionController::reloadOthersFirstPageTask()
{
    if (_loading || _pageLoading)
        co_return;
    co_await fetchOthersPage(1, true);
}

// Fetches one page of the other members' reviews with the present sort and filter. The callers
// decide whether a running page fetch may be overtaken: goToPageTask and reloadOthersFirstPageTask
// turn back, startOthersRefetch goes ahead.
QCoro::Task<> LibraryReviewsSectionController::fetchOthersPage(int page, bool firstPageRefetch)
{
    QPointer<LibraryReviewsSectionController> self(this);
    const int generation = ++_generation;
    setPageLoading(true);
    watchRequest(generation, false);
    QCoro::Task<QVariantMap> request
        = ReelmondeApi::getLibraryReviews(_libraryEntryId, page, _sort, languageQueryParam(), reviewContentLangCode());
    const QVariantMap answer = co_await request;
    if (!self || generation != _generation)
        co_return;
    if (!answer.value(u"success"_s).toBool()) {
        setPageLoading(false);
        Q_EMIT snackBarRequested(libraryReviewErrorText(answer.value(u"errorMessage"_s).toString()), -1);
        co_return;
    }
    // Set without setPageLoading, because applyOthersPage sends pagesChanged once for the flag and
    // the page numbers together.
    _pageLoading = false;
    applyOthersPage(answer, firstPageRefetch ? 1 : page);
    Q_EMIT othersPageShown();
}

// Replaces only the other members' groups and leaves the viewer's as they are. A count absent from
// the answer keeps its old value.
void LibraryReviewsSectionController::applyOthersPage(const QVariantMap &answer, int page)
{
    _model.setGroups(groupsOf(answer.value(u"groups"_s)));
    _totalRoot = intOr(answer, u"total_root"_s, _totalRoot);
    _totalRootOthers = intOr(answer, u"total_root_others"_s, _totalRootOthers);
    _totalRootOthersAll = intOr(answer, u"total_root_others_all"_s, _totalRootOthersAll);
    _totalRootOthersInUiLang = intOr(answer, u"total_root_others_in_ui_lang"_s, _totalRootOthersInUiLang);
    _page = intOr(answer, u"page"_s, page);
    _totalPages = std::max(1, intOr(answer, u"total_pages"_s, _totalPages));
    Q_EMIT totalsChanged();
    Q_EMIT pagesChanged();
}

void LibraryReviewsSectionController::startOthersRefetch()
{
    if (_loading) {
        // The running full load asked with the old settings: a new one asks with the new.
        load();
        return;
    }
    // Even while a page fetch runs: its answer is stale now, and the new settings' page 1 replaces it.
    QCoro::connect(fetchOthersPage(1, true), this, [] {});
}

void LibraryReviewsSectionController::chooseSort(const QString &key)
{
    static const QStringList keys {u"popular"_s, u"recent"_s, u"old"_s};
    if (!keys.contains(key) || key == _sort)
        return;
    _sort = key;
    // The old page numbers do not hold under another order, so one page is reported until the
    // answer comes.
    _page = _totalPages = 1;
    Q_EMIT sortChanged();
    Q_EMIT pagesChanged();
    startOthersRefetch();
}

void LibraryReviewsSectionController::chooseLanguageFilter(bool myLanguageOnly)
{
    if (myLanguageOnly == _myLanguageOnly)
        return;
    _myLanguageOnly = myLanguageOnly;
    // Shows the expected count before the answer: with 40 reviews in all and 12 in the interface
    // language, turning the filter on gives 12 at once.
    _totalRootOthers = myLanguageOnly ? _totalRootOthersInUiLang : _totalRootOthersAll;
    _page = _totalPages = 1;
    Q_EMIT filterChanged();
    Q_EMIT totalsChanged();
    Q_EMIT pagesChanged();
    startOthersRefetch();
}

void LibraryReviewsSectionController::submitCritique()
{
    QCoro::connect(submitCritiqueTask(), this, [] {});
}

void LibraryReviewsSectionController::submitRewatch()
{
    QCoro::connect(submitRewatchTask(), this, [] {});
}

QCoro::Task<> LibraryReviewsSectionController::submitCritiqueTask()
{
    co_await submitRoot(&_critique);
}

QCoro::Task<> LibraryReviewsSectionController::submitRewatchTask()
{
    co_await submitRoot(&_rewatch);
}

// Both root composers publish through here. The first callback places a new review in the thread
// without a request, and the second gives publish a full reload to wait for.
QCoro::Task<> LibraryReviewsSectionController::submitRoot(LibraryReviewComposer *composer)
{
    QCoro::Task<> publishing = composer->publish(
        _libraryEntryId, reviewContentLangCode(), [this](const LibraryReviewEntry &entry) { applyMyRootEntry(entry); },
        [this] { return loadTask(); });
    co_await std::move(publishing);
}

void LibraryReviewsSectionController::applyMyRootEntry(const LibraryReviewEntry &entry)
{
    _model.addMyRootEntry(entry);
    // The rights that follow from having a root review are known, so they are set here instead of
    // asked for again.
    _me = LibraryReviewsMeState {.hasRootReview = true, .canWriteFirstCritique = false, .canRewatch = true};
    _rewatch.setOpen(false);
    // Every published root review counts, a rewatch comment as much as the first critique.
    ++_totalRoot;
    Q_EMIT meChanged();
    Q_EMIT totalsChanged();
    notifyReviewStats();
}

UiKit *LibraryReviewsSectionController::uiKit() const
{
    // A kit set from outside goes first, then the engine's. Without a QML engine the result is
    // null, and editing and deleting then do nothing.
    if (_kit)
        return _kit;
    QQmlEngine *engine = qmlEngine(this);
    return engine ? UiKit::of(engine) : nullptr;
}

void LibraryReviewsSectionController::setUiKit(UiKit *kit)
{
    if (_kit == kit)
        return;
    _kit = kit;
    Q_EMIT uiKitChanged();
}

QVariantList LibraryReviewsSectionController::repliesOf(const QVariant &root)
{
    QVariantList replies;
    if (!root.canConvert<LibraryReviewEntry>())
        return replies;
    for (const LibraryReviewEntry &reply : root.value<LibraryReviewEntry>().replies)
        replies.append(QVariant::fromValue(reply));
    return replies;
}

LibraryReviewComposer *LibraryReviewsSectionController::makeComposer(LibraryReviewComposer::Kind kind, int rootId)
{
    auto *composer = new LibraryReviewComposer(kind, rootId, this);
    // _replyComposers keeps the pointer, so the JavaScript engine must not collect a composer that
    // QML has received.
    QJSEngine::setObjectOwnership(composer, QJSEngine::CppOwnership);
    connect(composer, &LibraryReviewComposer::snackBarRequested, this,
            &LibraryReviewsSectionController::snackBarRequested);
    return composer;
}

LibraryReviewComposer *LibraryReviewsSectionController::replyComposer(int rootId)
{
    // For a new id operator[] adds a null slot, which the reference lets the next lines fill;
    // later calls for the root return the same composer.
    LibraryReviewComposer *&composer = _replyComposers[rootId];
    if (!composer)
        composer = makeComposer(LibraryReviewComposer::Kind::Reply, rootId);
    return composer;
}

void LibraryReviewsSectionController::openReplyComposer(int rootId)
{
    if (rootId > 0)
        replyComposer(rootId)->setOpen(true);
}

void LibraryReviewsSectionController::loadMoreReplies(int rootId)
{
    // A root that is not in the rows gives an invalid index, which fetchMore ignores.
    _model.fetchMore(_model.rootIndex(rootId));
}

void LibraryReviewsSectionController::submitReply(int rootId)
{
    QCoro::connect(submitReplyTask(rootId), this, [] {});
}

QCoro::Task<> LibraryReviewsSectionController::submitReplyTask(int rootId)
{
    // One reply at a time for the whole thread: a composer busy under another root also stops this
    // one.
    const bool replying = std::any_of(_replyComposers.cbegin(), _replyComposers.cend(),
                                      [](const LibraryReviewComposer *composer) { return composer->busy(); });
    if (replying)
        co_return;
    QCoro::Task<> publishing = replyComposer(rootId)->publish(
        _libraryEntryId, reviewContentLangCode(),
        [this, rootId](const LibraryReviewEntry &reply) {
            // The reply goes into the root as the model holds it now. The totals stay, as they
            // count root reviews.
            _model.replaceEntry(rootId, [&reply](const LibraryReviewEntry &root) {
                return LibraryReviewThreadEdits::insertReplyIntoEntry(root, reply);
            });
        },
        [this] { return loadTask(); });
    co_await std::move(publishing);
}

// Sends a vote and writes the returned counts into the model. It checks the entry id and not
// _generation, so a page change or a reload during the wait does not discard the answer.
QCoro::Task<> LibraryReviewsSectionController::vote(int reviewId, int value)
{
    QPointer<LibraryReviewsSectionController> self(this);
    if (!AppState::hasMemberSession()) {
        Q_EMIT snackBarRequested(S::current()->errorApiSession(), -1);
        co_return;
    }
    const int entryId = _libraryEntryId;
    QCoro::Task<QVariantMap> request = ReelmondeApi::postLibraryReviewVote(entryId, reviewId, value);
    const QVariantMap answer = co_await request;
    if (!self || entryId != _libraryEntryId)
        co_return;
    if (!answer.value(u"success"_s).toBool()) {
        Q_EMIT snackBarRequested(libraryReviewErrorText(answer.value(u"errorMessage"_s).toString()), -1);
        co_return;
    }
    // The counts as the answer gives them (the reader writes 0 for an absent one).
    const QVariant myVote = answer.value(u"my_vote"_s);
    const std::optional<int> vote = myVote.isValid() && !myVote.isNull() ? std::optional(myVote.toInt()) : std::nullopt;
    const int likes = answer.value(u"likes"_s).toInt();
    const int dislikes = answer.value(u"dislikes"_s).toInt();
    const int score = answer.value(u"score"_s).toInt();
    _model.applyVote(reviewId, likes, dislikes, score, vote);
}

void LibraryReviewsSectionController::editComment(int reviewId)
{
    QCoro::connect(editCommentTask(reviewId), this, [] {});
}

// Asks for the new text, sends it and puts the edited review into the model; if that cannot be
// done, the whole thread is reloaded. After each wait the controller and the entry are tested
// again, as either may have changed.
QCoro::Task<> LibraryReviewsSectionController::editCommentTask(int reviewId)
{
    QPointer<LibraryReviewsSectionController> self(this);
    const std::optional<LibraryReviewEntry> found = _model.findEntry(reviewId);
    UiKit *kit = uiKit();
    if (!found || !kit)
        co_return;
    const bool isReply = found->parentId > 0;
    const int entryId = _libraryEntryId;
    const S *texts = S::current();
    // Captures the QPointer by value, so it can still be called after the controller is gone.
    const std::function<bool()> shown = [self, entryId] { return self && entryId == self->_libraryEntryId; };
    const std::function<void(const QString &)> showError = [self](const QString &message) {
        if (self)
            Q_EMIT self->snackBarRequested(message, -1);
    };
    QCoro::Task<std::optional<QString>> asked
        = LibraryReviewEntryStandaloneActions::askForEditedText(kit, *found, shown, showError);
    const std::optional<QString> edit = co_await asked;
    if (!edit || !shown())
        co_return;
    const QString &text = *edit;
    const QString updated = isReply ? texts->reviewsReplyUpdated() : texts->reviewsCommentUpdated();
    QCoro::Task<QVariantMap> request
        = ReelmondeApi::postLibraryReviewEdit(entryId, reviewId, text, reviewContentLangCode());
    const QVariantMap answer = co_await request;
    if (!self || entryId != _libraryEntryId)
        co_return;
    if (!answer.value(u"success"_s).toBool()) {
        Q_EMIT snackBarRequested(libraryReviewErrorText(answer.value(u"errorMessage"_s).toString()), -1);
        co_return;
    }
    const QJsonObject comment
        = QJsonObject::fromVariantMap(answer.value(u"data"_s).toMap().value(u"comment"_s).toMap());
    bool replaced = false;
    if (!comment.isEmpty()) {
        try {
            const LibraryReviewEntry edited = LibraryReviewEntry::fromJson(comment);
            // The review may have left the model during the wait, for example by a change of page;
            // then the reload below takes over.
            if (_model.findEntry(reviewId)) {
                _model.replaceEntry(reviewId, [&edited, &text](const LibraryReviewEntry &old) {
                    return LibraryReviewThreadEdits::applyEdit(old, edited, text);
                });
                replaced = true;
            }
        } catch (const std::exception &) {
            // An edited review we cannot read: the reload shows what the site holds.
        }
    }
    if (!replaced) {
        QCoro::Task<> reload = loadTask();
        co_await reload;
        if (!self || entryId != _libraryEntryId)
            co_return;
    }
    // Reached with or without a reload, as the site has accepted the edit in either case.
    Q_EMIT snackBarRequested(updated, 1);
}

void LibraryReviewsSectionController::deleteComment(int reviewId)
{
    QCoro::connect(deleteCommentTask(reviewId), this, [] {});
}

// Asks for confirmation, deletes on the site and then removes the ids that the answer lists, which
// can be more than the one asked for. Counts and rights are adjusted locally by applyDeletion.
QCoro::Task<> LibraryReviewsSectionController::deleteCommentTask(int reviewId)
{
    QPointer<LibraryReviewsSectionController> self(this);
    const std::optional<LibraryReviewEntry> found = _model.findEntry(reviewId);
    UiKit *kit = uiKit();
    if (!found || !kit)
        co_return;
    const bool isReply = found->parentId > 0;
    const int entryId = _libraryEntryId;
    const S *texts = S::current();
    QPointer<DialogRequest> dialog = kit->showConfirmDialogGlobal(
        isReply ? texts->reviewsDeleteReplyMessage() : texts->reviewsDeleteCommentMessage(),
        isReply ? texts->reviewsDeleteReplyTitle() : texts->reviewsDeleteCommentTitle(),
        texts->reviewsDeleteConfirmLabel(), true);
    QCoro::Task<QVariant> answered = dialog->result();
    const QVariant confirmed = co_await answered;
    // Only true counts as consent; any other answer to the dialog deletes nothing.
    if (!self || entryId != _libraryEntryId || confirmed != QVariant(true))
        co_return;
    const QString deleted = isReply ? texts->reviewsReplyDeleted() : texts->reviewsCommentDeleted();
    QCoro::Task<QVariantMap> request = ReelmondeApi::postLibraryReviewDelete(entryId, reviewId);
    const QVariantMap answer = co_await request;
    if (!self || entryId != _libraryEntryId)
        co_return;
    if (!answer.value(u"success"_s).toBool()) {
        Q_EMIT snackBarRequested(libraryReviewErrorText(answer.value(u"errorMessage"_s).toString()), -1);
        co_return;
    }
    const QVariant listed = answer.value(u"data"_s).toMap().value(u"deleted_ids"_s);
    // Without a list of ids it is unknown which other reviews went along, so the thread is
    // reloaded.
    if (!listed.isValid() || listed.isNull() || !listed.canConvert<QVariantList>()) {
        QCoro::Task<> reload = loadTask();
        co_await reload;
        if (!self || entryId != _libraryEntryId)
            co_return;
        Q_EMIT snackBarRequested(deleted, 1);
        co_return;
    }
    QSet<int> ids;
    for (const QVariant &id : listed.toList()) {
        bool ok = false;
        const int value = id.toInt(&ok);
        if (ok)
            ids.insert(value);
    }
    // Counted before applyDeletion takes these roots out of the model; afterwards there would be
    // none left to count.
    const int others = LibraryReviewThreadEdits::countRoots(_model.groups(), ids);
    applyDeletion(ids);
    // Losing roots of other members shifts their later pages, so page 1 is fetched anew; deleted
    // replies or the viewer's own roots need no fetch.
    if (others > 0) {
        QCoro::Task<> refetch = fetchOthersPage(1, true);
        co_await refetch;
        if (!self || entryId != _libraryEntryId)
            co_return;
    }
    // Waits for the refetch, so the total it sends is the latest.
    notifyReviewStats();
    Q_EMIT snackBarRequested(deleted, 1);
}

// Returns true once the page is in the model. superseded is set only when a newer request overtook
// this one, so the caller can tell that from a failure; it has to start as false and outlive the
// wait.
QCoro::Task<bool> LibraryReviewsSectionController::fetchOthersPageForSearch(int page, bool &superseded)
{
    QPointer<LibraryReviewsSectionController> self(this);
    // Unlike a page the member asks for, the search shows no busy page bar; the member's own page, sort or
    // filter change still wins over it through the generation number.
    const int generation = ++_generation;
    QCoro::Task<QVariantMap> request
        = ReelmondeApi::getLibraryReviews(_libraryEntryId, page, _sort, languageQueryParam(), reviewContentLangCode());
    const QVariantMap answer = co_await request;
    if (!self)
        co_return false;
    if (generation != _generation) {
        superseded = true;
        co_return false;
    }
    if (!answer.value(u"success"_s).toBool())
        co_return false;
    applyOthersPage(answer, page);
    co_return true;
}

// Takes deleted reviews out of the model and brings rights and totals in line without a request.
// The counting has to come before removeEntries, which drops the entries it reads.
void LibraryReviewsSectionController::applyDeletion(const QSet<int> &ids)
{
    const int others = LibraryReviewThreadEdits::countRoots(_model.groups(), ids);
    const int own = LibraryReviewThreadEdits::countRoots(_model.myGroups(), ids);
    // The "My language" count loses the deleted roots written in the interface language.
    int othersInUiLang = 0;
    const QString uiLang = reviewContentLangCode();
    for (const LibraryReviewGroup &group : _model.groups()) {
        for (const LibraryReviewEntry &entry : group.entries)
            othersInUiLang += ids.contains(entry.id) && entry.lang == uiLang ? 1 : 0;
    }
    // Composers are stored by root id, so value gives null for a reply's id or for a root whose
    // composer was never made.
    for (const int id : ids) {
        if (LibraryReviewComposer *composer = _replyComposers.value(id))
            composer->reset();
    }
    _model.removeEntries(ids);
    const int mine = myRootEntriesTotalCount();
    // Derived from the reviews left: with none the viewer may write a first critique, with at
    // least one a rewatch comment.
    _me = LibraryReviewsMeState {.hasRootReview = mine > 0, .canWriteFirstCritique = mine == 0, .canRewatch = mine > 0};
    if (mine == 0)
        _rewatch.setOpen(false);
    // From 10 roots, deleting two of others and one of the viewer's leaves 7. The lower bound of 0
    // covers totals that were already behind the loaded reviews.
    _totalRoot = std::max(0, _totalRoot - others - own);
    _totalRootOthers = std::max(0, _totalRootOthers - others);
    _totalRootOthersAll = std::max(0, _totalRootOthersAll - others);
    _totalRootOthersInUiLang = std::max(0, _totalRootOthersInUiLang - othersInUiLang);
    Q_EMIT meChanged();
    Q_EMIT totalsChanged();
}
