/*
 * Unpacks a sheet's option map at construction into typed fields, with defaults for numbers that
 * are missing or unreadable. After that only the suspended state changes here, and closing passes
 * the stored close value to finish.
 */
#include "widget/kit/sheet_request.h"

using namespace Qt::StringLiterals;

namespace {

qreal option(const QVariantMap &options, const QString &key, qreal fallback)
{
    // The flag tells a missing or non-numeric option from a real 0, so a padding of 0 is kept
    // rather than replaced by its default.
    bool ok = false;
    const qreal v = options.value(key).toReal(&ok);
    return ok ? v : fallback;
}

} // namespace

SheetRequest::SheetRequest(QQmlComponent *content, const QString &title, const QVariantMap &options, QObject *parent)
    : KitRequest(parent)
    , _content(content)
    , _title(title)
    , _options(options)
    , _closeValue(options.value(u"closeValue"_s))
    , _initialChildSize(option(options, u"initialChildSize"_s, 0.9))
    , _minChildSize(option(options, u"minChildSize"_s, 0.5))
    , _maxChildSize(option(options, u"maxChildSize"_s, 0.9))
    , _intrinsicHeight(options.value(u"intrinsicHeight"_s).toBool())
    , _maxIntrinsicFraction(option(options, u"maxIntrinsicFraction"_s, 0.9))
    , _intrinsicContentPadding(option(options, u"intrinsicContentPadding"_s, 8))
    , _titleFontSize(options.value(u"style"_s).toInt() == Compact ? 18 : 20)
{
}

void SheetRequest::closeWithValue()
{
    finish(_closeValue);
}

void SheetRequest::setSuspended(bool suspended)
{
    if (_suspended == suspended)
        return;
    _suspended = suspended;
    Q_EMIT suspendedChanged();
}
