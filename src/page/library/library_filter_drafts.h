#pragma once

#include "page/library/library_browse_view.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The filter sheet's working copy of the library's applied filters. Each opening copies the applied view
/// in; Apply (or a tap outside the sheet) copies it back. Reset and the clear buttons of style, genre and
/// subgenre change only this copy: clearing a slug list is a mark here that applying carries out, so a
/// cancelled sheet leaves the applied filters, the chips and the results exactly as they were.
class LibraryFilterDrafts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The library page owns its filter drafts")
    Q_PROPERTY(QString orderby READ orderby WRITE setOrderby NOTIFY changed FINAL)
    /// "none", "owned" or "not_owned".
    Q_PROPERTY(QString nasFilterMode READ nasFilterMode WRITE setNasFilterMode NOTIFY changed FINAL)
    Q_PROPERTY(QString listKey READ listKey NOTIFY changed FINAL)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY changed FINAL)
    Q_PROPERTY(QString style READ style WRITE setStyle NOTIFY changed FINAL)
    Q_PROPERTY(QString genre READ genre WRITE setGenre NOTIFY changed FINAL)
    Q_PROPERTY(QString subgenre READ subgenre WRITE setSubgenre NOTIFY changed FINAL)
    Q_PROPERTY(int yearMin READ yearMin NOTIFY changed FINAL)
    Q_PROPERTY(int yearMax READ yearMax NOTIFY changed FINAL)
    /// Two-letter code, upper case; empty for none.
    Q_PROPERTY(QString country READ country NOTIFY changed FINAL)
    /// The country field's text: flag, a blank and the name.
    Q_PROPERTY(QString countryFieldText READ countryFieldText NOTIFY changed FINAL)
    Q_PROPERTY(QString ageRating READ ageRating WRITE setAgeRating NOTIFY changed FINAL)
    Q_PROPERTY(QString aporteRank READ aporteRank WRITE setAporteRank NOTIFY changed FINAL)
    Q_PROPERTY(QString aporteQuality READ aporteQuality WRITE setAporteQuality NOTIFY changed FINAL)
    Q_PROPERTY(QString aporteAudio READ aporteAudio WRITE setAporteAudio NOTIFY changed FINAL)
    Q_PROPERTY(QString aporteSubtitles READ aporteSubtitles WRITE setAporteSubtitles NOTIFY changed FINAL)
    /// Contributor member id; 0 for none.
    Q_PROPERTY(int aportadorId READ aportadorId WRITE setAportadorId NOTIFY changed FINAL)
    /// A member list is chosen: the sort menu offers the list's sorts.
    Q_PROPERTY(bool listMode READ listMode NOTIFY changed FINAL)
    /// The sort menu: [{value, text}], in menu order for the current mode.
    Q_PROPERTY(QVariantList sortChoices READ sortChoices NOTIFY changed FINAL)
    /// The draft sort differs from the mode's default.
    Q_PROPERTY(bool sortClearable READ sortClearable NOTIFY changed FINAL)
    /// The clear buttons of style, genre and subgenre: a draft slug or a slug list still to be kept.
    Q_PROPERTY(bool styleClearable READ styleClearable NOTIFY changed FINAL)
    Q_PROPERTY(bool genreClearable READ genreClearable NOTIFY changed FINAL)
    Q_PROPERTY(bool subgenreClearable READ subgenreClearable NOTIFY changed FINAL)
    /// Every year from 1890 to the current year, ascending: [{value, text}].
    Q_PROPERTY(QVariantList yearChoices READ yearChoices NOTIFY changed FINAL)

