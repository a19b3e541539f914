#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// One member row of a sheet list.
struct ReelmondeSheetUserRowData
{
    Q_GADGET
    QML_VALUE_TYPE(reelmondeSheetUserRowData)

    /// The member opened by a tap; 0 or less: the row does not react to taps.
    Q_PROPERTY(int userId MEMBER userId FINAL)
    /// Name shown (display name, else user name).
    Q_PROPERTY(QString title MEMBER title FINAL)
    /// Picture URL, may be empty.
    Q_PROPERTY(QString avatarUrl MEMBER avatarUrl FINAL)
    /// Optional second line.
    Q_PROPERTY(QString subtitle MEMBER subtitle FINAL)
    /// Optional value at the right end.
    Q_PROPERTY(QString trailingText MEMBER trailingText FINAL)
    /// Draw the trailing text in bold.
    Q_PROPERTY(bool trailingBold MEMBER trailingBold FINAL)

public:
    int userId = 0;
    QString title;
    QString avatarUrl;
    QString subtitle;
    QString trailingText;
    bool trailingBold = false;

    bool operator==(const ReelmondeSheetUserRowData &) const = default;
};
