#pragma once

#include "cast_engine/core/mdns/mdns_query_client.h"

#include <QMap>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// A query client driven by a script: each lookup of a type and name answers with the next scripted
// answer for it (the last one again once they run out). Every call is appended to a log the test keeps
// after the walk has dropped the client.
class FakeMdnsQueryClient final : public cast_engine::MdnsQueryClient
{
public:
    struct Answer
    {
        QList<cast_engine::DnsRecord> records;
        /// Ends by itself after its records, as the real client's lookups do; else it stays open until the
        /// listener closes it or the client stops.
        bool ends = true;
        /// Raised after the records.
        std::optional<QString> failure = std::nullopt;

        /// Its records, then the end.
        static Answer with(QList<cast_engine::DnsRecord> records) { return {std::move(records), true}; }
        /// Its records, then nothing more.
        static Answer staying(QList<cast_engine::DnsRecord> records) { return {std::move(records), false}; }
        /// Its records, then the failure and the end.
        static Answer failing(QList<cast_engine::DnsRecord> records, const QString &failure)
        {
            return {std::move(records), true, failure};
        }
    };

    struct Script
    {
        std::map<std::pair<cast_engine::DnsRecordType, QByteArray>, QList<Answer>> answers;
        bool startFails = false;

        void add(cast_engine::DnsRecordType type, const QString &name, Answer answer)
        {
            answers[{type, cast_engine::DnsName::fromText(name).key()}].append(std::move(answer));
        }
    };

    /// What the test reads after the walk: the calls and the lookups still listened to.
    struct Record
    {
        QStringList calls;
        std::vector<std::shared_ptr<cast_engine::EventSource<cast_engine::DnsRecord>>> openLookups;

        int listenedLookups() const
        {
            return int(std::count_if(openLookups.cbegin(), openLookups.cend(),
                                     [](const auto &source) { return source->hasListener(); }));
        }
    };

    FakeMdnsQueryClient(Script script, std::shared_ptr<Record> record)
        : _script(std::move(script))
        , _record(std::move(record))
    {
    }

    void start() override
    {
        _record->calls.append(QStringLiteral("start"));
        if (_script.startFails)
            throw std::runtime_error("port in use");
    }

    cast_engine::EventStream<cast_engine::DnsRecord> lookup(cast_engine::DnsRecordType type,
                                                            const cast_engine::DnsName &name) override
    {
        _record->calls.append(typeName(type) + u' ' + name.toText());
        auto source = std::make_shared<cast_engine::EventSource<cast_engine::DnsRecord>>(
            cast_engine::StreamKind::SingleListener);
        const auto found = _script.answers.find({type, name.key()});
        if (found != _script.answers.end() && !found->second.isEmpty()) {
            const Answer answer = found->second.size() > 1 ? found->second.takeFirst() : found->second.constFirst();
            for (const cast_engine::DnsRecord &record : answer.records)
                source->add(record);
            if (answer.failure)
                source->addError(std::make_exception_ptr(std::runtime_error(answer.failure->toStdString())));
            if (!answer.ends) {
                _record->openLookups.push_back(source);
                return source->stream();
            }
        }
        const auto stream = source->stream();
        source->close();
        return stream;
    }

    void stop() override
    {
        _record->calls.append(QStringLiteral("stop"));
        for (const auto &source : _record->openLookups)
            source->close();
    }

    static QString typeName(cast_engine::DnsRecordType type)
    {
        switch (type) {
        case cast_engine::DnsRecordType::A:
            return QStringLiteral("A");
        case cast_engine::DnsRecordType::Ptr:
            return QStringLiteral("PTR");
        case cast_engine::DnsRecordType::Srv:
            return QStringLiteral("SRV");
        case cast_engine::DnsRecordType::Txt:
            return QStringLiteral("TXT");
        }
        return QString::number(int(type));
    }

private:
    Script _script;
    std::shared_ptr<Record> _record;
};
