/*
 * Reduces marked-up text to a single plain line with two regular expressions; character entities
 * are not decoded and stay as written.
 */
#include "page/library/library_entry_texts.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString LibraryEntryTexts::stripHtml(const QString &text)
{
    static const QRegularExpression tag(u"<[^>]*>"_s);
    static const QRegularExpression blanks(u"\\s+"_s);
    QString plain = text;
    plain.replace(tag, u" "_s);
    plain.replace(blanks, u" "_s);
    return plain.trimmed();
}
