/*
 * Hands the shared profile tab rules to QML as static calls: each method forwards to a plain C++
 * helper and only converts types QML cannot pass directly, a failure's enum kind into a string and
 * a nullable count into an optional.
 */
#include "widget/profile/user_profile_tabs.h"

#include "widget/profile/profile_tab_texts.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<int> optionalCount(const QVariant &value)
{
    // Stays false for a null value, since toInt is then not run, so null gives no count while a
    // real 0 stays 0; "12" gives 12 and "abc" gives none.
    bool ok = false;
    const int number = value.isNull() ? 0 : value.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace

bool UserProfileTabs::loadIsBlocked(const QString &code)
{
    return profileTabLoadIsBlocked(code);
}

QVariantMap UserProfileTabs::failureView(const QString &code, const QString &message)
{
    const ProfileTabFailureView view = profileTabFailureView(code, message);
    // Any kind other than Blocked and Locked falls through to "error", so a newly added kind would
    // show as a plain error until it is mapped here.
    const QString kind = view.kind == ProfileTabFailureView::Kind::Blocked ? u"blocked"_s
        : view.kind == ProfileTabFailureView::Kind::Locked                 ? u"locked"_s
                                                                           : u"error"_s;
    return {{u"kind"_s, kind}, {u"icon"_s, view.iconName}, {u"title"_s, view.title}, {u"subtitle"_s, view.subtitle}};
}

QString UserProfileTabs::watchSortLabel(const QString &key)
{
    return profileWatchSortLabel(key);
}

QString UserProfileTabs::ratingSortLabel(const QString &key)
{
    return profileRatingSortLabel(key);
}

QString UserProfileTabs::reviewSortLabel(const QString &key)
{
    return profileReviewSortLabel(key);
}

QString UserProfileTabs::headingText(const QString &heading, const QVariant &count, const QVariant &repeatCount)
{
    // An omitted repeat count arrives as an invalid QVariant and so becomes nullopt, just like
    // null.
    return profileActivityHeadingText(heading, optionalCount(count), optionalCount(repeatCount));
}
