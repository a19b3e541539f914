/*
 * Translates a department code or English name into a label of the current interface language. A
 * static table pairs each code with its accepted names and a label getter; codes are searched
 * first, then names, and unmatched text is returned as it came, trimmed.
 */
#include "utils/library_known_for_department.h"

#include "generated/s.h"

#include <QList>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

struct Department
{
    QString code;
    // Names must be stored in lower case, because the lookup compares them with lower-cased input.
    QStringList names;
    // Keeping the getter rather than its text lets each call ask S::current(), so the table, built
    // once, does not fix the labels to one language.
    QString (S::*label)() const;
};

const QList<Department> &departments()
{
    static const QList<Department> table {
        {u"229033"_s, {u"acting"_s}, &S::libraryDeptActing},
        {u"23579"_s, {u"art"_s}, &S::libraryDeptArt},
        {u"20699"_s, {u"camera"_s}, &S::libraryDeptCamera},
        {u"19889"_s,
         {u"costume & make-up"_s, u"costume and make-up"_s, u"costume & makeup"_s},
         &S::libraryDeptCostumeMakeup},
        {u"266"_s, {u"creator"_s}, &S::libraryDeptCreator},
        {u"24394"_s, {u"crew"_s}, &S::libraryDeptCrew},
        {u"22544"_s, {u"directing"_s}, &S::libraryDeptDirecting},
        {u"10697"_s, {u"editing"_s}, &S::libraryDeptEditing},
        {u"7469"_s, {u"lighting"_s}, &S::libraryDeptLighting},
        {u"40716"_s, {u"production"_s}, &S::libraryDeptProduction},
        {u"24004"_s, {u"sound"_s}, &S::libraryDeptSound},
        {u"15201"_s, {u"visual effects"_s}, &S::libraryDeptVisualEffects},
        {u"19119"_s, {u"writing"_s}, &S::libraryDeptWriting},
    };
    return table;
}

} // namespace

QString libraryKnownForDepartmentLabel(const QString &department)
{
    const QString trimmed = department.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QString lower = trimmed.toLower();
    for (const Department &row : departments()) {
        if (row.code == trimmed)
            return (S::current()->*row.label)();
    }
    for (const Department &row : departments()) {
        // A row may list several spellings: "Costume and Make-Up" and "Costume & Makeup" reach the
        // same label.
        if (row.names.contains(lower))
            return (S::current()->*row.label)();
    }
    // The original letter case is returned here, not the lower-cased copy used for matching.
    return trimmed;
}
