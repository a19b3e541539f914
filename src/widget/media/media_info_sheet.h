#pragma once

#include "widget/media/media_info_row.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class SheetRequest;
class UiKit;

/// What the media information sheet shows: a spinner while its rows are pending, then the rows, or the
/// empty state when there are none. It only waits for the rows' build, which its opener started; closing
/// the sheet drops the result.
class MediaInfoSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by MediaInfoSheet")
    Q_PROPERTY(bool pending READ pending NOTIFY rowsChanged FINAL)
    /// {label, value}, in order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged FINAL)

public:
    explicit MediaInfoSheetState(QObject *parent = nullptr);

    bool pending() const { return _pending; }
    QVariantList rows() const;
    void setRows(const QList<MediaInfoRow> &rows);

Q_SIGNALS:
    void rowsChanged();

private:
    bool _pending = true;
    QList<MediaInfoRow> _rows;
};

/// The media information sheet: the kit's draggable sheet under the media's title.
class MediaInfoSheet
{
public:
    /// Opens the sheet at once and fills it when `rows` ends.
    static SheetRequest *show(UiKit *kit, QCoro::Task<QList<MediaInfoRow>> rows, const QString &title);
};
