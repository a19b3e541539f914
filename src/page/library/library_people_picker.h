#pragma once

#include "model/library/reelmonde_person_pick.h"
#include "model/member/reelmonde_user.h"
#include "widget/kit/ui_kit.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The library's two pickers: the person search of the search bar (at least 4 characters, the site's people
/// under the kit's blocking loader) and the contributors of the filter sheet (members who authored posts,
/// loaded at first use and kept). A single hit is picked at once; several ask the page for a sheet.
/// The loader is hidden by its own handle after every answer, failure or when the page goes first.
class LibraryPeoplePicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// A person search from the bar is under way.
    Q_PROPERTY(bool personSearchRunning READ personSearchRunning NOTIFY personSearchRunningChanged FINAL)
    /// The contributors are loading.
    Q_PROPERTY(bool contributorsLoading READ contributorsLoading NOTIFY contributorsChanged FINAL)

public:
    static constexpr int minimumPersonText = 4;

    explicit LibraryPeoplePicker(QObject *parent = nullptr);
    ~LibraryPeoplePicker() override;

    bool personSearchRunning() const { return _personSearchRunning; }
    bool contributorsLoading() const { return _contributorsLoading; }
    const QList<ReelmondeUser> &contributors() const { return _contributors; }
    void setUiKit(UiKit *kit) { _kit = kit; }

    /// Searches the site's people by the trimmed text: `personPicked` for a single hit, `personChoiceNeeded`
    /// for several, a snack bar otherwise. Nothing starts while a search runs.
    Q_INVOKABLE void searchPerson(const QString &text);
    /// Offers the contributors: `contributorChoiceNeeded`, or a snack bar when there are none. Nothing
    /// happens while they load.
    Q_INVOKABLE void pickContributor();
    /// The label of contributor `id` as the filter sheet shows it; the id's digits when not loaded.
    Q_INVOKABLE QString contributorLabel(int id) const;

    /// A hit's shown name: the trimmed name, else the original name.
    static QString personDisplayName(const ReelmondePersonPick &person);
    /// A contributor's row title: the display name, else the user name, trimmed, then " (posts)".
    static QString contributorTitle(const ReelmondeUser &member);
    /// The sheet's rows of the hits and of the contributors.
    static QVariantList personRows(const QList<ReelmondePersonPick> &people);
    static QVariantList contributorRows(const QList<ReelmondeUser> &members);

Q_SIGNALS:
    void personSearchRunningChanged();
    void contributorsChanged();
    /// The person of a single hit, or the one chosen in the sheet.
    void personPicked(int personId, const QString &name);
    /// Several hits: rows of ReelmondeSheetUserRowData for the person sheet.
    void personChoiceNeeded(const QVariantList &rows);
    /// Rows for the contributor sheet.
    void contributorChoiceNeeded(const QVariantList &rows);

private:
    void applySearchAnswer(const QVariantMap &answer);
    void offerContributors();
    void setPersonSearchRunning(bool running);
    void hideLoader();
    void notify(const QString &message);
    UiKit *kit();

    QPointer<UiKit> _kit;
    bool _personSearchRunning = false;
    bool _contributorsLoading = false;
    QList<ReelmondeUser> _contributors;
    int _loaderHandle = -1;
};
