#pragma once

#include "page/entry/library_entry_navigator_controller.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// What one entry sheet shows, derived from the page's state for its entry: several sheets (the slots of
/// the swipe views) exist at once, each with its own model. Follows the page's changes for its entry only.
class LibraryEntrySheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The page's state.
    Q_PROPERTY(
        LibraryEntryNavigatorController *controller READ controller WRITE setController NOTIFY controllerChanged FINAL)
    /// The sheet's entry card (a LibraryEntry), or null.
    Q_PROPERTY(QVariant entry READ entry WRITE setEntry NOTIFY entryChanged FINAL)

    /// The card's id, else the page's effective id of its opening entry; 0 when there is none.
    Q_PROPERTY(int entryId READ entryId NOTIFY changed FINAL)
    /// The id is at least 1: anything is built and asked for.
    Q_PROPERTY(bool validEntry READ validEntry NOTIFY changed FINAL)
    /// The cached detail as the site sent it; empty while none is cached.
    Q_PROPERTY(QVariantMap detail READ detail NOTIFY changed FINAL)
    /// The cached relations ("related_groups", "similar_content"); empty while none were loaded.
    Q_PROPERTY(QVariantMap relations READ relations NOTIFY changed FINAL)
    Q_PROPERTY(bool detailLoading READ detailLoading NOTIFY changed FINAL)
    /// The stored detail failure; empty when none.
    Q_PROPERTY(QString detailError READ detailError NOTIFY changed FINAL)
    /// No detail cached, none on its way and a failure stored: the sheet is the banner alone.
    Q_PROPERTY(bool detailFailed READ detailFailed NOTIFY changed FINAL)
    /// One of the entry's failures looks like a connection failure.
    Q_PROPERTY(bool networkNotice READ networkNotice NOTIFY changed FINAL)
    /// The entry's content type has episodes: a fourth tab.
    Q_PROPERTY(bool series READ series NOTIFY changed FINAL)
    Q_PROPERTY(int tabCount READ tabCount NOTIFY changed FINAL)
    /// "libtabs_<id>_ep" or "…_noep": a new tab card for every entry.
    Q_PROPERTY(QString tabsKey READ tabsKey NOTIFY changed FINAL)
    /// "libeps_<id>_<version>" for series; empty otherwise.
    Q_PROPERTY(QString episodesKey READ episodesKey NOTIFY changed FINAL)
    /// "librev_<id>_<version>_in" signed in, "…_out" signed out.
    Q_PROPERTY(QString reviewsKey READ reviewsKey NOTIFY changed FINAL)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed FINAL)
    /// The member also belongs to the related site.
    Q_PROPERTY(bool vintoriumMember READ vintoriumMember NOTIFY changed FINAL)
    /// The contribution card's slot shows: its data loads, is cached, or failed with a text.
    Q_PROPERTY(bool aporteCardShown READ aporteCardShown NOTIFY changed FINAL)
    /// The member's own files section shows: the registry lists at least one enabled media server.
    Q_PROPERTY(bool ownFilesShown READ ownFilesShown NOTIFY changed FINAL)
    /// The detail's "my_rating" as a real number, or null.
    Q_PROPERTY(QVariant myRating READ myRating NOTIFY changed FINAL)
    /// The review the thread should bring into view, or null (only the opening entry's sheet gets one).
    Q_PROPERTY(QVariant reviewScrollId READ reviewScrollId NOTIFY changed FINAL)

public:
    explicit LibraryEntrySheetModel(QObject *parent = nullptr);

    LibraryEntryNavigatorController *controller() const { return _controller; }
    void setController(LibraryEntryNavigatorController *controller);
    QVariant entry() const { return _entry; }
    void setEntry(const QVariant &entry);

    int entryId() const;
    bool validEntry() const { return entryId() >= 1; }
    QVariantMap detail() const;
    QVariantMap relations() const;
    bool detailLoading() const;
    QString detailError() const;
    bool detailFailed() const;
    bool networkNotice() const;
    bool series() const;
    int tabCount() const { return series() ? 4 : 3; }
    QString tabsKey() const;
    QString episodesKey() const;
    QString reviewsKey() const;
    bool signedIn() const;
    bool vintoriumMember() const;
    bool aporteCardShown() const;
    bool ownFilesShown() const;
    QVariant myRating() const;
    QVariant reviewScrollId() const;

Q_SIGNALS:
    void controllerChanged();
    void entryChanged();
    void changed();

private:
    /// Keeps the detail's content type once one arrived, so a reload does not change the tabs meanwhile.
    void rememberDetailType();

    QPointer<LibraryEntryNavigatorController> _controller;
    QString _detailType;
    QVariant _entry;
    std::optional<LibraryEntry> _card;
};
