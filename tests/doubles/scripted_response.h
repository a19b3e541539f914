#pragma once

#include <QByteArray>
#include <QList>

#include <chrono>
#include <utility>

class OrderedJsonObject;
class QJsonObject;

/// What the double does with one request: answer (after an optional delay), hang (accept and never
/// answer), reset the connection, or close it without a word.
struct ScriptedResponse
{
    enum class Behaviour { Answer, Hang, Reset, Close };

    Behaviour behaviour = Behaviour::Answer;
    int status = 200;
    /// Sent in this order; Content-Length and Connection are added by the double.
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    std::chrono::milliseconds delay {0};

    /// A JSON answer with "Content-Type: application/json; charset=UTF-8".
    static ScriptedResponse json(int status, const QByteArray &jsonText);
    static ScriptedResponse json(int status, const QJsonObject &object);
    static ScriptedResponse json(int status, const OrderedJsonObject &object);
    /// The site's error shape {"code","message","data":{"status"}}.
    static ScriptedResponse error(int status, const QByteArray &code, const QByteArray &message);
    /// Bytes as given, with the given content type (none when empty).
    static ScriptedResponse raw(int status, const QByteArray &body, const QByteArray &contentType = {});
    static ScriptedResponse hang();
    static ScriptedResponse reset();
    static ScriptedResponse close();

    ScriptedResponse &after(std::chrono::milliseconds wait)
    {
        delay = wait;
        return *this;
    }
    ScriptedResponse &withHeader(const QByteArray &name, const QByteArray &value)
    {
        headers.append({name, value});
        return *this;
    }
};
