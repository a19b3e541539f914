#pragma once

#include "model/profile/user_profile_watch_item.h"

#include <QDate>
#include <QString>

#include <optional>

/// The local calendar day of a watch; none for an absent, empty, "0000-00-00…" or unreadable date.
std::optional<QDate> profileWatchDiaryDate(const UserProfileWatchItem &item);
/// The watch's date in the member's format without the time, or "No date" (also for an unreadable date).
QString profileWatchDiaryDateLabel(const UserProfileWatchItem &item);
/// "yyyy-MM" of the watch's day, or "undated": where the diary's month headers stand.
QString profileWatchDiaryMonthKey(const UserProfileWatchItem &item);
/// The month of a diary badge, "MMM" in the interface language and upper case ("MAR").
QString profileWatchDiaryMonthBadge(const QDate &date, const QString &languageCode);

/// A site time (UTC) in the member's format, with the time of day when the text holds one ("18:07"); empty
/// for a blank text.
QString formatActivityDate(const QString &text);
