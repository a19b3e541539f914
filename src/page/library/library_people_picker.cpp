/*
 * Runs a person search and a contributor selection for the library page and reports the outcome
 * through signals, so the page itself opens the sheets. A person search passes a length check,
 * then holds a blocking loader and a running flag until its answer arrives, which becomes a snack
 * bar, a direct pick or a list of rows. Contributors are requested once and answered from memory
 * as long as that list isn't empty. Both paths reach the UI through one kit pointer, which is
 * looked up late and may be null, in which case messages and the loader are skipped.
 */
#include "page/library/library_people_picker.h"

#include "api/api_result_view.h"
#include "api/reelmonde_api.h"
#include "api/reelmonde_members_api.h"
#include "core/app_state.h"
#include "generated/s.h"
#include "utils/library_known_for_department.h"
#include "widget/kit/sheet/reelmonde_sheet_user_row_data.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

LibraryPeoplePicker::LibraryPeoplePicker(QObject *parent)
    : QObject(parent)
{
}

LibraryPeoplePicker::~LibraryPeoplePicker()
{
    // The page went while a search ran: its loader must not stay over the next page.
    hideLoader();
}

UiKit *LibraryPeoplePicker::kit()
{
    // A kit set beforehand wins over the engine's. Without an engine the result stays null, so
    // callers must check it.
    if (QQmlEngine *engine = qmlEngine(this); engine && !_kit)
        _kit = UiKit::of(engine);
    return _kit;
}

void LibraryPeoplePicker::notify(const QString &message)
{
    if (UiKit *shown = kit())
        shown->showCustomSnackBar(message, -1);
}

void LibraryPeoplePicker::hideLoader()
{
    // Uses the stored pointer rather than kit(): a valid handle came from that kit, and this also
    // runs from the destructor, where no new lookup is wanted.
    if (_loaderHandle >= 0 && _kit)
        _kit->hideReelmondeBlockingLoader(_loaderHandle);
    // Forgetting the handle makes a second call harmless, such as the destructor running after an
    // answer.
    _loaderHandle = -1;
}

void LibraryPeoplePicker::setPersonSearchRunning(bool running)
{
    if (_personSearchRunning == running)
        return;
    _personSearchRunning = running;
    Q_EMIT personSearchRunningChanged();
}

void LibraryPeoplePicker::searchPerson(const QString &text)
{
    if (_personSearchRunning)
        return;
    const QString trimmed = text.trimmed();
    // The length counts after trimming: "  Ana " leaves 3 characters and is turned down, while
    // "Anna" passes with 4.
    if (trimmed.size() < minimumPersonText) {
        notify(S::current()->libraryPersonSearchMinLength());
        return;
    }
    setPersonSearchRunning(true);
    if (UiKit *shown = kit())
        _loaderHandle = shown->showReelmondeBlockingLoader(S::current()->loading());
    QCoro::connect(ReelmondeApi::searchPeople(trimmed), this, [this](const QVariantMap &answer) {
        // The loader goes and the flag falls before the answer is handled, so a message or sheet
        // doesn't appear beneath the loader and a slot reacting to the pick can start another
        // search.
        hideLoader();
        setPersonSearchRunning(false);
        applySearchAnswer(answer);
    });
}

void LibraryPeoplePicker::applySearchAnswer(const QVariantMap &answer)
{
    if (!ApiResultView(answer).ok()) {
        const QString message = ApiResultView(answer).errorText();
        notify(message.isEmpty() ? S::current()->libraryPersonSearchError() : message);
        return;
    }
    QList<ReelmondePersonPick> people;
    for (const QVariant &item : answer.value(u"people"_s).toList()) {
        // Entries of another type are skipped, so the hit count below covers usable people only.
        if (item.canConvert<ReelmondePersonPick>())
            people.append(item.value<ReelmondePersonPick>());
    }
    if (people.isEmpty()) {
        notify(S::current()->libraryPersonSearchNoResults());
    } else if (people.size() == 1) {
        Q_EMIT personPicked(people.constFirst().id, personDisplayName(people.constFirst()));
    } else {
        Q_EMIT personChoiceNeeded(personRows(people));
    }
}

