/*
 * Fetches one page of a member's soulmates and turns the answer into rows and texts for QML. Each
 * load takes a turn from `_turn`; the awaited answer and the turn's own callback both end in
 * apply(), which replaces the list, the meta and the load state before it signals once. The rows
 * and the empty subtitle are built from that state on each read.
 */
#include "page/profile/soulmates_list_sheet.h"

#include "api/api_result.h"
#include "api/api_result_view.h"
#include "api/reelmonde_members_api.h"
#include "generated/s.h"
#include "widget/member/soulmate_affinity_line.h"

#include <QPointer>

using namespace Qt::StringLiterals;

SoulmatesSheetBodyState::SoulmatesSheetBodyState(QObject *parent)
    : QObject(parent)
{
}

void SoulmatesSheetBodyState::setMemberId(int id)
{
    if (_memberId == id)
        return;
    // Only stores the id: the previous member's rows stay until load() is called.
    _memberId = id;
    Q_EMIT changed();
}

void SoulmatesSheetBodyState::load()
{
    runLoad();
}

QCoro::Task<> SoulmatesSheetBodyState::runLoad()
{
    // The object may be destroyed during the await, so `self` has to be tested before `_turn`, a
    // member, is touched.
    QPointer<SoulmatesSheetBodyState> self(this);
    // A load still on its way is superseded: its answer and its time-out are dropped.
    const quint64 turn = _turn.begin([this] { apply(reelmondeApiNetworkFail()); });
    _state = LoadState::loadingState();
    Q_EMIT changed();
    ReelmondeMembersApi::MembersQuery query;
    query.page = 1;
    query.perPage = perPage;
    query.userScope = u"soulmates"_s;
    query.forUserId = _memberId;
    QCoro::Task<QVariantMap> request = ReelmondeMembersApi::getMembers(std::move(query));
    const QVariantMap answer = co_await std::move(request);
    if (!self || !_turn.end(turn))
        co_return;
    apply(answer);
}

void SoulmatesSheetBodyState::apply(const QVariantMap &answer)
{
    // Cleared whatever the outcome, so a failed reload leaves no old rows beside its error.
    _users.clear();
    _soulmatesMeta.reset();
    if (ApiResultView(answer).ok()) {
        _state = LoadState::loadedState();
        const QVariantList users = answer.value(u"users"_s).toList();
        for (const QVariant &user : users) {
            // Entries of another type are skipped; value() could turn them into
            // default-constructed members.
            if (user.metaType() == QMetaType::fromType<ReelmondeUser>())
                _users.append(user.value<ReelmondeUser>());
        }
        if (answer.contains(u"soulmatesMeta"_s))
            _soulmatesMeta = answer.value(u"soulmatesMeta"_s).toMap();
    } else {
        const QString message = reelmondeApiErrorMessage(answer).value_or(QString()).trimmed();
        _state = LoadState::failedState(message.isEmpty() ? S::current()->errorAuthGeneric() : message);
    }
    Q_EMIT changed();
}

QVariantList SoulmatesSheetBodyState::rows() const
{
    QVariantList rows;
    for (const ReelmondeUser &user : _users) {
        rows.append(QVariantMap {{u"userId"_s, user.id},
                                 {u"title"_s, user.displayName.isEmpty() ? user.username : user.displayName},
                                 {u"avatarUrl"_s, user.avatarUrl},
                                 {u"subtitle"_s, soulmateAffinityLine(user)},
                                 {u"trailingText"_s, QString()},
                                 {u"trailingBold"_s, false}});
    }
    return rows;
}

QString SoulmatesSheetBodyState::emptySubtitle() const
{
    const S &s = *S::current();
    // Only an explicit false counts. Without the meta or its `eligible` key the ordinary empty
    // text is used.
    const bool notEligible = _soulmatesMeta && _soulmatesMeta->value(u"eligible"_s) == QVariant(false);
    return notEligible ? s.soulmatesNotEligibleSubtitle() : s.soulmatesEmptySubtitle();
}
