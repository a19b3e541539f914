#pragma once

#include "api/api_client.h"
#include "import/import_row.h"
#include "import/import_types.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <optional>

/// What posting an import gave: the site's counts, or the banner's message.
struct ImportPostOutcome
{
    bool done = false;
    int imported = 0;
    int updated = 0;
    int skipped = 0;
    /// Set when not done.
    QString errorMessage;
};

/// Posts the accepted rows of one file to the community site in a single request, with the list client's
/// headers, to the migration path of the file's kind.
class ImportPoster
{
public:
    /// How long a post may go unanswered.
    static constexpr std::chrono::milliseconds defaultTimeout {30000};

    /// The request for the applicable rows of a file of this kind (in row order). None for a reviews file
    /// none of whose rows has a review long enough to post: nothing is sent then.
    static std::optional<ApiRequest> request(ImportFileKind kind, const QList<ImportRow> &applicableRows,
                                             bool overwrite, const std::optional<QString> &customListName,
                                             std::chrono::milliseconds timeout = defaultTimeout);

    /// Sends it and reads the answer: status 200 with "success" true is done with its counts (a count that
    /// is no number reads as 0); a refusal gives the site's mapped message; no answer in time, the timeout
    /// text (the rows may have arrived); a failed connection or a body that is no JSON object, the network
    /// text. Without a member's token nothing is sent and the session text is the message.
    static QCoro::Task<ImportPostOutcome> post(ApiRequest request);
};
