/*
 * Reads named fields from loosely typed records and parses whole numbers strictly, answering with
 * an invalid value or 0 instead of failing.
 */
#include "shell/record_field.h"

#include <QMetaProperty>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

QVariant recordField(const QVariant &record, const char *name)
{
    if (!record.isValid() || record.isNull())
        return {};
    if (record.metaType() == QMetaType::fromType<QVariantMap>())
        return record.toMap().value(QString::fromLatin1(name));
    const QMetaObject *meta = record.metaType().metaObject();
    // Pointers to QObjects also have a meta-object, but readOnGadget needs the address of a gadget
    // value.
    if (!meta || !(record.metaType().flags() & QMetaType::IsGadget))
        return {};
    const int index = meta->indexOfProperty(name);
    return index < 0 ? QVariant() : meta->property(index).readOnGadget(record.constData());
}

int decimalOrZero(const QString &text)
{
    // Refuses text such as " 12", which toInt alone would accept.
    static const QRegularExpression decimal(u"^[+-]?[0-9]+$"_s);
    if (!decimal.match(text).hasMatch())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    // "2147483648" matches the pattern but overflows int, so it gives 0.
    return ok ? value : 0;
}
