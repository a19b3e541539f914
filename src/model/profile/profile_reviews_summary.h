#pragma once

#include <QJsonObject>
#include <QMetaType>

/// A period's review counters: written, replies, rewatch comments and votes.
class ProfileReviewsSummary
{
    Q_GADGET
    Q_PROPERTY(int total MEMBER total CONSTANT FINAL)
    Q_PROPERTY(int replies MEMBER replies CONSTANT FINAL)
    Q_PROPERTY(int repliesReceived MEMBER repliesReceived CONSTANT FINAL)
    Q_PROPERTY(int rewatch MEMBER rewatch CONSTANT FINAL)
    Q_PROPERTY(int likesReceived MEMBER likesReceived CONSTANT FINAL)
    Q_PROPERTY(int dislikesReceived MEMBER dislikesReceived CONSTANT FINAL)
    Q_PROPERTY(int likesGiven MEMBER likesGiven CONSTANT FINAL)
    Q_PROPERTY(int dislikesGiven MEMBER dislikesGiven CONSTANT FINAL)

public:
    int total = 0;
    int replies = 0;
    int repliesReceived = 0;
    int rewatch = 0;
    int likesReceived = 0;
    int dislikesReceived = 0;
    int likesGiven = 0;
    int dislikesGiven = 0;

    /// "total", "likes_received" and "dislikes_received" fall back to the site's older keys.
    static ProfileReviewsSummary fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(ProfileReviewsSummary)
