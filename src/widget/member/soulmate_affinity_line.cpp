/*
 * Turns a member's optional affinity and common count into one line of text; a missing count reads
 * as 0.
 */
#include "widget/member/soulmate_affinity_line.h"

#include "generated/s.h"

#include <cmath>

using namespace Qt::StringLiterals;

QString soulmateAffinityLine(const ReelmondeUser &member)
{
    if (!member.soulmateAffinity)
        return {};
    const double affinity = *member.soulmateAffinity;
    const int common = member.soulmateCommonCount.value_or(0);
    // A whole affinity drops its decimal: 87.0 gives "87" and 87.46 gives "87.5".
    const QString percentage
        = affinity == std::floor(affinity) ? QString::number(qint64(affinity)) : QString::number(affinity, 'f', 1);
    return QString::number(common) + u' ' + S::current()->memberSoulmateCommonSuffix() + u" ("_s + percentage + u"%)"_s;
}
