#include "page/login/auth_result.h"

#include "core/api_error_messages.h"

using namespace Qt::StringLiterals;

QString authFailureMessage(const QVariantMap &result)
{
    const QVariant message = result.value(u"errorMessage"_s);
    if (message.metaType() == QMetaType::fromType<QString>())
        return message.toString();
    const QVariant code = result.value(u"code"_s);
    return getAuthErrorMessage(code.metaType() == QMetaType::fromType<QString>() ? code.toString() : QString());
}

bool isCompleteSignIn(const QVariantMap &result)
{
    return result.value(u"success"_s) == QVariant(true)
        && result.value(u"token"_s).metaType() == QMetaType::fromType<QString>()
        && result.value(u"user"_s).metaType() == QMetaType::fromType<QVariantMap>();
}
