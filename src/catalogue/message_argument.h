#pragma once

#include <QString>

/// One argument of a message: a text inserted as it stands, or an integer written in plain decimal
/// digits without grouping (never through QLocale, whose digits and separators vary by language).
class MessageArgument
{
public:
    MessageArgument(const QString &text)
        : _text(text)
    {
    }
    MessageArgument(qint64 number)
        : _text(QString::number(number))
        , _number(number)
        , _isNumber(true)
    {
    }
    MessageArgument(int number)
        : MessageArgument(qint64(number))
    {
    }

    const QString &text() const { return _text; }
    bool isNumber() const { return _isNumber; }
    qint64 number() const { return _number; }

private:
    QString _text;
    qint64 _number = 0;
    bool _isNumber = false;
};
