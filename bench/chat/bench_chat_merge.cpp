// Merges one poll's answer of 50 messages into a chat history of 10,000 messages and into one of 100, and
// prints the time per merge of each and their ratio: a merge goes by id, so the long history should cost
// at most twice the short one. Three answers: 50 new messages (the usual poll), 10 new ones with 40 edits
// among the latest 100 held, and 10 new ones with 40 edits anywhere in the history, where the long
// history's edits miss the processor's caches (reported, not held to the target).
#include "../bench_support.h"
#include "page/inbox/chat/chat_message_list_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>
#include <QTimeZone>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QDateTime base(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());

PrivateMessage message(int id, qint64 changedSecond)
{
    PrivateMessage m;
    m.id = id;
    m.senderId = id % 2 ? 1 : 2;
    m.recipientId = id % 2 ? 2 : 1;
    m.message = u"Mensaje número %1 de la conversación"_s.arg(id);
    m.createdAt = base.addSecs(id);
    m.createdAtFromSite = true;
    if (changedSecond > id)
        m.editedAt = base.addSecs(changedSecond);
    return m;
}

QList<PrivateMessage> history(int size)
{
    QList<PrivateMessage> newestFirst;
    for (int id = size; id >= 1; --id)
        newestFirst.append(message(id, id));
    return newestFirst;
}

enum class Answer { New, RecentEdits, EditsAnywhere };

QList<PrivateMessage> pollAnswer(Answer kind, int size, QRandomGenerator &random)
{
    const int fresh = kind == Answer::New ? 50 : 10;
    QList<PrivateMessage> answer;
    for (int i = 0; i < fresh; ++i)
        answer.append(message(size + fresh - i, size + fresh - i));
    const int span = kind == Answer::RecentEdits ? std::min(size, 100) : size;
    for (int i = fresh; i < 50; ++i) {
        const int id = size - int(random.bounded(span));
        answer.append(message(id, size + 100 + i));
    }
    return answer;
}

// Nanoseconds per merge, the median of `rounds` merges into a fresh history of `size`.
double mergeCost(Answer kind, int size, int rounds)
{
    const QList<PrivateMessage> held = history(size);
    QRandomGenerator random(size);
    QList<qint64> costs;
    for (int round = 0; round < rounds; ++round) {
        ChatMessageListModel model;
        model.merge(held, ChatMessageListModel::Placement::Anywhere);
        const QList<PrivateMessage> answer = pollAnswer(kind, size, random);
        QElapsedTimer timer;
        timer.start();
        model.merge(answer, ChatMessageListModel::Placement::NewerOnly);
        costs.append(timer.nsecsElapsed());
        if (model.size() != size + (kind == Answer::New ? 50 : 10))
            qFatal("the merge lost or doubled messages");
    }
    std::sort(costs.begin(), costs.end());
    return double(costs.at(costs.size() / 2));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    bool met = true;
    const std::pair<Answer, const char *> answers[] = {{Answer::New, "50 new messages"},
                                                       {Answer::RecentEdits, "10 new, 40 recent edits"},
                                                       {Answer::EditsAnywhere, "10 new, 40 edits anywhere"}};
    for (const auto &[kind, name] : answers) {
        const double small = mergeCost(kind, 100, 400);
        const double large = mergeCost(kind, 10'000, 400);
        const double ratio = large / small;
        out << name << ": " << qRound64(small / 1000.0) << " µs into 100 held, " << qRound64(large / 1000.0)
            << " µs into 10000 held; ratio " << ratio
            << (kind == Answer::EditsAnywhere ? " (reported)\n" : " (target at most 2)\n");
        if (kind != Answer::EditsAnywhere) {
            out.flush();
            char figures[96];
            std::snprintf(figures, sizeof figures, "%.0f µs / %.0f µs", large / 1000.0, small / 1000.0);
            met &= bench::reportTarget((std::string("chat merge, 10,000 held / 100 held: ") + name).c_str(), figures,
                                       ratio, bench::AtMost, 2.0);
        }
    }
    return met ? 0 : 1;
}
