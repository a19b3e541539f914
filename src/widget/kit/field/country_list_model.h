#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

/// The countries of the world with names in the interface language and flag emoji (from ICU),
/// favourites first, then by name; `filter` keeps those whose name or code contains it.
class CountryListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    /// Language of the names ("en", "es", …).
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged FINAL)
    /// Codes listed first, in this order.
    Q_PROPERTY(QStringList favourites READ favourites WRITE setFavourites NOTIFY favouritesChanged FINAL)
    /// Search text; empty shows every country.
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged FINAL)

public:
    enum Role { CodeRole = Qt::UserRole + 1, NameRole, FlagRole, FavouriteRole };

    struct Country
    {
        QString code;
        QString name;
        QString flag;
    };

    explicit CountryListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString language() const { return _language; }
    void setLanguage(const QString &language);
    QStringList favourites() const { return _favourites; }
    void setFavourites(const QStringList &codes);
    QString filter() const { return _filter; }
    void setFilter(const QString &filter);

    /// The record of row `row`: {code, name, flag}.
    Q_INVOKABLE QVariantMap get(int row) const;

    /// Localized name of country `code` in `language`.
    static QString countryName(const QString &code, const QString &language);
    /// Flag emoji of country `code` (two regional indicators); empty for a code that is not two letters.
    Q_INVOKABLE static QString flagEmoji(const QString &code);

Q_SIGNALS:
    void languageChanged();
    void favouritesChanged();
    void filterChanged();

private:
    void rebuild();

    QString _language = QStringLiteral("en");
    QStringList _favourites;
    QString _filter;
    QList<Country> _all;
    QList<Country> _shown;
    int _favouriteCount = 0;
};
