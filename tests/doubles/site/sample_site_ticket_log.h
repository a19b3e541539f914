#pragma once

#include "json/json_writer.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class SampleSite;
class SampleSiteCommunity;
class SiteDouble;
struct RecordedRequest;
struct ScriptedResponse;

/// The ticket ledger of the sample site as the ticket history reads it: the rows the community records
/// (spins, transfers, purchases) and a seeded ledger with the details the history's cards show (the entry a
/// row concerns, badges, comment votes, ratings). Only a titan may read it; without a member id it answers
/// the whole community's rows. install() must come after the community's, whose ledger route it replaces.
class SampleSiteTicketLog
{
public:
    /// The titan member that seedTitan() adds; an id apart, so members who register still count from 4.
    static constexpr int titanId = 100;
    static constexpr QStringView titanUsername = u"cinemaven";

    struct Row
    {
        int id = 0;
        QString ref;
        int userId = 0;
        double creds = 0;
        qint64 time = 0;
        /// "link": the entry and its title as the site writes it (entities kept).
        int entryId = 0;
        QString postTitle;
        QString contentLabel;
        /// "transfer": "sent" or "received" and the other member.
        QString direction;
        int counterpartyId = 0;
        /// "badge"
        QString badgeCategory;
        QString badgeMetal;
        std::optional<int> badgeLevel;
        /// "comment_vote"
        int voterId = 0;
        /// "library_rating"
        QString ratingKind;
        double ratingValue = 0;
    };

    SampleSiteTicketLog(SampleSite &site, SampleSiteCommunity &community);

    /// Adds the titan member with some 120 rows over the last five months, and a few rows of the others.
    void seedTitan();
    void install(SiteDouble &site);

    /// The seeded rows, oldest first; the community's own rows join them when answered.
    QList<Row> rows;
    /// Replaceable so tests can pick the clock of the seed.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

private:
    OrderedJsonObject rowJson(const Row &row) const;
    QList<Row> allRows() const;
    ScriptedResponse answer(const RecordedRequest &request) const;

    SampleSite &_site;
    SampleSiteCommunity &_community;
};
