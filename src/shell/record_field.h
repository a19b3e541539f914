#pragma once

#include <QVariant>

/// Reads the field `name` of a record passed through QML or C++: a map's value, or a property of a
/// gadget (`LibraryEntry`, `ReelmondeUser`, …) held in the variant. Invalid when there is none.
QVariant recordField(const QVariant &record, const char *name);

/// A decimal integer read from `text`; 0 when it is not one.
int decimalOrZero(const QString &text);
