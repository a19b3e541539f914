#pragma once

#include <QRegularExpression>
#include <QValidator>
#include <QtQml/qqmlregistration.h>

/// An input rule for single-line fields: every character outside `allowed` is dropped, typed or pasted,
/// and the text stops at `maximumLength`. Never refuses an edit outright, so a paste keeps what fits.
class AllowedCharactersValidator : public QValidator
{
    Q_OBJECT
    QML_ELEMENT
    /// One character class, e.g. "[a-zA-Z0-9_-]"; empty allows every character.
    Q_PROPERTY(QString allowed READ allowed WRITE setAllowed NOTIFY allowedChanged FINAL)
    /// Longest text in characters; 0 means no limit.
    Q_PROPERTY(int maximumLength READ maximumLength WRITE setMaximumLength NOTIFY maximumLengthChanged FINAL)

public:
    explicit AllowedCharactersValidator(QObject *parent = nullptr);

    QString allowed() const { return _allowed; }
    void setAllowed(const QString &allowed);
    int maximumLength() const { return _maximumLength; }
    void setMaximumLength(int length);

    /// Filters `input` in place and moves `position` (the caret) with the characters it keeps.
    State validate(QString &input, int &position) const override;
    void fixup(QString &input) const override;

Q_SIGNALS:
    void allowedChanged();
    void maximumLengthChanged();

private:
    QString _allowed;
    QRegularExpression _character;
    int _maximumLength = 0;
};
