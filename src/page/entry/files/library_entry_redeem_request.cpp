/*
 * Builds the key that tells redeems in flight apart, so that two presses for the same entry, mode,
 * source and media count as one.
 */
#include "page/entry/files/library_entry_redeem_request.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString LibraryEntryRedeemRequest::uiKey() const
{
    return redeemUiKey(fileName, mode, entryId, redeemSource, mediaUrlOverride);
}

QString LibraryEntryRedeemRequest::redeemUiKey(const QString &fileName, const QString &mode, int entryId,
                                               const QString &source, const std::optional<QString> &mediaUrl)
{
    const QString trimmedSource = source.trimmed();
    const QString media = mediaUrl && !mediaUrl->trimmed().isEmpty() ? mediaUrl->trimmed() : fileName.trimmed();
    // Entry 7 with mode "DD", a blank source, no media URL and the file "a.mkv" gives
    // "7|DD|aporte_vintorium|a.mkv".
    return QStringList {QString::number(entryId), mode,
                        trimmedSource.isEmpty() ? sourceAporteVintorium.toString() : trimmedSource, media}
        .join(u'|');
}
