#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

/// What a caller outside the operations reads of a result map (see api_result.h): whether it succeeded, its
/// failure text and its code. Read through this view, never by the map's keys.
class ApiResultView
{
    Q_GADGET
    /// "success" is the boolean true: a look-alike ("true", 1) is no success.
    Q_PROPERTY(bool ok READ ok CONSTANT FINAL)
    /// "errorMessage" when it is a text, else empty.
    Q_PROPERTY(QString errorText READ errorText CONSTANT FINAL)
    /// "code" when it is a text, else empty.
    Q_PROPERTY(QString code READ code CONSTANT FINAL)

public:
    ApiResultView() = default;
    explicit ApiResultView(const QVariantMap &result);

    bool ok() const { return _ok; }
    QString errorText() const { return _errorText; }
    QString code() const { return _code; }
    /// "errorMessage" is a text, possibly empty.
    bool hasErrorText() const { return _hasErrorText; }

private:
    bool _ok = false;
    bool _hasErrorText = false;
    QString _errorText;
    QString _code;
};

Q_DECLARE_METATYPE(ApiResultView)
