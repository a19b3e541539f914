/*
 * Builds the answers that routes hand to the double. The JSON overloads turn their object into
 * bytes and meet in raw(), which fills in the status, body and content type; the last three
 * factories set only a behaviour.
 */
#include "doubles/scripted_response.h"

#include "json/json_writer.h"

#include <QJsonDocument>
#include <QJsonObject>

ScriptedResponse ScriptedResponse::json(int status, const QByteArray &jsonText)
{
    return raw(status, jsonText, "application/json; charset=UTF-8");
}

// QJsonObject sorts its keys, so a body whose member order matters needs the OrderedJsonObject
// overload.
ScriptedResponse ScriptedResponse::json(int status, const QJsonObject &object)
{
    return json(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

ScriptedResponse ScriptedResponse::json(int status, const OrderedJsonObject &object)
{
    return json(status, object.toJson());
}

ScriptedResponse ScriptedResponse::error(int status, const QByteArray &code, const QByteArray &message)
{
    using namespace Qt::StringLiterals;
    // The status goes out twice: a 404 is both the HTTP status and the number inside "data".
    return json(status,
                OrderedJsonObject {{u"success"_s, false},
                                   {u"code"_s, QString::fromUtf8(code)},
                                   {u"message"_s, QString::fromUtf8(message)},
                                   {u"data"_s, QVariant::fromValue(OrderedJsonObject {{u"status"_s, status}})}});
}

ScriptedResponse ScriptedResponse::raw(int status, const QByteArray &body, const QByteArray &contentType)
{
    ScriptedResponse response;
    response.status = status;
    response.body = body;
    // An empty type adds no header at all rather than a blank one.
    if (!contentType.isEmpty())
        response.headers.append({"Content-Type", contentType});
    return response;
}

ScriptedResponse ScriptedResponse::hang()
{
    ScriptedResponse response;
    response.behaviour = Behaviour::Hang;
    return response;
}

ScriptedResponse ScriptedResponse::reset()
{
    ScriptedResponse response;
    response.behaviour = Behaviour::Reset;
    return response;
}

ScriptedResponse ScriptedResponse::close()
{
    ScriptedResponse response;
    response.behaviour = Behaviour::Close;
    return response;
}
