#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// Keeps multi-line notes tidy while they are typed: no line breaks at the start, runs of line breaks
/// cut to `maxConsecutiveNewlines`, and no more than `maxLineCount` lines.
class ReelmondeNotesInputFormatter : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// Most lines the text may have; 0 or less: no limit.
    Q_PROPERTY(int maxLineCount READ maxLineCount WRITE setMaxLineCount NOTIFY changed FINAL)
    /// Longest run of line breaks; values below 1 count as 1.
    Q_PROPERTY(
        int maxConsecutiveNewlines READ maxConsecutiveNewlines WRITE setMaxConsecutiveNewlines NOTIFY changed FINAL)

public:
    struct Value
    {
        QString text;
        int cursor = 0;
        bool operator==(const Value &) const = default;
    };

    explicit ReelmondeNotesInputFormatter(QObject *parent = nullptr);
    ReelmondeNotesInputFormatter(int maxLineCount, int maxConsecutiveNewlines, QObject *parent = nullptr);

    int maxLineCount() const { return _maxLineCount; }
    void setMaxLineCount(int n);
    int maxConsecutiveNewlines() const { return _maxConsecutiveNewlines; }
    void setMaxConsecutiveNewlines(int n);

    /// The value to keep after an edit from `oldValue` to `newValue`.
    Value formatEditUpdate(const Value &oldValue, const Value &newValue) const;

    /// The same for a text field: answers {text, cursor, accepted}; accepted means the edit stands as
    /// typed.
    Q_INVOKABLE QVariantMap format(const QString &oldText, int oldCursor, const QString &newText, int newCursor) const;

Q_SIGNALS:
    void changed();

private:
    int _maxLineCount = 0;
    int _maxConsecutiveNewlines = 1;
};
