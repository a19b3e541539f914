#pragma once

#include "shell/app_session.h"
#include "shell/language_provider.h"
#include "shell/routing/app_router.h"
#include "utils/profile_image_upload.h"
#include "widget/kit/editing_page_controller.h"

#include <QDate>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <optional>

/// The member's own account page: the fields loaded from the signed-in member, the avatar and cover picked
/// from files, the save (cost questions, cover upload, member update), the password change and the account
/// deletion. Lives as long as its page; every continuation checks it is still there.
class AccountProfileController : public EditingPageController
{
    Q_OBJECT
    QML_ELEMENT

    /// The user name (never editable).
    Q_PROPERTY(QString username READ username NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QString website READ website WRITE setWebsite NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(bool marketingConsent READ marketingConsent WRITE setMarketingConsent NOTIFY fieldsChanged FINAL)
    /// ISO 3166-1 alpha-2 code of the country; empty for none.
    Q_PROPERTY(QString countryCode READ countryCode NOTIFY fieldsChanged FINAL)
    /// The country's name in the interface language; empty for none or an unknown code.
    Q_PROPERTY(QString countryName READ countryName NOTIFY fieldsChanged FINAL)
    /// The country's flag emoji; empty without a known country.
    Q_PROPERTY(QString countryFlag READ countryFlag NOTIFY fieldsChanged FINAL)
    /// The birth date as stored ("yyyy-MM-dd"); empty for none.
    Q_PROPERTY(QString birthdate READ birthdate NOTIFY fieldsChanged FINAL)
    /// The birth date in the member's date format.
    Q_PROPERTY(QString birthdateText READ birthdateText NOTIFY fieldsChanged FINAL)
    /// "<age> years", "?" for an age that cannot be computed; empty without a birth date.
    Q_PROPERTY(QString ageText READ ageText NOTIFY fieldsChanged FINAL)
    /// The message under the e-mail field after a save checked it; empty when it passed.
    Q_PROPERTY(QString emailError READ emailError NOTIFY emailErrorChanged FINAL)
    /// The stored avatar to show: empty when removed or none.
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY picturesChanged FINAL)
    /// The stored cover to show: empty when removed or none.
    Q_PROPERTY(QString coverUrl READ coverUrl NOTIFY picturesChanged FINAL)
    /// Previews of picked pictures, upright; null when none is picked or it cannot be drawn.
    Q_PROPERTY(QImage avatarPreview READ avatarPreview NOTIFY picturesChanged FINAL)
    Q_PROPERTY(QImage coverPreview READ coverPreview NOTIFY picturesChanged FINAL)
    /// A picture was picked and not yet saved.
    Q_PROPERTY(bool avatarPicked READ avatarPicked NOTIFY picturesChanged FINAL)
    Q_PROPERTY(bool coverPicked READ coverPicked NOTIFY picturesChanged FINAL)
    /// The remove button of a stored picture is shown.
    Q_PROPERTY(bool avatarRemovable READ avatarRemovable NOTIFY picturesChanged FINAL)
    Q_PROPERTY(bool coverRemovable READ coverRemovable NOTIFY picturesChanged FINAL)
    /// A file-open dialog is open.
    Q_PROPERTY(bool picking READ picking NOTIFY pickingChanged FINAL)
    /// Range and opening month of the birth-date picker.
    Q_PROPERTY(QDate birthdateFirstDay READ birthdateFirstDay CONSTANT FINAL)
    Q_PROPERTY(QDate birthdateLastDay READ birthdateLastDay CONSTANT FINAL)
    Q_PROPERTY(QDate birthdateOpeningMonth READ birthdateOpeningMonth CONSTANT FINAL)

public:
    enum class Picture { Avatar, Cover };
    Q_ENUM(Picture)

    /// Longest sides of the uploaded pictures.
    static constexpr int avatarMaxSide = 512;
    static constexpr int coverMaxSide = 1920;

    explicit AccountProfileController(QObject *parent = nullptr);

    /// Also takes the router, session and language of the page's engine, then loads the fields.
    void componentComplete() override;

    void setRouter(AppRouter *router) { _router = router; }
    void setSession(AppSession *session) { _session = session; }
    void setLanguage(LanguageProvider *language) { _language = language; }
    /// How long the password change and the deletion may run before the page gives up (30 s).
    void setRequestTimeout(std::chrono::milliseconds timeout) { _requestGuard.setInterval(timeout); }

    /// The e-mail rule: the whole text as typed.
    static bool isValidEmail(const QString &email);

