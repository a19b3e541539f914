/*
 * Opens the sheet before its rows exist and hands it a state object that QML reads. When the
 * awaited rows arrive, setRows stores them and one signal tells QML to read both properties again.
 */
#include "widget/media/media_info_sheet.h"

#include "widget/kit/sheet_request.h"
#include "widget/kit/ui_kit.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

MediaInfoSheetState::MediaInfoSheetState(QObject *parent)
    : QObject(parent)
{
}

QVariantList MediaInfoSheetState::rows() const
{
    QVariantList list;
    for (const MediaInfoRow &row : _rows)
        list.append(QVariantMap {{u"label"_s, row.label}, {u"value"_s, row.value}});
    return list;
}

void MediaInfoSheetState::setRows(const QList<MediaInfoRow> &rows)
{
    _rows = rows;
    // An empty list ends the pending state too; the flag has to fall before the signal, or QML
    // would read the old one.
    _pending = false;
    Q_EMIT rowsChanged();
}

SheetRequest *MediaInfoSheet::show(UiKit *kit, QCoro::Task<QList<MediaInfoRow>> rows, const QString &title)
{
    auto *state = new MediaInfoSheetState;
    SheetRequest *request = kit->showDraggableAppSheet(nullptr, title,
                                                       {{u"intrinsicHeight"_s, true},
                                                        {u"style"_s, SheetRequest::Compact},
                                                        {u"builtIn"_s, u"mediaInfo"_s},
                                                        {u"rows"_s, QVariant::fromValue<QObject *>(state)}});
    // The state is made first because the sheet's arguments need it, so it can get its owner only
    // now.
    state->setParent(request);
    // The state goes with the sheet: a result that arrives after the sheet closed is dropped.
    QCoro::connect(std::move(rows), state, [state](const QList<MediaInfoRow> &result) { state->setRows(result); });
    return request;
}
