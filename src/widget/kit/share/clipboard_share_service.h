#pragma once

#include "widget/kit/share/share_service.h"

#include <QPointer>

class UiKit;

/// Sharing on a desktop without a share sheet: the text goes to the clipboard and a neutral snack bar
/// says so; the subject has nowhere to go.
class ClipboardShareService : public ShareService
{
    Q_OBJECT

public:
    explicit ClipboardShareService(UiKit *kit, QObject *parent = nullptr);

    QCoro::Task<> share(const QString &text, const QString &subject) override;

private:
    QPointer<UiKit> _kit;
};