    QString username() const { return _username; }
    QString email() const { return _email; }
    void setEmail(const QString &email);
    QString description() const { return _description; }
    void setDescription(const QString &description);
    QString website() const { return _website; }
    void setWebsite(const QString &website);
    bool marketingConsent() const { return _marketingConsent; }
    void setMarketingConsent(bool consent);
    QString countryCode() const { return _countryCode.value_or(QString()); }
    QString countryName() const { return _countryName; }
    QString countryFlag() const;
    QString birthdate() const { return _birthdate; }
    QString birthdateText() const;
    QString ageText() const;
    QString emailError() const { return _emailError; }
    QString avatarUrl() const { return _avatarRemoved ? QString() : _avatarUrl.trimmed(); }
    QString coverUrl() const { return _coverRemoved ? QString() : _coverUrl.trimmed(); }
    QImage avatarPreview() const { return _avatar.preview; }
    QImage coverPreview() const { return _cover.preview; }
    bool avatarPicked() const { return hasBytes(_avatar); }
    bool coverPicked() const { return hasBytes(_cover); }
    bool avatarRemovable() const;
    bool coverRemovable() const;
    bool picking() const { return _picking; }
    static QDate birthdateFirstDay();
    static QDate birthdateLastDay();
    static QDate birthdateOpeningMonth();

    /// Fills every field from the signed-in member, dropping picked pictures and removal marks.
    Q_INVOKABLE void loadFields();
    /// Opens the file-open dialog for a picture (nothing while one is open or in viewing mode).
    Q_INVOKABLE void pick(AccountProfileController::Picture picture);
    /// Marks a stored picture for removal.
    Q_INVOKABLE void remove(AccountProfileController::Picture picture);
    /// Opens the country chooser.
    Q_INVOKABLE void chooseCountry();
    /// The day confirmed in the birth-date picker.
    Q_INVOKABLE void setBirthdateFromPicker(QDate day);
    Q_INVOKABLE void clearBirthdate();
    /// The tick: saves under the blocking loader.
    Q_INVOKABLE void save();
    /// The change-password dialog's Confirm: true when the input passed and the dialog may close.
    Q_INVOKABLE bool changePassword(const QString &current, const QString &newPassword, const QString &confirmation);
    /// The delete-account dialog's Confirm: true when the input passed and the dialog may close.
    Q_INVOKABLE bool deleteAccount(const QString &password);

    /// The save: true when the site stored the profile.
    QCoro::Task<bool> saveUser(bool useBlockingLoader);

Q_SIGNALS:
    void fieldsChanged();
    void emailErrorChanged();
    void picturesChanged();
    void pickingChanged();
    /// A save, password change or deletion finished (for tests and the end-to-end walk).
    void requestFinished();

protected:
    QCoro::Task<bool> saveChanges(bool useBlockingLoader) override { return saveUser(useBlockingLoader); }
    void discardChanges() override;

private:
    struct PictureState
    {
        QString defaultName;
        std::optional<QByteArray> bytes;
        QString fileName;
        QImage preview;
        quint64 previewSerial = 0;
    };

    static bool hasBytes(const PictureState &picture) { return picture.bytes && !picture.bytes->isEmpty(); }
    PictureState &stateOf(Picture picture) { return picture == Picture::Avatar ? _avatar : _cover; }
    void showSnackBar(const QString &message, const QVariant &type = {}) const;
    void updateCountryName();
    void setPicking(bool picking);
    void setEmailError(const QString &error);
    QCoro::Task<> pickFile(Picture picture);
    void adoptPicked(Picture picture, QByteArray bytes, const QString &fileName);
    QCoro::Task<> decodePreview(Picture picture, QByteArray bytes, quint64 serial);
    QCoro::Task<bool> confirmCost(QString title, QString text);
    QCoro::Task<QVariantMap> runSave();
    QCoro::Task<std::optional<QVariantMap>> sendCover();
    QCoro::Task<> sendPasswordChange(QString current, QString newPassword);
    QCoro::Task<> sendDeletion(QString password);
    /// Runs a request under the blocking loader with the page's time-out; nothing when it timed out (the
    /// connection message was shown). A failure without an answer reaches the caller.
    QCoro::Task<std::optional<QVariantMap>> underLoader(QCoro::Task<QVariantMap> request);
    void adoptMemberFrom(const QVariantMap &result);
    static QString failureMessage(const QVariantMap &result);

    QPointer<AppRouter> _router;
    QPointer<AppSession> _session;
    QPointer<LanguageProvider> _language;

    QString _avatarUrl;
    QString _coverUrl;
    bool _avatarRemoved = false;
    bool _coverRemoved = false;
    PictureState _avatar {QStringLiteral("avatar.jpg"), {}, QStringLiteral("avatar.jpg")};
    PictureState _cover {QStringLiteral("cover.jpg"), {}, QStringLiteral("cover.jpg")};
    QString _username;
    QString _displayName;
    QString _email;
    QString _description;
    QString _website;
    QString _birthdate;
    std::optional<QString> _countryCode;
    QString _countryName;
    QString _dateFormat;
    bool _marketingConsent = false;
    bool _namesReady = false;
    bool _picking = false;
    bool _coverCostConfirmed = false;
    bool _avatarCostConfirmed = false;
    QString _emailError;

    QTimer _requestGuard;
    quint64 _requestSerial = 0;
    int _pendingLoader = -1;
};
