#include "widget/review/library_reviews_section_controller.h"

#include "api/api_result.h"
#include "api/api_result_view.h"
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
    return value.isValid() && !value.isNull() ? value.toInt() : fallback;
}

} // namespace

LibraryReviewsSectionController::LibraryReviewsSectionController(QObject *parent)
    : LibraryReviewVoteHost(parent)
{
}

void LibraryReviewsSectionController::setLibraryEntryId(int id)
{
    if (_libraryEntryId == id)
        return;
    _libraryEntryId = id;
    Q_EMIT libraryEntryIdChanged();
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
    Q_EMIT myGroupsChanged();
}

QVariant LibraryReviewsSectionController::loadErrorValue() const
{
    return _loadError ? QVariant(*_loadError) : QVariant::fromValue(nullptr);
}

QVariantList LibraryReviewsSectionController::myGroupsValue() const
{
    return groupMaps(_myGroups);
}

QVariantList LibraryReviewsSectionController::groupsValue() const
{
    return groupMaps(_groups);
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
    for (const LibraryReviewGroup &group : _myGroups)
        count += int(group.entries.size());
    return count;
}

void LibraryReviewsSectionController::setCritiqueText(const QString &text)
{
    if (_critiqueText == text)
        return;
    _critiqueText = text;
    Q_EMIT critiqueTextChanged();
}

void LibraryReviewsSectionController::setRewatchText(const QString &text)
{
    if (_rewatchText == text)
        return;
    _rewatchText = text;
    Q_EMIT rewatchTextChanged();
}

int LibraryReviewsSectionController::critiqueLength() const
{
    return int(libraryReviewTrimmedText(_critiqueText).size());
}

int LibraryReviewsSectionController::rewatchLength() const
{
    return int(libraryReviewTrimmedText(_rewatchText).size());
}

void LibraryReviewsSectionController::setRewatchComposerOpen(bool open)
{
    if (_rewatchComposerOpen == open)
        return;
    _rewatchComposerOpen = open;
    Q_EMIT rewatchComposerOpenChanged();
}

void LibraryReviewsSectionController::cancelRewatch()
{
    if (_submittingRewatch)
        return;
    setRewatchComposerOpen(false);
    setRewatchText(QString());
}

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

QString LibraryReviewsSectionController::loadErrorText(const QString &detail)
{
    return userFacingErrorDetail(detail, S::current()->errorApiGeneric());
}

void LibraryReviewsSectionController::notifyReviewStats()
{
    Q_EMIT reviewStats(_totalRoot, myRootEntriesTotalCount() > 0);
}

