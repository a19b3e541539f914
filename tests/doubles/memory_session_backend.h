#pragma once

#include "shell/session_backend.h"

#include <QCoro/QCoroTimer>
#include <QStringList>

#include <chrono>
#include <stdexcept>

/// The session's stores and site held in memory: a stored token, the site's answer to it and every call made,
/// in order. The site answers on a later turn of the loop, as the token check does.
class MemorySessionBackend : public SessionBackend
{
public:
    enum class Answer { Member, Refused, Unreachable };

    QString storedToken;
    Answer answer = Answer::Member;
    /// The member the site answers for an accepted token.
    QString username = QStringLiteral("cinefilo");
    bool cacheFails = false;
    bool storeFails = false;
    /// How long the media servers take to load; a load that takes time names its end too.
    std::chrono::milliseconds serversLoad {0};
    QStringList calls;

    QCoro::Task<QString> readStoredToken() override
    {
        // The copy matters: GCC 12 moves from an lvalue named in co_return, even a member reached by pointer.
        co_return QString(storedToken);
    }
    QCoro::Task<> storeToken(QString token) override
    {
        calls.append(QStringLiteral("store token"));
        if (storeFails)
            throw std::runtime_error("keyring locked");
        storedToken = token;
        co_return;
    }
    QCoro::Task<> removeStoredToken() override
    {
        calls.append(QStringLiteral("remove token"));
        storedToken.clear();
        co_return;
    }
    QCoro::Task<std::optional<ReelmondeUser>> validateToken(QString token) override
    {
        calls.append(QStringLiteral("validate ") + token);
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (answer == Answer::Unreachable)
            throw std::runtime_error("connection refused");
        if (answer == Answer::Refused)
            co_return std::nullopt;
        ReelmondeUser member;
        member.id = 7;
        member.username = username;
        co_return member;
    }
    QCoro::Task<> endSiteSession(QString token) override
    {
        calls.append(QStringLiteral("end site session ") + token);
        co_return;
    }
    void storeCachedMember(const ReelmondeUser &member) override
    {
        calls.append(QStringLiteral("cache ") + member.username);
        if (cacheFails)
            throw std::runtime_error("disk full");
    }
    void clearCachedMember() override { calls.append(QStringLiteral("clear cache")); }
    QCoro::Task<> loadMediaServers() override
    {
        calls.append(QStringLiteral("load media servers"));
        if (serversLoad.count() > 0) {
            co_await QCoro::sleepFor(serversLoad);
            calls.append(QStringLiteral("media servers loaded"));
        }
    }
    QCoro::Task<> disconnectMediaServers() override
    {
        calls.append(QStringLiteral("disconnect media servers"));
        co_return;
    }
};
