#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

/// A list of fixed rows whose texts come from the interface catalogue: `language`, bound to `S.localeName`,
/// relabels every row when the language changes.
class RelabelledListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

    /// The interface language the rows were last labelled in.
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged FINAL)

public:
    using QAbstractListModel::QAbstractListModel;

    QString language() const { return _language; }
    void setLanguage(const QString &language);

Q_SIGNALS:
    void languageChanged();

private:
    QString _language;
};