void LibraryReviewsSectionController::watchRequest(int generation, bool fullLoad)
{
    QTimer::singleShot(_requestTimeout, this, [this, generation, fullLoad] {
        if (generation != _generation || !(fullLoad ? _loading : _pageLoading))
            return;
        // The late answer is stale from now on.
        ++_generation;
        if (fullLoad) {
            _loading = false;
            _loadError = userFacingNetworkError();
            Q_EMIT loadStateChanged();
            Q_EMIT loaded(*_loadError);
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

void LibraryReviewsSectionController::setSubmitting(RootKind kind, bool on)
{
    bool &flag = kind == RootKind::Critique ? _submittingCritique : _submittingRewatch;
    if (flag == on)
        return;
    flag = on;
    Q_EMIT submittingChanged();
}

void LibraryReviewsSectionController::start()
{
    if (_started)
        return;
    _started = true;
    // After the first frame, as long as the section still stands.
    QTimer::singleShot(0, this, &LibraryReviewsSectionController::load);
}

void LibraryReviewsSectionController::resetForNewEntry()
{
    ++_generation;
    setCritiqueText(QString());
    setRewatchText(QString());
    setRewatchComposerOpen(false);
    _submittingCritique = false;
    _submittingRewatch = false;
    Q_EMIT submittingChanged();
    _myGroups.clear();
    _groups.clear();
    _replyComposerOpenIds.clear();
    _loadingRepliesIds.clear();
    _submittingReplyForId = 0;
    _replyTexts.clear();
    Q_EMIT repliesStateChanged();
    Q_EMIT replyTextsChanged();
    _totalRoot = _totalRootOthers = _totalRootOthersAll = _totalRootOthersInUiLang = 0;
    _page = _totalPages = 1;
    _pageLoading = false;
    _me.reset();
    _loadError.reset();
    // The load follows on the next turn; until then the section shows its indicator, not an empty thread.
    _loading = true;
    _myLanguageOnly = true;
    Q_EMIT myGroupsChanged();
    Q_EMIT groupsChanged();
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
        const bool withRights = AppState::hasMemberSession();
        QCoro::Task<QVariantMap> listRequest
            = ReelmondeApi::getLibraryReviews(entryId, 1, _sort, languageQueryParam(), reviewContentLangCode());
        std::optional<QCoro::Task<QVariantMap>> rightsRequest;
        if (withRights)
            rightsRequest.emplace(ReelmondeApi::getLibraryReviewsMe(entryId));
        const QVariantMap list = co_await listRequest;
        QVariantMap rights = reelmondeApiOk();
        if (rightsRequest)
            rights = co_await *rightsRequest;
        if (!self || generation != _generation)
            co_return;
        if (withRights && !ApiResultView(rights).ok()) {
            _loading = false;
            _loadError = loadErrorText(ApiResultView(rights).errorText());
            _me.reset();
            Q_EMIT meChanged();
            Q_EMIT loadStateChanged();
            Q_EMIT loaded(*_loadError);
            co_return;
        }
        if (!ApiResultView(list).ok()) {
            _loading = false;
            _loadError = loadErrorText(ApiResultView(list).errorText());
            Q_EMIT loadStateChanged();
            Q_EMIT loaded(*_loadError);
            co_return;
        }
        _loading = false;
        _me = withRights && rights.value(u"me"_s).canConvert<LibraryReviewsMeState>()
            ? std::optional(rights.value(u"me"_s).value<LibraryReviewsMeState>())
            : std::nullopt;
        _myGroups = groupsOf(list.value(u"my_groups"_s));
        _groups = groupsOf(list.value(u"groups"_s));
        _totalRoot = intOr(list, u"total_root"_s, 0);
        _totalRootOthers = intOr(list, u"total_root_others"_s, 0);
        _totalRootOthersAll = intOr(list, u"total_root_others_all"_s, _totalRootOthers);
        _totalRootOthersInUiLang = intOr(list, u"total_root_others_in_ui_lang"_s, 0);
        _page = intOr(list, u"page"_s, 1);
        _totalPages = std::max(1, intOr(list, u"total_pages"_s, 1));
        Q_EMIT meChanged();
        Q_EMIT myGroupsChanged();
        Q_EMIT groupsChanged();
        Q_EMIT totalsChanged();
        Q_EMIT pagesChanged();
        Q_EMIT loadStateChanged();
        Q_EMIT loaded(QVariant::fromValue(nullptr));
        if (self && generation == _generation)
            notifyReviewStats();
        if (self && generation == _generation)
            QCoro::connect(tryScrollToPendingReview(), this, [] {});
    } catch (const std::exception &error) {
        if (!self || generation != _generation)
            co_return;
        _loading = false;
        _loadError = loadErrorText(QString::fromUtf8(error.what()));
        Q_EMIT loadStateChanged();
        Q_EMIT loaded(*_loadError);
    }
}

void LibraryReviewsSectionController::goToPage(int page)
{
    QCoro::connect(goToPageTask(page), this, [] {});
}

QCoro::Task<> LibraryReviewsSectionController::goToPageTask(int target)
{
    if (_loading || _pageLoading)
        co_return;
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
    if (!ApiResultView(answer).ok()) {
        setPageLoading(false);
        Q_EMIT snackBarRequested(loadErrorText(ApiResultView(answer).errorText()), -1);
        co_return;
    }
    _groups = groupsOf(answer.value(u"groups"_s));
    _totalRoot = intOr(answer, u"total_root"_s, _totalRoot);
    _totalRootOthers = intOr(answer, u"total_root_others"_s, _totalRootOthers);
    _totalRootOthersAll = intOr(answer, u"total_root_others_all"_s, _totalRootOthersAll);
    _totalRootOthersInUiLang = intOr(answer, u"total_root_others_in_ui_lang"_s, _totalRootOthersInUiLang);
    _page = intOr(answer, u"page"_s, firstPageRefetch ? 1 : page);
    _totalPages = std::max(1, intOr(answer, u"total_pages"_s, _totalPages));
    _pageLoading = false;
    Q_EMIT groupsChanged();
    Q_EMIT totalsChanged();
    Q_EMIT pagesChanged();
    Q_EMIT othersPageShown();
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
    co_await submitRoot(RootKind::Critique);
}

QCoro::Task<> LibraryReviewsSectionController::submitRewatchTask()
{
    co_await submitRoot(RootKind::Rewatch);
}

QCoro::Task<> LibraryReviewsSectionController::submitRoot(RootKind kind)
{
    QPointer<LibraryReviewsSectionController> self(this);
    const bool critique = kind == RootKind::Critique;
    if (critique ? _submittingCritique : _submittingRewatch)
        co_return;
    const QString content = libraryReviewTrimmedText(critique ? _critiqueText : _rewatchText);
    if (content.isEmpty())
        co_return;
    const S *texts = S::current();
    if (content.size() < minimumRootLength) {
        Q_EMIT snackBarRequested(critique ? texts->reviewsCritiqueMin150() : texts->reviewsCommentMin150(), -1);
        co_return;
    }
    setSubmitting(kind, true);
    QCoro::Task<QVariantMap> request = ReelmondeApi::postLibraryReview(
        _libraryEntryId, content, critique ? u"critique"_s : u"rewatch"_s, reviewContentLangCode());
    QCoro::Task<> publishing = publish(
        std::move(request), critique ? texts->reviewsCritiquePublished() : texts->reviewsCommentPublished(),
        [this, critique](const LibraryReviewEntry &entry) {
            if (critique)
                setCritiqueText(QString());
            else
                setRewatchText(QString());
            _myGroups = upsertMyRootEntry(_myGroups, entry);
            _me = LibraryReviewsMeState {.hasRootReview = true, .canWriteFirstCritique = false, .canRewatch = true};
            _rewatchComposerOpen = false;
            // Every published root review counts, a rewatch comment as much as the first critique.
            ++_totalRoot;
            Q_EMIT myGroupsChanged();
            Q_EMIT meChanged();
            Q_EMIT rewatchComposerOpenChanged();
            Q_EMIT totalsChanged();
            notifyReviewStats();
        });
    co_await publishing;
    if (self)
        setSubmitting(kind, false);
}

QCoro::Task<> LibraryReviewsSectionController::publish(QCoro::Task<QVariantMap> request, QString published,
                                                       std::function<void(const LibraryReviewEntry &)> apply)
{
    QPointer<LibraryReviewsSectionController> self(this);
    const int entryId = _libraryEntryId;
    try {
        const QVariantMap answer = co_await std::move(request);
        // An answer for an entry the section no longer shows changes nothing here.
        if (!self || entryId != _libraryEntryId)
            co_return;
        if (!ApiResultView(answer).ok()) {
            Q_EMIT snackBarRequested(loadErrorText(ApiResultView(answer).errorText()), -1);
            co_return;
        }
        const QJsonObject comment
            = QJsonObject::fromVariantMap(answer.value(u"data"_s).toMap().value(u"comment"_s).toMap());
        if (comment.isEmpty()) {
            QCoro::Task<> reload = loadTask();
            co_await reload;
            if (!self)
                co_return;
        } else {
            apply(LibraryReviewEntry::fromJson(comment));
        }
        Q_EMIT snackBarRequested(published, 1);
    } catch (const std::exception &error) {
        // A comment the site describes in a form we cannot read: the member learns that it went wrong.
        if (self)
            Q_EMIT snackBarRequested(loadErrorText(QString::fromUtf8(error.what())), -1);
    }
}

QList<LibraryReviewGroup> LibraryReviewsSectionController::upsertMyRootEntry(const QList<LibraryReviewGroup> &groups,
                                                                             const LibraryReviewEntry &entry)
{
    QList<LibraryReviewGroup> result = groups;
    const auto own = std::find_if(result.begin(), result.end(),
                                  [&entry](const LibraryReviewGroup &group) { return group.user.id == entry.userId; });
    if (own == result.end()) {
        LibraryReviewGroup group;
        group.user.id = entry.userId;
        group.user.name = entry.authorName;
        group.user.avatarUrl = entry.avatarUrl;
        group.user.isAdmin = entry.isAdmin;
        group.entries = {entry};
        result.append(group);
        return result;
    }
    QList<LibraryReviewEntry> entries = own->entries;
    const auto same = std::find_if(entries.begin(), entries.end(),
                                   [&entry](const LibraryReviewEntry &candidate) { return candidate.id == entry.id; });
    if (same != entries.end())
        *same = entry;
    else
        entries.prepend(entry);
    QList<LibraryReviewEntry> unique;
    QList<int> seen;
    for (const LibraryReviewEntry &candidate : std::as_const(entries)) {
        if (seen.contains(candidate.id))
            continue;
        seen.append(candidate.id);
        unique.append(candidate);
    }
    *own = own->copyWith(unique);
    return result;
}

QVariantList LibraryReviewsSectionController::replyComposerOpenIdsValue() const
{
    QVariantList ids;
    for (const int id : _replyComposerOpenIds)
        ids.append(id);
    return ids;
}

QVariantList LibraryReviewsSectionController::loadingRepliesIdsValue() const
{
    QVariantList ids;
    for (const int id : _loadingRepliesIds)
        ids.append(id);
    return ids;
}

QVariantMap LibraryReviewsSectionController::replyTextsValue() const
{
    QVariantMap texts;
    for (auto it = _replyTexts.cbegin(); it != _replyTexts.cend(); ++it)
        texts.insert(QString::number(it.key()), it.value());
    return texts;
}

UiKit *LibraryReviewsSectionController::uiKit() const
{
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

int LibraryReviewsSectionController::textLength(const QString &text)
{
    return int(libraryReviewTrimmedText(text).size());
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

std::optional<LibraryReviewEntry> LibraryReviewsSectionController::findEntry(int id) const
{
    if (std::optional<LibraryReviewEntry> mine = LibraryReviewThreadEdits::findEntry(_myGroups, id))
        return mine;
    return LibraryReviewThreadEdits::findEntry(_groups, id);
}

void LibraryReviewsSectionController::replaceEntry(
    int id, const std::function<LibraryReviewEntry(const LibraryReviewEntry &)> &transform)
{
    _myGroups = LibraryReviewThreadEdits::replaceEntryInGroups(_myGroups, id, transform);
    _groups = LibraryReviewThreadEdits::replaceEntryInGroups(_groups, id, transform);
    Q_EMIT myGroupsChanged();
    Q_EMIT groupsChanged();
}

void LibraryReviewsSectionController::setReplyComposerOpen(int rootId, bool open)
{
    if (_replyComposerOpenIds.contains(rootId) == open)
        return;
    if (open)
        _replyComposerOpenIds.insert(rootId);
    else
        _replyComposerOpenIds.remove(rootId);
    Q_EMIT repliesStateChanged();
}

void LibraryReviewsSectionController::setLoadingReplies(int rootId, bool on)
{
    if (_loadingRepliesIds.contains(rootId) == on)
        return;
    if (on)
        _loadingRepliesIds.insert(rootId);
    else
        _loadingRepliesIds.remove(rootId);
    Q_EMIT repliesStateChanged();
}

void LibraryReviewsSectionController::setSubmittingReplyFor(int rootId)
{
    if (_submittingReplyForId == rootId)
        return;
    _submittingReplyForId = rootId;
    Q_EMIT repliesStateChanged();
}

void LibraryReviewsSectionController::openReplyComposer(int rootId)
{
    if (rootId > 0)
        setReplyComposerOpen(rootId, true);
}

QString LibraryReviewsSectionController::replyText(int rootId) const
{
    return _replyTexts.value(rootId);
}

void LibraryReviewsSectionController::setReplyText(int rootId, const QString &text)
{
    if (_replyTexts.value(rootId) == text)
        return;
    _replyTexts.insert(rootId, text);
    Q_EMIT replyTextsChanged();
}

void LibraryReviewsSectionController::cancelReply(int rootId)
{
    if (_submittingReplyForId == rootId)
        return;
    setReplyComposerOpen(rootId, false);
    if (_replyTexts.remove(rootId) > 0)
        Q_EMIT replyTextsChanged();
}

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
    if (!ApiResultView(answer).ok()) {
        Q_EMIT snackBarRequested(loadErrorText(ApiResultView(answer).errorText()), -1);
        co_return;
    }
    // The counts as the answer gives them (the reader writes 0 for an absent one).
    const QVariant myVote = answer.value(u"my_vote"_s);
    const std::optional<int> vote = myVote.isValid() && !myVote.isNull() ? std::optional(myVote.toInt()) : std::nullopt;
    const int likes = answer.value(u"likes"_s).toInt();
    const int dislikes = answer.value(u"dislikes"_s).toInt();
    const int score = answer.value(u"score"_s).toInt();
    _myGroups = LibraryReviewThreadEdits::applyVoteToGroups(_myGroups, reviewId, likes, dislikes, score, vote);
    _groups = LibraryReviewThreadEdits::applyVoteToGroups(_groups, reviewId, likes, dislikes, score, vote);
    Q_EMIT myGroupsChanged();
    Q_EMIT groupsChanged();
}

void LibraryReviewsSectionController::loadMoreReplies(int rootId)
{
    QCoro::connect(loadMoreRepliesTask(rootId), this, [] {});
}

QCoro::Task<> LibraryReviewsSectionController::loadMoreRepliesTask(int rootId)
{
    QPointer<LibraryReviewsSectionController> self(this);
    const std::optional<LibraryReviewEntry> root = findEntry(rootId);
    if (!root || _loadingRepliesIds.contains(rootId) || !root->repliesHasMore)
        co_return;
    const int entryId = _libraryEntryId;
    const int page = root->repliesPage + 1;
    setLoadingReplies(rootId, true);
    QCoro::Task<QVariantMap> request = ReelmondeApi::getLibraryReviewReplies(
        entryId, rootId, page, LibraryReviewThreadEdits::repliesPageSize(*root));
    const QVariantMap answer = co_await request;
    if (!self || entryId != _libraryEntryId)
        co_return;
    if (ApiResultView(answer).ok()) {
        replaceEntry(rootId, [&answer, page](const LibraryReviewEntry &current) {
            return LibraryReviewThreadEdits::appendRepliesPage(current, answer, page);
        });
        setLoadingReplies(rootId, false);
        co_return;
    }
    setLoadingReplies(rootId, false);
    Q_EMIT snackBarRequested(loadErrorText(ApiResultView(answer).errorText()), -1);
}

void LibraryReviewsSectionController::submitReply(int rootId)
{
    QCoro::connect(submitReplyTask(rootId), this, [] {});
}

QCoro::Task<> LibraryReviewsSectionController::submitReplyTask(int rootId)
{
    QPointer<LibraryReviewsSectionController> self(this);
    if (_submittingReplyForId != 0)
        co_return;
    const QString content = libraryReviewTrimmedText(_replyTexts.value(rootId));
    if (content.isEmpty())
        co_return;
    const S *texts = S::current();
    if (content.size() < minimumReplyLength) {
        Q_EMIT snackBarRequested(texts->reviewsReplyMin100(), -1);
        co_return;
    }
    setSubmittingReplyFor(rootId);
    QCoro::Task<QVariantMap> request
        = ReelmondeApi::postLibraryReviewReply(_libraryEntryId, rootId, content, reviewContentLangCode());
    QCoro::Task<> publishing
        = publish(std::move(request), texts->reviewsReplyPublished(), [this, rootId](const LibraryReviewEntry &reply) {
              _replyTexts.remove(rootId);
              _replyComposerOpenIds.remove(rootId);
              replaceEntry(rootId, [&reply](const LibraryReviewEntry &root) {
                  return LibraryReviewThreadEdits::insertReplyIntoEntry(root, reply);
              });
              Q_EMIT replyTextsChanged();
              Q_EMIT repliesStateChanged();
          });
    co_await publishing;
    if (self)
        setSubmittingReplyFor(0);
}

void LibraryReviewsSectionController::editComment(int reviewId)
{
    QCoro::connect(editCommentTask(reviewId), this, [] {});
}

QCoro::Task<> LibraryReviewsSectionController::editCommentTask(int reviewId)
{
    QPointer<LibraryReviewsSectionController> self(this);
    const std::optional<LibraryReviewEntry> found = findEntry(reviewId);
    UiKit *kit = uiKit();
    if (!found || !kit)
        co_return;
    const bool isReply = found->parentId > 0;
    const int entryId = _libraryEntryId;
    const S *texts = S::current();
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
    if (!ApiResultView(answer).ok()) {
        Q_EMIT snackBarRequested(loadErrorText(ApiResultView(answer).errorText()), -1);
        co_return;
    }
    const QJsonObject comment
        = QJsonObject::fromVariantMap(answer.value(u"data"_s).toMap().value(u"comment"_s).toMap());
    bool replaced = false;
    if (!comment.isEmpty()) {
        try {
            const LibraryReviewEntry edited = LibraryReviewEntry::fromJson(comment);
            if (findEntry(reviewId)) {
                replaceEntry(reviewId, [&edited, &text](const LibraryReviewEntry &old) {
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
    Q_EMIT snackBarRequested(updated, 1);
}

void LibraryReviewsSectionController::deleteComment(int reviewId)
{
    QCoro::connect(deleteCommentTask(reviewId), this, [] {});
}

QCoro::Task<> LibraryReviewsSectionController::deleteCommentTask(int reviewId)
{
    QPointer<LibraryReviewsSectionController> self(this);
    const std::optional<LibraryReviewEntry> found = findEntry(reviewId);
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
    if (!self || entryId != _libraryEntryId || confirmed != QVariant(true))
        co_return;
    const QString deleted = isReply ? texts->reviewsReplyDeleted() : texts->reviewsCommentDeleted();
    QCoro::Task<QVariantMap> request = ReelmondeApi::postLibraryReviewDelete(entryId, reviewId);
    const QVariantMap answer = co_await request;
    if (!self || entryId != _libraryEntryId)
        co_return;
    if (!ApiResultView(answer).ok()) {
        Q_EMIT snackBarRequested(loadErrorText(ApiResultView(answer).errorText()), -1);
        co_return;
    }
    const QVariant listed = answer.value(u"data"_s).toMap().value(u"deleted_ids"_s);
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
    const int others = LibraryReviewThreadEdits::countRoots(_groups, ids);
    const int own = LibraryReviewThreadEdits::countRoots(_myGroups, ids);
    // The "My language" count loses the deleted roots written in the interface language.
    int othersInUiLang = 0;
    const QString uiLang = reviewContentLangCode();
    for (const LibraryReviewGroup &group : std::as_const(_groups)) {
        for (const LibraryReviewEntry &entry : group.entries)
            othersInUiLang += ids.contains(entry.id) && entry.lang == uiLang ? 1 : 0;
    }
    for (const int id : std::as_const(ids)) {
        _replyComposerOpenIds.remove(id);
        _replyTexts.remove(id);
    }
    _myGroups = LibraryReviewThreadEdits::removeEntriesInGroups(_myGroups, ids);
    _groups = LibraryReviewThreadEdits::removeEntriesInGroups(_groups, ids);
    const int mine = myRootEntriesTotalCount();
    _me = LibraryReviewsMeState {.hasRootReview = mine > 0, .canWriteFirstCritique = mine == 0, .canRewatch = mine > 0};
    if (mine == 0)
        _rewatchComposerOpen = false;
    _totalRoot = std::max(0, _totalRoot - others - own);
    _totalRootOthers = std::max(0, _totalRootOthers - others);
    _totalRootOthersAll = std::max(0, _totalRootOthersAll - others);
    _totalRootOthersInUiLang = std::max(0, _totalRootOthersInUiLang - othersInUiLang);
    Q_EMIT repliesStateChanged();
    Q_EMIT replyTextsChanged();
    Q_EMIT myGroupsChanged();
    Q_EMIT groupsChanged();
    Q_EMIT meChanged();
    Q_EMIT rewatchComposerOpenChanged();
    Q_EMIT totalsChanged();
    if (others > 0) {
        QCoro::Task<> refetch = fetchOthersPage(1, true);
        co_await refetch;
        if (!self || entryId != _libraryEntryId)
            co_return;
    }
    notifyReviewStats();
    Q_EMIT snackBarRequested(deleted, 1);
}

QVariant LibraryReviewsSectionController::scrollToReviewIdValue() const
{
    return _pendingScrollReviewId ? QVariant(*_pendingScrollReviewId) : QVariant::fromValue(nullptr);
}

void LibraryReviewsSectionController::queueScrollToReview(const QVariant &id)
{
    bool ok = false;
    const int value = id.isValid() && !id.isNull() ? id.toInt(&ok) : 0;
    if (!ok || value <= 0)
        return;
    _pendingScrollReviewId = value;
    Q_EMIT scrollToReviewIdChanged();
}

bool LibraryReviewsSectionController::isReviewPresent(int reviewId) const
{
    return findRootForTarget(reviewId).has_value();
}

std::optional<LibraryReviewEntry> LibraryReviewsSectionController::findRootForTarget(int reviewId) const
{
    for (const QList<LibraryReviewGroup> *list : {&_myGroups, &_groups}) {
        for (const LibraryReviewGroup &group : *list) {
            for (const LibraryReviewEntry &entry : group.entries) {
                if (LibraryReviewThreadEdits::entryTreeContains(entry, reviewId))
                    return entry;
            }
        }
    }
    return std::nullopt;
}

QCoro::Task<> LibraryReviewsSectionController::tryScrollToPendingReview()
{
    QPointer<LibraryReviewsSectionController> self(this);
    if (!_pendingScrollReviewId || *_pendingScrollReviewId <= 0 || _scrollToReviewRunning || _loading)
        co_return;
    _scrollToReviewRunning = true;
    const int target = *_pendingScrollReviewId;
    _pendingScrollReviewId.reset();
    Q_EMIT scrollToReviewIdChanged();
    const int entryId = _libraryEntryId;
    QCoro::Task<bool> search = ensureReviewLoaded(target);
    const bool found = co_await search;
    if (!self)
        co_return;
    _scrollToReviewRunning = false;
    if (entryId != _libraryEntryId)
        co_return;
    if (!found) {
        Q_EMIT othersHeaderScrollRequested();
        Q_EMIT scrollDone();
        co_return;
    }
    // A reply's root opens its composer under the thread, whatever the reply rule says.
    if (const std::optional<LibraryReviewEntry> root = findRootForTarget(target); root && root->id != target)
        setReplyComposerOpen(root->id, true);
    Q_EMIT scrollToReviewRequested(target);
}

QCoro::Task<bool> LibraryReviewsSectionController::ensureReviewLoaded(int reviewId)
{
    QPointer<LibraryReviewsSectionController> self(this);
    const int entryId = _libraryEntryId;
    // The page shown first, then the others in order; on each, the reply pages of its roots (and of the
    // viewer's), all within one budget of reply pages.
    QList<int> pages {_page};
    for (int page = 1; page <= _totalPages; ++page) {
        if (page != _page)
            pages.append(page);
    }
    int passes = 0;
    for (qsizetype index = 0; index < pages.size(); ++index) {
        const int page = pages.at(index);
        if (index > 0) {
            // A fetched page may report another number of pages.
            if (page > _totalPages)
                break;
            bool superseded = false;
            QCoro::Task<bool> fetch = fetchOthersPageForSearch(page, superseded);
            const bool fetched = co_await fetch;
            if (!self || entryId != _libraryEntryId || superseded)
                co_return false;
            if (!fetched)
                continue;
        }
        for (; passes < maxReplyPasses; ++passes) {
            if (isReviewPresent(reviewId))
                co_return true;
            std::optional<int> next;
            for (const QList<LibraryReviewGroup> *list : {&_myGroups, &_groups}) {
                for (const LibraryReviewGroup &group : *list) {
                    for (const LibraryReviewEntry &entry : group.entries) {
                        if (!next && entry.repliesHasMore)
                            next = entry.id;
                    }
                }
            }
            if (!next)
                break;
            QCoro::Task<> more = loadMoreRepliesTask(*next);
            co_await more;
            if (!self || entryId != _libraryEntryId)
                co_return false;
        }
        if (isReviewPresent(reviewId))
            co_return true;
    }
    co_return isReviewPresent(reviewId);
}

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
    if (!ApiResultView(answer).ok())
        co_return false;
    _groups = groupsOf(answer.value(u"groups"_s));
    _totalRoot = intOr(answer, u"total_root"_s, _totalRoot);
    _totalRootOthers = intOr(answer, u"total_root_others"_s, _totalRootOthers);
    _totalRootOthersAll = intOr(answer, u"total_root_others_all"_s, _totalRootOthersAll);
    _totalRootOthersInUiLang = intOr(answer, u"total_root_others_in_ui_lang"_s, _totalRootOthersInUiLang);
    _page = intOr(answer, u"page"_s, page);
    _totalPages = std::max(1, intOr(answer, u"total_pages"_s, _totalPages));
    Q_EMIT groupsChanged();
    Q_EMIT totalsChanged();
    Q_EMIT pagesChanged();
    co_return true;
}

void LibraryReviewsSectionController::setHighlightedReviewId(int id)
{
    if (_highlightedReviewId == id)
        return;
    _highlightedReviewId = id;
    Q_EMIT highlightedReviewIdChanged();
}

void LibraryReviewsSectionController::finishScrollToReview(int reviewId, bool laidOut)
{
    if (laidOut) {
        setHighlightedReviewId(reviewId);
        // A later scroll to another review keeps its own highlight.
        QTimer::singleShot(_highlightDuration, this, [this, reviewId] {
            if (_highlightedReviewId == reviewId)
                setHighlightedReviewId(0);
        });
    }
    Q_EMIT scrollDone();
}
