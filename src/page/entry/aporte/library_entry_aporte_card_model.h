#pragma once

#include "page/entry/aporte/library_entry_aporte_row.h"
#include "page/entry/library_entry_sheet_model.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class UiKit;

/// What the related site's contribution card of one entry sheet shows: the redeemer counters, the
/// contribution's detail rows with the required rank, the member's tickets, the file groups with their rows,
/// or in their place the listing's error or the access message, and the load's error; and what the card's
/// presses do. Follows the sheet's entry, the redeems in flight and the member's resume points.
class LibraryEntryAporteCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The sheet the card stands in.
    Q_PROPERTY(LibraryEntrySheetModel *sheet READ sheet WRITE setSheet NOTIFY sheetChanged FINAL)

    Q_PROPERTY(int entryId READ entryId NOTIFY changed FINAL)
    /// The contribution request runs: the 2-px bar.
    Q_PROPERTY(bool loading READ loading NOTIFY changed FINAL)
    /// A contribution record is cached: the tickets line.
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed FINAL)
    /// The redeemer counters, "0" when the site sent none.
    Q_PROPERTY(QString downloadCount READ downloadCount NOTIFY changed FINAL)
    Q_PROPERTY(QString onlineCount READ onlineCount NOTIFY changed FINAL)
    /// {label, value} of the contributor, quality, resolution, audio, subtitles, size, modified, additional
    /// info and required rank, the blank ones left out.
    Q_PROPERTY(QVariantList detailRows READ detailRows NOTIFY changed FINAL)
    /// The member's ticket balance as the site sent it.
    Q_PROPERTY(QString ticketsText READ ticketsText NOTIFY changed FINAL)
    /// {name, tileKey, initiallyExpanded, rows}; rows as LibraryEntryAporteRow::toVariant.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY changed FINAL)
    /// Shown in place of the groups when there are none: the listing's error, else the access message.
    Q_PROPERTY(QString mediaError READ mediaError NOTIFY changed FINAL)
    Q_PROPERTY(QString accessMessage READ accessMessage NOTIFY changed FINAL)
    /// The load's failure, unless the sheet's network notice tells it.
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed FINAL)
    /// Raised whenever a group is opened or closed.
    Q_PROPERTY(int expansionRevision READ expansionRevision NOTIFY expansionChanged FINAL)

public:
    explicit LibraryEntryAporteCardModel(QObject *parent = nullptr);

    LibraryEntrySheetModel *sheet() const { return _sheet; }
    void setSheet(LibraryEntrySheetModel *sheet);

    int entryId() const;
    bool loading() const;
    bool hasData() const;
    QString downloadCount() const;
    QString onlineCount() const;
    QVariantList detailRows() const;
    QString ticketsText() const;
    QVariantList groups() const;
    QString mediaError() const;
    QString accessMessage() const;
    QString loadError() const;

    /// The rows of each group, in the groups' order (empty when the record has no files).
    QList<QList<LibraryEntryAporteRow>> rows() const { return _rows; }

    /// A press of a row's Play or Download: the refusal as an error snack bar, else the redeem. `context` is
    /// the card: the rows' buttons are made anew with every change of the record or the redeems in flight, so
    /// the pressed button itself would be gone before the site answers.
    Q_INVOKABLE void play(int group, int row, QQuickItem *context);
    Q_INVOKABLE void download(int group, int row, QQuickItem *context);
    /// The media information of a row's file.
    Q_INVOKABLE void showInfo(int group, int row);
    /// Whether the group tile of `tileKey` is open: as the member left it, else `initially`.
    Q_INVOKABLE bool groupExpanded(const QString &tileKey, bool initially) const;
    Q_INVOKABLE void setGroupExpanded(const QString &tileKey, bool expanded);
    int expansionRevision() const { return _expansionRevision; }

    /// The sheet of the members who redeemed the contribution: "download" or "online".
    Q_INVOKABLE void showRedeemers(const QString &mode, QQuickItem *context);

Q_SIGNALS:
    void sheetChanged();
    void changed();
    void expansionChanged();

private:
    /// The kit of the card's engine; null outside QML.
    UiKit *kit() const;
    QVariantMap record() const;
    /// Follows the busy keys of the sheet's controller.
    void followController();
    void rebuild();
    QSet<QString> busyKeys() const;
    const LibraryEntryAporteRow *rowAt(int group, int row) const;
    void press(const LibraryEntryFileAction &button, const LibraryEntryRedeemRequest &request, QQuickItem *context);

    QPointer<LibraryEntrySheetModel> _sheet;
    QMetaObject::Connection _controllerConnection;
    QMetaObject::Connection _resumeConnection;
    QList<QString> _groupNames;
    QList<QList<LibraryEntryAporteRow>> _rows;
    /// The tiles the member opened or closed, by key.
    QHash<QString, bool> _expandedByKey;
    int _expansionRevision = 0;
};
