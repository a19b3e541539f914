#pragma once

#include "api/api_answer_shape.h"
#include "api/api_client.h"

#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <QCoroTask>

#include <optional>

/// One answer of the site, read by the rules of a shape: its status, its body and whether it passed the
/// success test. Every operation reads its answers through this type: the result-map operations through
/// shape() (or ApiClient::call, which sends and shapes), the typed ones through read() or fetch().
class ApiAnswer
{
public:
    int statusCode = 0;
    QJsonObject body;
    /// The status is one of the success statuses and "success" holds what the shape asks.
    bool ok = false;

    /// None when no answer arrived or the body is unusable under shape.body.
    static std::optional<ApiAnswer> read(const ApiResponse &response, const ApiAnswerShape &shape);
    static std::optional<ApiAnswer> read(const ApiResponse &response);
    /// Like read, but a missing or unusable answer throws ApiException.
    static ApiAnswer readOrThrow(const ApiResponse &response, const ApiAnswerShape &shape);

    /// Sends the request and reads its answer.
    static QCoro::Task<std::optional<ApiAnswer>> fetch(ApiRequest request, ApiAnswerShape shape);
    static QCoro::Task<std::optional<ApiAnswer>> fetch(ApiRequest request);
    /// Sends the request and reads its answer; a missing or unusable answer throws ApiException.
    static QCoro::Task<ApiAnswer> fetchOrThrow(ApiRequest request, ApiAnswerShape shape);
    static QCoro::Task<ApiAnswer> fetchOrThrow(ApiRequest request);

    /// The result map of a response: the reader's result on success, the refusal otherwise, and the shape's
    /// failure without a usable answer when none arrived, the body is unusable or a field has the wrong type
    /// (or that failure thrown, when the shape says so).
    static QVariantMap shape(const ApiResponse &response, const ApiAnswerShape &shape, const ApiAnswerReader &reader);

    /// The result map of this answer: the reader's result (or a copy of the body) when ok, else refusal().
    /// Throws JsonTypeError on a malformed field.
    QVariantMap result(const ApiAnswerShape &shape, const ApiAnswerReader &reader) const;
    /// "success" false with the refusal entries the shape names. Throws JsonTypeError when "code" or
    /// "message" is present but not a text.
    QVariantMap refusal(const ApiAnswerShape &shape) const;
    /// The mapped sentence of this answer's status and body; throws as refusal().
    QString refusalMessage() const;
};