public:
    explicit LibraryFilterDrafts(QObject *parent = nullptr);

    /// The draft of `view` in `currentYear`; list-mode sorts follow the applied list key.
    void copyFrom(const LibraryBrowseView &view, int currentYear, const QString &language);
    /// The draft applied to `view`: every filter of the sheet, the slug lists kept only for an unchanged
    /// single slug and not marked cleared. The search and the saga group stay.
    void applyTo(LibraryBrowseView &view) const;

    QString orderby() const { return _orderby; }
    void setOrderby(const QString &value);
    QString nasFilterMode() const { return libraryNasFilterModeName(_nasFilterMode); }
    void setNasFilterMode(const QString &value);
    QString listKey() const { return _listKey; }
    QString category() const { return _category; }
    void setCategory(const QString &value) { set(_category, value); }
    QString style() const { return _style; }
    void setStyle(const QString &value) { set(_style, value); }
    QString genre() const { return _genre; }
    void setGenre(const QString &value) { set(_genre, value); }
    QString subgenre() const { return _subgenre; }
    void setSubgenre(const QString &value) { set(_subgenre, value); }
    int yearMin() const { return _yearMin; }
    int yearMax() const { return _yearMax; }
    QString country() const { return _country; }
    QString countryFieldText() const { return _countryFieldText; }
    QString ageRating() const { return _ageRating; }
    void setAgeRating(const QString &value) { set(_ageRating, value); }
    QString aporteRank() const { return _aporteRank; }
    void setAporteRank(const QString &value) { set(_aporteRank, value); }
    QString aporteQuality() const { return _aporteQuality; }
    void setAporteQuality(const QString &value) { set(_aporteQuality, value); }
    QString aporteAudio() const { return _aporteAudio; }
    void setAporteAudio(const QString &value) { set(_aporteAudio, value); }
    QString aporteSubtitles() const { return _aporteSubtitles; }
    void setAporteSubtitles(const QString &value) { set(_aporteSubtitles, value); }
    int aportadorId() const { return _aportadorId; }
    void setAportadorId(int id);
    bool listMode() const { return !_listKey.trimmed().isEmpty(); }
    QVariantList sortChoices() const;
    bool sortClearable() const { return _orderby != defaultSort(); }
    bool styleClearable() const { return !_style.isEmpty() || (_styleListKept && !_styleCsv.trimmed().isEmpty()); }
    bool genreClearable() const { return !_genre.isEmpty() || (_genreListKept && !_genreCsv.trimmed().isEmpty()); }
    bool subgenreClearable() const
    {
        return !_subgenre.isEmpty() || (_subgenreListKept && !_subgenreCsv.trimmed().isEmpty());
    }
    QVariantList yearChoices() const;

    /// The sort keys of the menu, in order; list mode puts the list's sorts in place of "date" and "date_asc".
    static QStringList sortKeys(bool listMode);
    /// The sort's label; any other key unchanged.
    static QString sortLabel(const QString &key);

    /// The choices of a menu field, "All" (an empty value) first: "category", "style", "genre", "subgenre",
    /// "age", "rank", "quality", "language" or "nas".
    Q_INVOKABLE static QVariantList choicesOf(const QString &field);

    /// Chooses a member list ("" for all); the sort moves between the catalogue's and the list's.
    Q_INVOKABLE void chooseList(const QString &key);
    /// The lowest year; a lower highest year is raised to it.
    Q_INVOKABLE void setYearFrom(int year);
    /// The highest year; a higher lowest year is lowered to it.
    Q_INVOKABLE void setYearTo(int year);
    /// The country picked in the picker ({code, name, flag}); an empty code removes it.
    Q_INVOKABLE void setCountry(const QString &code);
    /// Clears the draft slug of "style", "genre" or "subgenre" and marks its slug list to be dropped.
    Q_INVOKABLE void clearTaxonomy(const QString &which);
    /// Every filter of the sheet to its fresh value and every slug list marked to be dropped.
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void changed();

private:
    /// Empties the slug list of "style", "genre" or "subgenre" and drops its kept mark.
    void clearSlugList(const QString &which);

    void set(QString &field, const QString &value);
    QString defaultSort() const;
    /// Keeps the draft sort among the menu's keys of the current mode.
    void correctSort();
    void syncCountryFieldText();

    int _currentYear = 0;
    QString _language;
    QString _orderby = QStringLiteral("date");
    LibraryNasFilterMode _nasFilterMode = LibraryNasFilterMode::None;
    QString _listKey;
    QString _category;
    QString _style;
    QString _genre;
    QString _subgenre;
    int _yearMin = LibraryBrowseView::firstYear;
    int _yearMax = 0;
    QString _country;
    QString _countryFieldText;
    QString _ageRating;
    QString _aporteRank;
    QString _aporteQuality;
    QString _aporteAudio;
    QString _aporteSubtitles;
    int _aportadorId = 0;
    // The applied slug lists and single slugs at the opening, and whether the lists are still kept.
    QString _styleCsv;
    QString _genreCsv;
    QString _subgenreCsv;
    QString _styleAtOpen;
    QString _genreAtOpen;
    QString _subgenreAtOpen;
    bool _styleListKept = true;
    bool _genreListKept = true;
    bool _subgenreListKept = true;
};
