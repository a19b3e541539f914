// Appends a page of 128 members to the directory's list model, first to an empty list and then as the
// twentieth page (after 19 pages are held), with a listener that reads every new row's roles as a view's
// delegates would, and prints the time of each and their ratio: an append only inserts rows, so the
// twentieth page should cost at most 1.5 times the first.
#include "../bench_support.h"
#include "page/community/members/member_list_model.h"

#include "generated/s.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int pageSize = 128;

QList<ReelmondeUser> page(int number)
{
    static const QStringList countries = {u"ES"_s, u"FR"_s, u"JP"_s, QString(), u"AR"_s, u"DE"_s};
    static const QStringList ranks = {u"novato"_s, u"aficionado"_s, u"maestro"_s, u"titan"_s, QString()};
    QList<ReelmondeUser> members;
    for (int i = 0; i < pageSize; ++i) {
        const int id = number * pageSize + i;
        ReelmondeUser member;
        member.id = id;
        member.username = u"member%1"_s.arg(id);
        member.displayName = u"Member %1"_s.arg(id);
        member.country = countries.at(id % countries.size());
        member.rankSlug = ranks.at(id % ranks.size());
        member.isOnline = id % 3 == 0;
        members.append(member);
    }
    return members;
}

// Nanoseconds for appending page `pageNumber` (from 1) after the pages before it, the median of `rounds`.
double appendCost(int pageNumber, int rounds)
{
    QList<QList<ReelmondeUser>> earlier;
    for (int p = 1; p < pageNumber; ++p)
        earlier.append(page(p));
    const QList<ReelmondeUser> appended = page(pageNumber);
    QList<qint64> costs;
    for (int round = 0; round < rounds; ++round) {
        MemberListModel model;
        for (const QList<ReelmondeUser> &held : earlier)
            model.append(held);
        qint64 read = 0;
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                         [&model, &read](const QModelIndex &, int first, int last) {
                             for (int row = first; row <= last; ++row) {
                                 const QModelIndex index = model.index(row);
                                 for (const int role : model.roleNames().keys())
                                     read += model.data(index, role).isValid() ? 1 : 0;
                             }
                         });
        QElapsedTimer timer;
        timer.start();
        model.append(appended);
        costs.append(timer.nsecsElapsed());
        if (model.size() != pageNumber * pageSize || read == 0)
            qFatal("the append lost members");
    }
    std::sort(costs.begin(), costs.end());
    return double(costs.at(costs.size() / 2));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    S::load(u"en"_s);
    QTextStream out(stdout);
    // Warm the country look-ups and the allocator before either measure.
    appendCost(1, 20);
    const double first = appendCost(1, 200);
    const double twentieth = appendCost(20, 200);
    const double ratio = twentieth / first;
    out << "first page: " << qRound64(first / 1000.0) << " µs, twentieth page: " << qRound64(twentieth / 1000.0)
        << " µs; ratio " << ratio << " (target at most 1.5)\n";
    out.flush();
    char figures[96];
    std::snprintf(figures, sizeof figures, "%.0f µs / %.0f µs", twentieth / 1000.0, first / 1000.0);
    return bench::reportTarget("members list, twentieth page appended / first", figures, ratio, bench::AtMost, 1.5) ? 0
                                                                                                                    : 1;
}
