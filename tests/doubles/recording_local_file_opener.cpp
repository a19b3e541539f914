/*
 * Records each path before answering, so refused opens are listed too.
 */
#include "doubles/recording_local_file_opener.h"

QCoro::Task<bool> RecordingLocalFileOpener::open(QString path)
{
    openedPaths.append(path);
    co_return openSucceeds;
}
