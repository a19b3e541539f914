#pragma once

#include "api/api_client.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <functional>

/// The failure entries of the member, feed and ticket operations, which differ from the common frame in
/// their code for a lost connection and in which answer entries they keep.
struct AnswerFailureShape
{
    /// "code": the reply's code when it is a text, else null.
    bool withCode = true;
    bool withStatusCode = false;
    bool withData = false;
    /// "code" of a failure without a usable answer; empty adds no code.
    QString networkCode = QStringLiteral("client_network");
    /// A failure without an answer carries "statusCode" null.
    bool nullStatusCodeWithoutAnswer = false;
    /// Added to every failure, last.
    QVariantMap payload;
};

/// Builds the success entries from the reply; may throw JsonTypeError, which counts as an
/// unreadable reply.
using AnswerReader = std::function<QVariantMap(const QJsonObject &body)>;

/// Success when the status is exactly 200 and "success" is JSON true: "success" true plus the reader's
/// entries. Otherwise the mapped failure, and for no answer, an undecodable body or a wrong-typed field the
/// connection failure.
QVariantMap communityAnswer(const ApiResponse &response, const AnswerFailureShape &shape, const AnswerReader &read);
QVariantMap communityNetworkFailure(const AnswerFailureShape &shape);
/// "success" false, "code" "missing_token" and the session text, plus the payload.
QVariantMap missingTokenFailure(const QVariantMap &payload = {});
/// The client's refusal of a member id below 1: "success" false and "Invalid user".
QVariantMap invalidUserFailure(const QVariantMap &extra = {});
