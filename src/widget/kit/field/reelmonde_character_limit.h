#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// A length limit counted in user-perceived characters (grapheme clusters), so that an emoji with its
/// modifiers or a letter with combining accents counts once, as the member sees it.
class ReelmondeCharacterLimit : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// Most characters the text may hold; 0 or less: no limit.
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength NOTIFY maxLengthChanged FINAL)

public:
    explicit ReelmondeCharacterLimit(QObject *parent = nullptr);

    int maxLength() const { return _maxLength; }
    void setMaxLength(int maxLength);

    /// User-perceived characters in `text`.
    Q_INVOKABLE static int count(const QString &text);
    /// The first `length` user-perceived characters of `text`.
    static QString truncated(const QString &text, int length);

    /// The value to keep after an edit: {text, cursor, accepted}. An edit that makes the text too long is
    /// refused (the old value stays); a text that was already too long is cut to the limit.
    Q_INVOKABLE QVariantMap format(const QString &oldText, int oldCursor, const QString &newText, int newCursor) const;

Q_SIGNALS:
    void maxLengthChanged();

private:
    int _maxLength = 0;
};
