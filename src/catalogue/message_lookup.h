#pragma once

#include "catalogue/catalogue.h"
#include "catalogue/message_argument.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

/// The process-wide message lookup: the registry of the twenty catalogues, the default locale name,
/// the languages registered so far and the resolution of a key against the active language with
/// fall-back to English.
///
/// Everything runs on the application's event loop; registration completes before the caller goes
/// on, so no request sees a half-registered language. Catalogues are read once, on their first
/// registration, and kept until the lookup is destroyed.
class MessageLookup : public QObject
{
    Q_OBJECT

public:
    /// Gives the data of a language's catalogue by code, or empty bytes when the program has none.
    using Source = std::function<QByteArray(const QString &code)>;

    explicit MessageLookup(Source source = resourceSource(), QObject *parent = nullptr);
    ~MessageLookup() override;

    /// The lookup that `S` reads from.
    static MessageLookup *instance();
    /// Catalogues compiled into the program (":/reelmonde/intl/<code>.json").
    static Source resourceSource();
    /// The twenty language codes in registry order ("ar" … "zh").
    static const QStringList &languageCodes();
    /// The English catalogue compiled into the program: every key an accessor reads, in code-unit
    /// order; a key's position is the index that `text` and `format` take.
    static const Catalogue &english();
    /// The ICU canonical form of a locale name ("in" → "id", "pt-br" → "pt_BR").
    static QString canonicalName(const QString &name);
    /// The name that loading a locale uses: the language alone when the country is given but empty,
    /// else language, script and country joined by "_", in canonical form.
    static QString localeName(const QString &language, const QString &script = {},
                              const std::optional<QString> &country = std::nullopt);
    /// True when the canonical form of `language` is one of the twenty codes ("in" is, "he" is not).
    static bool isSupported(const QString &language);

    /// Registers the catalogue that `localeName` matches (itself, canonical, short form, old/new
    /// code). False, and nothing registered, when it matches none of the twenty codes.
    bool initializeMessages(const QString &localeName);
    /// Loads a locale: initialises its messages (the result is not looked at), makes its name the
    /// default locale name and emits `languageChanged`. Returns the name.
    QString load(const QString &language, const QString &script = {},
                 const std::optional<QString> &country = std::nullopt);

    /// The name that picks the answering catalogue; "en_US" until one is set.
    const QString &defaultLocale() const { return _defaultLocale; }
    void setDefaultLocale(const QString &name);
    /// Names registered so far (each code with its canonical form).
    QStringList registeredNames() const;
    /// The code of the catalogue that answers now, or empty when English defaults answer.
    QString activeLanguage() const;

    /// Replaces where catalogues come from and forgets every registration and the default locale.
    void setSource(Source source);

    /// The text of the fixed-text key at `index` in the active language.
    QString text(int index) const;
    /// The text of the key at `index` built with `arguments` in the English order.
    QString format(int index, const QList<MessageArgument> &arguments) const;
    /// Lookup by key name, for keys that are no valid property names; an unknown key gives an empty text.
    QString message(const QString &key, const QList<MessageArgument> &arguments = {}) const;

Q_SIGNALS:
    /// The default locale name changed: every text may read differently.
    void languageChanged();

private:
    struct Loaded
    {
        QString code;
        Catalogue catalogue;
        QList<const Message *> byIndex;
    };

    std::shared_ptr<Loaded> catalogueFor(const QString &code);
    std::shared_ptr<Loaded> findGeneratedMessagesFor(const QString &name);
    const Loaded *active() const;
    QString resolve(int index, const QList<MessageArgument> &arguments) const;

    Source _source;
    QString _defaultLocale;
    QHash<QString, std::shared_ptr<Loaded>> _loaded;
    QHash<QString, std::shared_ptr<Loaded>> _registered;
    QStringList _registrationOrder;
    mutable QHash<QString, std::shared_ptr<Loaded>> _found;
    mutable const Loaded *_active = nullptr;
    mutable const PluralRules *_rules = nullptr;
    mutable bool _activeKnown = false;
};