void LibraryPeoplePicker::pickContributor()
{
    if (_contributorsLoading)
        return;
    // A kept list is offered before the member's flag is looked at; the flag only decides whether
    // a request is made.
    if (!_contributors.isEmpty()) {
        offerContributors();
        return;
    }
    const AppState *state = AppState::current();
    if (!state || !state->currentUser().reelmondeVintoriumUser) {
        offerContributors();
        return;
    }
    _contributorsLoading = true;
    Q_EMIT contributorsChanged();
    ReelmondeMembersApi::MembersQuery query;
    query.page = 1;
    query.perPage = 128;
    query.orderBy = u"authored_post_count"_s;
    query.order = u"DESC"_s;
    query.authorsOnly = true;
    QCoro::connect(ReelmondeMembersApi::getMembers(query), this, [this](const QVariantMap &answer) {
        _contributorsLoading = false;
        _contributors.clear();
        for (const QVariant &item : answer.value(u"users"_s).toList()) {
            const ReelmondeUser member = item.value<ReelmondeUser>();
            // Ids below 1 are kept out because contributorLabel() reads them as "all".
            if (member.id >= 1 && member.authoredPostCount >= 1)
                _contributors.append(member);
        }
        // An answer without usable members leaves the list empty, so the next pick sends the
        // request again.
        Q_EMIT contributorsChanged();
        offerContributors();
    });
}

void LibraryPeoplePicker::offerContributors()
{
    if (_contributors.isEmpty()) {
        notify(S::current()->libraryNoContributorsAvailable());
        return;
    }
    Q_EMIT contributorChoiceNeeded(contributorRows(_contributors));
}

QString LibraryPeoplePicker::contributorLabel(int id) const
{
    if (id < 1)
        return S::current()->allLabel();
    for (const ReelmondeUser &member : _contributors) {
        if (member.id == id)
            return contributorTitle(member);
    }
    // Only one page of 128 is requested, so a valid id can be absent from the list; 42 then shows
    // as "42".
    return QString::number(id);
}

QString LibraryPeoplePicker::personDisplayName(const ReelmondePersonPick &person)
{
    const QString name = person.name.trimmed();
    // The original name is returned untrimmed, and may itself be empty.
    return name.isEmpty() ? person.originalName : name;
}

QString LibraryPeoplePicker::contributorTitle(const ReelmondeUser &member)
{
    const QString display = member.displayName.trimmed();
    const QString name = display.isEmpty() ? member.username.trimmed() : display;
    // A display name " Ana " with 12 posts gives "Ana (12)".
    return name + u" ("_s + QString::number(member.authoredPostCount) + u')';
}

QVariantList LibraryPeoplePicker::personRows(const QList<ReelmondePersonPick> &people)
{
    QVariantList rows;
    for (const ReelmondePersonPick &person : people) {
        ReelmondeSheetUserRowData row;
        row.userId = person.id;
        row.title = personDisplayName(person);
        row.avatarUrl = person.profileUrl;
        row.subtitle = libraryKnownForDepartmentLabel(person.knownForDepartment);
        rows.append(QVariant::fromValue(row));
    }
    return rows;
}

QVariantList LibraryPeoplePicker::contributorRows(const QList<ReelmondeUser> &members)
{
    QVariantList rows;
    for (const ReelmondeUser &member : members) {
        ReelmondeSheetUserRowData row;
        row.userId = member.id;
        row.title = contributorTitle(member);
        row.avatarUrl = member.avatarUrl;
        // Without a display name, title and subtitle both carry the user name.
        row.subtitle = member.username.trimmed();
        rows.append(QVariant::fromValue(row));
    }
    return rows;
}
