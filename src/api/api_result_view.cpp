/*
 * Reads a result map once, at construction, into fields, keeping whether a text was present apart
 * from the text, which may be empty.
 */
#include "api/api_result_view.h"

#include "api/api_result.h"

using namespace Qt::StringLiterals;

ApiResultView::ApiResultView(const QVariantMap &result)
    : _ok(result.value(u"success"_s).typeId() == QMetaType::Bool && result.value(u"success"_s).toBool())
    , _hasErrorText(reelmondeApiErrorMessage(result).has_value())
    , _errorText(reelmondeApiErrorMessage(result).value_or(QString()))
    , _code(reelmondeApiCode(result).value_or(QString()))
{
}
