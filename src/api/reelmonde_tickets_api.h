#pragma once

#include <QString>
#include <QVariantMap>

#include <QCoroTask>

/// The ticket ledger, the daily roulette and ticket transfers. Every operation needs the member's token and
/// completes with a result map; none throws.
class ReelmondeTicketsApi
{
public:
    struct LedgerQuery
    {
        int page = 1;
        /// Comma-separated myCRED references; blank for all.
        QString refs;
        /// "YYYY-MM-DD", sent unchanged when not empty.
        QString dateFrom;
        QString dateTo;
        /// Another member's ledger when above 0.
        int userId = 0;
        /// "following" asks the ledger of the members followed.
        QString userScope;
        /// Rows a page; the ticket history asks for 50.
        int perPage = 25;
    };

    /// "items" (MycredTicketLogEntry), "targetUserId" (integer or null), "pagination" (total, perPage,
    /// currentPage, totalPages). A failure also carries "code" and "statusCode".
    static QCoro::Task<QVariantMap> getMycredTicketLog(LedgerQuery query);
    /// "segments" (RouletteWheelSegment, never empty), "ticketBalance", "canSpin", "alreadySpun".
    static QCoro::Task<QVariantMap> getRouletteStatus();
    /// "segmentIndex", "isRetry", "ticketDelta", "ticketBalance", "segments", "canSpin", and
    /// "segmentsFromSite": true when the site sent a usable wheel of its own (of any length), false when
    /// "segments" is the default wheel standing in for a missing or unreadable list.
    static QCoro::Task<QVariantMap> postRouletteSpin();
    /// "canTransfer", "canApplyToHistorical", "ticketBalance", "rankSlug", "requiredRankSlug".
    static QCoro::Task<QVariantMap> getTicketTransferStatus();
    /// "amount", "ticketBalance", "recipientLogin", "recipientDisplayName".
    static QCoro::Task<QVariantMap> postTicketTransfer(int amount, bool applyToHistorical, QString recipient);
};
