// Times reading the catalogues, switching languages and looking texts up, and prints each figure with
// its ratio to a reference measured in the same run (a QHash lookup of a ready text).
#include "catalogue/message_lookup.h"
#include "generated/s.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

QTextStream out(stdout);

template<typename F> double nanosecondsPerCall(qint64 calls, F &&f)
{
    QElapsedTimer timer;
    timer.start();
    for (qint64 i = 0; i < calls; ++i)
        f(i);
    return double(timer.nsecsElapsed()) / double(calls);
}

void report(const QString &what, double nanoseconds, double reference)
{
    out << qSetFieldWidth(44) << Qt::left << what << qSetFieldWidth(0) << Qt::right
        << QString::number(nanoseconds / 1000.0, 'f', 3) << " µs/op  " << QString::number(1e9 / nanoseconds, 'f', 0)
        << " op/s  x" << QString::number(nanoseconds / reference, 'f', 1) << " reference" << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QByteArray englishData = MessageLookup::resourceSource()(u"en"_s);
    const QStringList &keys = MessageLookup::english().keys();

    // Reference: the cheapest imaginable lookup, a hash of ready texts.
    QHash<QString, QString> ready;
    for (const QString &key : keys)
        ready.insert(key, MessageLookup::english().message(key)->text());
    qsizetype sink = 0;
    const double reference
        = nanosecondsPerCall(2'000'000, [&](qint64 i) { sink += ready.value(keys.at(i % keys.size())).size(); });
    report(u"reference: QHash lookup of a ready text"_s, reference, reference);

    // Every language reads the same form; catalogues without data yet are timed with the English data,
    // which holds every key a translation may hold.
    QStringList withData;
    for (const QString &code : MessageLookup::languageCodes()) {
        if (!MessageLookup::resourceSource()(code).isEmpty())
            withData.append(code);
    }
    out << "catalogues with data: " << withData.join(u' ') << Qt::endl;
    for (const QString &code : withData) {
        const QByteArray data = MessageLookup::resourceSource()(code);
        const double load = nanosecondsPerCall(50, [&](qint64) {
            QString error;
            sink += Catalogue::fromJson(data, &error)->size();
        });
        report(u"read the %1 catalogue (%2 kB)"_s.arg(code).arg(data.size() / 1024), load, reference);
    }
    const auto source = [&englishData](const QString &code) { return code == u"en" ? QByteArray() : englishData; };
    const double registerAll = nanosecondsPerCall(10, [&](qint64) {
        MessageLookup lookup(source);
        for (const QString &code : MessageLookup::languageCodes())
            lookup.initializeMessages(code);
        sink += lookup.registeredNames().size();
    });
    report(u"register all 20 languages"_s, registerAll, reference);

    MessageLookup lookup(source);
    const double switching = nanosecondsPerCall(200'000, [&](qint64 i) {
        lookup.load(i % 2 ? u"de"_s : u"fr"_s);
        sink += lookup.text(0).size();
    });
    report(u"switch de <-> fr (registered) and read"_s, switching, reference);

    // A member's switch to a translated language: the first builds its catalogue from the compiled-in
    // data, the second finds it registered. Each run starts from a fresh lookup.
    for (const QString &code : std::as_const(withData)) {
        if (code == u"en")
            continue;
        const qint64 runs = 50;
        qint64 first = 0;
        qint64 second = 0;
        for (qint64 run = 0; run < runs; ++run) {
            MessageLookup fresh;
            fresh.load(u"en"_s);
            QElapsedTimer timer;
            timer.start();
            fresh.load(code);
            sink += fresh.text(0).size();
            first += timer.nsecsElapsed();
            fresh.load(u"en"_s);
            timer.restart();
            fresh.load(code);
            sink += fresh.text(0).size();
            second += timer.nsecsElapsed();
        }
        report(u"switch to %1, first time (builds)"_s.arg(code), double(first) / runs, reference);
        report(u"switch to %1, second time (registered)"_s.arg(code), double(second) / runs, reference);
    }

    S::load(u"en"_s);
    S *s = S::current();
    report(u"fixed text S::appName()"_s, nanosecondsPerCall(2'000'000, [&](qint64) { sink += s->appName().size(); }),
           reference);
    report(u"one argument S::castPlayingOn(name)"_s,
           nanosecondsPerCall(1'000'000, [&](qint64) { sink += s->castPlayingOn(u"Living room"_s).size(); }),
           reference);
    report(u"two arguments S::ticketTransferSuccess"_s,
           nanosecondsPerCall(1'000'000, [&](qint64 i) { sink += s->ticketTransferSuccess(int(i), u"Ana"_s).size(); }),
           reference);
    report(u"plural S::homePopularWatchCount(n)"_s,
           nanosecondsPerCall(1'000'000, [&](qint64 i) { sink += s->homePopularWatchCount(int(i % 50)).size(); }),
           reference);
    report(u"by key S::lookup(key)"_s,
           nanosecondsPerCall(1'000'000, [&](qint64 i) { sink += s->lookup(keys.at(i % keys.size())).size(); }),
           reference);
    out << "checksum " << sink << Qt::endl;
    return 0;
}
