#pragma once

#include "shell/local_file_opener.h"

#include <QStringList>

/// A file opener that hands nothing to the system: it records the paths it is given and answers
/// `openSucceeds`.
class RecordingLocalFileOpener : public LocalFileOpener
{
    Q_OBJECT

public:
    using LocalFileOpener::LocalFileOpener;

    QCoro::Task<bool> open(QString path) override;

    /// The paths passed to `open`, in call order.
    QStringList openedPaths;
    bool openSucceeds = true;
};
