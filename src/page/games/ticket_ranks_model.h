#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

/// The ranks of the how-it-works page in ladder order: the emblem, the name, the lifetime tickets that reach
/// the rank and what it unlocks. The same for every member.
class TicketRanksModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    /// The interface language; bind it to `S.localeName` so a switch relabels the rows.
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged FINAL)

public:
    enum Role { SlugRole = Qt::UserRole + 1, NameRole, TicketsLineRole, UnlockRole, PictureRole };
    Q_ENUM(Role)

    explicit TicketRanksModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    /// picture is the kit picture that stands for the rank's emblem path.
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString language() const { return _language; }
    void setLanguage(const QString &language);

Q_SIGNALS:
    void languageChanged();

private:
    QString _language;
};
