/*
 * Reads a request's answer map for the login pages: one function words a refusal, the other
 * decides whether the answer can be adopted.
 */
#include "page/login/auth_result.h"

#include "api/api_result_view.h"
#include "core/api_error_messages.h"

using namespace Qt::StringLiterals;

QString authFailureMessage(const QVariantMap &result)
{
    const ApiResultView view(result);
    return view.hasErrorText() ? view.errorText() : getAuthErrorMessage(view.code());
}

bool isCompleteSignIn(const QVariantMap &result)
{
    // The types must match exactly, with no conversion: a missing key gives an invalid QVariant
    // and fails, as does a numeric token.
    return ApiResultView(result).ok() && result.value(u"token"_s).metaType() == QMetaType::fromType<QString>()
        && result.value(u"user"_s).metaType() == QMetaType::fromType<QVariantMap>();
}
