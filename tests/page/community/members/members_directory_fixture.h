#pragma once

#include "page/community/community_site_fixture.h"

#include <QJsonArray>
#include <QJsonObject>

/// The sample site with a generated directory of members, and scripted pages of members for the races.
struct MembersDirectorySite : CommunitySite
{
    static QString usersPath() { return SiteDouble::apiPath(u"/users"); }

    /// `count` more members "dir001"…, ids from 300, with countries, ranks, birth dates and a few names that
    /// sort before and after the sample members'.
    void addDirectory(int count)
    {
        static const QStringList countries
            = {QStringLiteral("ES"), QStringLiteral("FR"), QStringLiteral("JP"), QString(), QStringLiteral("AR")};
        static const QStringList ranks = {QStringLiteral("novato"),
                                          QStringLiteral("aficionado"),
                                          QStringLiteral("maestro"),
                                          QStringLiteral("titan"),
                                          QString(),
                                          QStringLiteral("grand-master")};
        for (int i = 0; i < count; ++i) {
            SampleSite::Member member;
            member.id = 300 + i;
            member.username = QStringLiteral("dir%1").arg(i + 1, 3, 10, QLatin1Char('0'));
            member.email = member.username + QStringLiteral("@example.org");
            member.displayName = QStringLiteral("Directory %1").arg(i + 1, 3, 10, QLatin1Char('0'));
            member.country = countries.at(i % countries.size());
            member.rankSlug = ranks.at(i % ranks.size());
            member.ticketsTotal = 100 + i;
            member.ticketsCurrent = i;
            member.birthdate = i % 7 == 0 ? QString() : QStringLiteral("19%1-05-10").arg(50 + i % 50);
            sample.members.append(member);
        }
    }

    /// A scripted answer: `count` members "<tag>1"… (ids from `firstId`), with the given pagination.
    static ScriptedResponse membersPage(int count, int totalPages, int total, const QString &tag, int firstId = 5000,
                                        bool withTotalPages = true, bool withTotal = true)
    {
        QJsonArray users;
        for (int i = 0; i < count; ++i)
            users.append(QJsonObject {{QStringLiteral("id"), firstId + i},
                                      {QStringLiteral("username"), QString(tag + QString::number(i + 1))},
                                      {QStringLiteral("display_name"), QString()}});
        QJsonObject pagination {{QStringLiteral("per_page"), 128}};
        if (withTotalPages)
            pagination.insert(QStringLiteral("total_pages"), totalPages);
        if (withTotal)
            pagination.insert(QStringLiteral("total"), total);
        return ScriptedResponse::json(200,
                                      QJsonObject {{QStringLiteral("users"), QJsonValue(users)},
                                                   {QStringLiteral("pagination"), QJsonValue(pagination)}});
    }
};
