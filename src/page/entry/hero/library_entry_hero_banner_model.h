#pragma once

#include "page/entry/library_entry_poster_url_store.h"

#include <QColor>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <limits>

/// What the hero banner of an entry shows, read tolerantly from the entry's detail map as the site sent it:
/// any key may be absent or hold a value of the wrong kind, and then counts as absent. The banner binds only
/// to these typed values, which follow later changes of the inputs on the next turn of the event loop.
class LibraryEntryHeroBannerModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    /// The detail map of the entry (a map or a JavaScript object); anything else counts as empty.
    Q_PROPERTY(QVariant detail READ detail WRITE setDetail NOTIFY inputsChanged FINAL)
    /// The entry shown; its poster URL is kept per id.
    Q_PROPERTY(int libraryEntryId READ libraryEntryId WRITE setLibraryEntryId NOTIFY inputsChanged FINAL)
    /// The thumbnail of the entry's card, which wins over the detail's.
    Q_PROPERTY(QString cardThumbnailUrl READ cardThumbnailUrl WRITE setCardThumbnailUrl NOTIFY inputsChanged FINAL)
    /// The card's average, used when the detail has none; NaN when unknown.
    Q_PROPERTY(double cardAverage READ cardAverage WRITE setCardAverage NOTIFY inputsChanged FINAL)
    /// The badge text of an unclassified entry in the interface language ("N/R").
    Q_PROPERTY(QString unclassifiedText READ unclassifiedText WRITE setUnclassifiedText NOTIFY inputsChanged FINAL)
    /// The page's poster URLs; a store of the model's own when unset.
    Q_PROPERTY(LibraryEntryPosterUrlStore *posterUrls READ posterUrls WRITE setPosterUrls NOTIFY inputsChanged FINAL)

    /// The detail holds no key at all.
    Q_PROPERTY(bool detailEmpty READ detailEmpty NOTIFY valuesChanged FINAL)
    /// The first full-size backdrop URL; "" when none.
    Q_PROPERTY(QString backdropUrl READ backdropUrl NOTIFY valuesChanged FINAL)
    /// The entry's stable poster URL; "" when none.
    Q_PROPERTY(QString posterUrl READ posterUrl NOTIFY valuesChanged FINAL)
    /// The member's own rating; NaN when none.
    Q_PROPERTY(double myRating READ myRating NOTIFY valuesChanged FINAL)
    /// The community average; NaN when none.
    Q_PROPERTY(double average READ average NOTIFY valuesChanged FINAL)
    /// The number of votes; -1 when none (fewer than one).
    Q_PROPERTY(int voteCount READ voteCount NOTIFY valuesChanged FINAL)
    /// The age badge's source text; "" for no badge.
    Q_PROPERTY(QString ageSource READ ageSource NOTIFY valuesChanged FINAL)
    /// The age badge's text; "" for no badge.
    Q_PROPERTY(QString ageBadgeText READ ageBadgeText NOTIFY valuesChanged FINAL)
    /// The age badge's colour.
    Q_PROPERTY(QColor ageBadgeColor READ ageBadgeColor NOTIFY valuesChanged FINAL)
    /// The synopsis as plain text (mark-up removed, blanks collapsed).
    Q_PROPERTY(QString synopsis READ synopsis NOTIFY valuesChanged FINAL)
    /// The tagline, trimmed.
    Q_PROPERTY(QString tagline READ tagline NOTIFY valuesChanged FINAL)
    /// Members who redeemed the entry's contribution for download and online (0 when unknown).
    Q_PROPERTY(int downloadRedeemCount READ downloadRedeemCount NOTIFY valuesChanged FINAL)
    Q_PROPERTY(int onlineRedeemCount READ onlineRedeemCount NOTIFY valuesChanged FINAL)
    /// A member is signed in (a bearer token is held).
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY signedInChanged FINAL)

public:
    /// The poster column's width when the width offered to it is unknown, and the cap on narrow pages.
    static constexpr qreal posterColumnMaxNarrowWidth = 420;

    explicit LibraryEntryHeroBannerModel(QObject *parent = nullptr);

    QVariant detail() const { return _detail; }
    void setDetail(const QVariant &detail);
    int libraryEntryId() const { return _libraryEntryId; }
    void setLibraryEntryId(int id);
    QString cardThumbnailUrl() const { return _cardThumbnailUrl; }
    void setCardThumbnailUrl(const QString &url);
    double cardAverage() const { return _cardAverage; }
    void setCardAverage(double average);
    QString unclassifiedText() const { return _unclassifiedText; }
    void setUnclassifiedText(const QString &text);
    LibraryEntryPosterUrlStore *posterUrls() const { return _posterUrls; }
    void setPosterUrls(LibraryEntryPosterUrlStore *store);

    bool detailEmpty() const { return _object.isEmpty(); }
    QString backdropUrl() const { return _backdropUrl; }
    QString posterUrl() const { return _posterUrl; }
    double myRating() const { return _myRating; }
    double average() const { return _average; }
    int voteCount() const { return _voteCount; }
    QString ageSource() const { return _ageSource; }
    QString ageBadgeText() const { return _ageBadgeText; }
    QColor ageBadgeColor() const { return _ageBadgeColor; }
    QString synopsis() const { return _synopsis; }
    QString tagline() const { return _tagline; }
    int downloadRedeemCount() const { return _downloadRedeemCount; }
    int onlineRedeemCount() const { return _onlineRedeemCount; }
    bool signedIn() const;

    void classBegin() override { _beingBuilt = true; }
    /// The first reading happens at once, so a banner created with its detail never draws empty first.
    void componentComplete() override;

    /// The detail as a JSON object: a map, a JavaScript object or a JSON object; anything else is empty.
    static QJsonObject detailObject(const QVariant &detail);
    /// The poster column's width for the width offered to it: 420 when that is not finite or not positive;
    /// on narrow pages at most 420, on wide pages uncapped.
    Q_INVOKABLE static qreal posterColumnWidth(qreal offered, bool wide);
    /// The age badge's tooltip for `source` in the given texts (see recommendedAgeBadgeTooltipMessage).
    Q_INVOKABLE static QString ageTooltip(const QString &source, const QString &ageRatingLabel,
                                          const QString &allAudiencesLabel, const QString &unclassifiedLabel,
                                          const QString &unclassifiedBadge);
    /// Tags become blanks, runs of blanks one blank, entities are decoded and the ends trimmed.
    static QString synopsisText(const QString &html);

Q_SIGNALS:
    void inputsChanged();
    void valuesChanged();
    void signedInChanged();

private:
    void scheduleRecompute();
    void recompute();

    QVariant _detail;
    QJsonObject _object;
    int _libraryEntryId = 0;
    QString _cardThumbnailUrl;
    double _cardAverage = std::numeric_limits<double>::quiet_NaN();
    QString _unclassifiedText;
    QPointer<LibraryEntryPosterUrlStore> _posterUrls;
    bool _recomputeQueued = false;
    /// Built by QML and its bindings not all set yet.
    bool _beingBuilt = false;
    LibraryEntryPosterUrlStore *_ownPosterUrls;

    QString _backdropUrl;
    QString _posterUrl;
    double _myRating = std::numeric_limits<double>::quiet_NaN();
    double _average = std::numeric_limits<double>::quiet_NaN();
    int _voteCount = -1;
    QString _ageSource;
    QString _ageBadgeText;
    QColor _ageBadgeColor;
    QString _synopsis;
    QString _tagline;
    int _downloadRedeemCount = 0;
    int _onlineRedeemCount = 0;
};
