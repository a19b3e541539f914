#include "import/import_title_key.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Definite articles of the languages the catalogue's titles come in (elided "l" of "L'Atalante" included).
// Indefinite ones stay: "A Man Escaped" is no "Man Escaped".
bool isLeadingArticle(QStringView word)
{
    static const QStringList articles {u"the"_s, u"el"_s,  u"la"_s,  u"los"_s, u"las"_s, u"le"_s,  u"les"_s, u"l"_s,
                                       u"der"_s, u"die"_s, u"das"_s, u"il"_s,  u"lo"_s,  u"gli"_s, u"els"_s};
    return articles.contains(word);
}

} // namespace

QString ImportTitleKey::of(const QString &title)
{
    // Decomposed, an accented letter is its base letter and marks that can be dropped.
    const QString decomposed = title.normalized(QString::NormalizationForm_KD).toCaseFolded();
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.isMark())
            continue;
        plain.append(c.isLetterOrNumber() ? c : u' ');
    }
    QStringList words = plain.split(u' ', Qt::SkipEmptyParts);
    if (words.size() > 1 && isLeadingArticle(words.constFirst()))
        words.removeFirst();
    return words.join(u' ');
}

bool ImportTitleKey::same(const QString &a, const QString &b)
{
    const QString key = of(a);
    return !key.isEmpty() && key == of(b);
}
