/*
 * Drives the editing of the current member's profile. Fields are copied from AppState, changed
 * locally and sent by a save that deals with the cover first and the other fields after it;
 * loadFields() is the common reset on opening, discarding and saving. Picked pictures are kept as
 * bytes, with a preview decoded on another thread and matched by serial number. Password changes
 * and account deletion go through underLoader(), which joins a blocking loader to a timeout. The
 * coroutines watch the controller through a QPointer, because the page can disappear while they
 * wait.
 */
#include "page/account/account_profile_controller.h"

#include "api/api_result.h"
#include "api/api_result_view.h"
#include "api/page_request_timeout.h"
#include "api/reelmonde_api.h"
#include "core/api_error_messages.h"
#include "core/app_state.h"
#include "core/date_helpers.h"
#include "generated/s.h"
#include "shell/app_session.h"
#include "shell/language_provider.h"
#include "shell/routing/app_router.h"
#include "shell/routing/app_routes.h"
#include "shell/shell_services.h"
#include "widget/kit/field/country_list_model.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcAccount, "reelmonde.account")

namespace {

// Previews are drawn at most this many pixels on their longer side.
constexpr int previewMaxSide = 1600;

// Runs on a pool thread, so it works on its arguments alone. Bytes that cannot be decoded give a
// null QImage.
QImage decodeUpright(const QByteArray &bytes, int maxSide)
{
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    reader.setAutoTransform(true);
    // This is the stored size, before any rotation; the square bound gives the same scale
    // whichever way the picture is turned. With a limit of 1600, 4000x3000 is decoded as
    // 1600x1200, while a smaller picture keeps its size.
    const QSize stored = reader.size();
    if (stored.isValid() && qMax(stored.width(), stored.height()) > maxSide)
        reader.setScaledSize(stored.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    return reader.read();
}

// Tests the exact type and not whether a conversion exists, so a QVariantHash is refused.
bool isMap(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<QVariantMap>();
}

std::optional<QString> trimmedOrNothing(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

AccountProfileController::AccountProfileController(QObject *parent)
    : EditingPageController(parent)
{
    _requestGuard.setSingleShot(true);
    _requestGuard.setInterval(pageRequestTimeout);
    // The timer is started by underLoader(), not by a profile save. The request itself is not
    // cancelled here: raising the serial is what makes finish() treat its answer as outdated.
    connect(&_requestGuard, &QTimer::timeout, this, [this] {
        // The answer came too late: its turn ends here and it is dropped when it arrives.
        ++_requestSerial;
        if (_kit)
            _kit->hideReelmondeBlockingLoader(_pendingLoader);
        _pendingLoader = -1;
        showSnackBar(S::current()->errorApiNetwork(), -1);
        Q_EMIT requestFinished();
    });
}

void AccountProfileController::componentComplete()
{
    EditingPageController::componentComplete();
    // Services that were set before completion are kept; the engine supplies only those still
    // missing.
    if (QQmlEngine *engine = qmlEngine(this)) {
        ShellServices *shell = ShellServices::fromEngine(engine);
        if (!_router)
            _router = shell->router();
        if (!_session)
            _session = shell->session();
        if (!_language)
            _language = shell->language();
    }
    // _namesReady is still false here, so this load leaves the English country name with its code;
    // the updateCountryName() call below replaces it.
    loadFields();
    // The surroundings are there now: the country is named in the interface language from the first frame.
    _namesReady = true;
    updateCountryName();
    Q_EMIT fieldsChanged();
}

// The domain needs at least one dot and a last part of two or more characters, so a domain without
// a dot or with a one-letter ending fails.
bool AccountProfileController::isValidEmail(const QString &email)
{
    // ASCII \w (no Unicode properties), the text as typed: a trailing blank fails. The rule holds for the
    // whole text ("$" alone would let a final line feed through).
    static const QRegularExpression rule(QRegularExpression::anchoredPattern(u"[\\w.-]+@([\\w-]+\\.)+[\\w-]{2,}"_s));
    return rule.match(email).hasMatch();
}

// The text is stored as typed: saveUser() validates it and runSave() trims it. Returning early on
// an equal value keeps a two-way bound field from signalling back and forth.
void AccountProfileController::setEmail(const QString &email)
{
    if (email == _email)
        return;
    _email = email;
    Q_EMIT fieldsChanged();
}

void AccountProfileController::setDescription(const QString &description)
{
    if (description == _description)
        return;
    _description = description;
    Q_EMIT fieldsChanged();
}

void AccountProfileController::setWebsite(const QString &website)
{
    if (website == _website)
        return;
    _website = website;
    Q_EMIT fieldsChanged();
}

void AccountProfileController::setMarketingConsent(bool consent)
{
    if (consent == _marketingConsent || !editing())
        return;
    _marketingConsent = consent;
    Q_EMIT fieldsChanged();
}

QString AccountProfileController::countryFlag() const
{
    // The name is empty when updateCountryName() did not recognise the code, so an unknown code
    // gets no flag either.
    return _countryName.isEmpty() ? QString() : CountryListModel::flagEmoji(countryCode());
}

QString AccountProfileController::birthdateText() const
{
    return formatDate(_birthdate, _dateFormat);
}

QString AccountProfileController::ageText() const
{
    if (_birthdate.isEmpty())
        return {};
    // The age is worked out from the formatted date, so birthdateText() and this call must use the
    // same _dateFormat.
    return formatAgeFromBirthday(birthdateText(), _dateFormat) + u' ' + S::current()->userYears();
}

// Holds only for a stored avatar that is neither marked for removal already nor hidden behind a
// new pick.
bool AccountProfileController::avatarRemovable() const
{
    return editing() && !_avatarUrl.trimmed().isEmpty() && !_avatarRemoved && !avatarPicked();
}

bool AccountProfileController::coverRemovable() const
{
    return editing() && !_coverUrl.trimmed().isEmpty() && !_coverRemoved && !coverPicked();
}

QDate AccountProfileController::birthdateFirstDay()
{
    return {1900, 1, 1};
}

QDate AccountProfileController::birthdateLastDay()
{
    // The bound moves with the current year and not with the day: throughout 2030 it is 1 January
    // 2016.
    return {QDate::currentDate().year() - 14, 1, 1};
}

QDate AccountProfileController::birthdateOpeningMonth()
{
    return {QDate::currentDate().year() - 25, 1, 1};
}

// Callers here pass -1 with failures and 1 with successes. Without a kit the message is dropped.
void AccountProfileController::showSnackBar(const QString &message, const QVariant &type) const
{
    if (_kit)
        _kit->showCustomSnackBar(message, type);
}

// Drops unsaved text, picked pictures and removal marks in favour of the member in AppState.
// Raising both preview serials makes a decodePreview() that is still running discard its image.
// The cost-confirmed flags are not touched, so a reload does not bring the questions back.
void AccountProfileController::loadFields()
{
    const ReelmondeUser &member = AppState::instance().currentUser();
    _avatarUrl = member.avatarUrl;
    _coverUrl = member.coverUrl;
    _avatar.bytes.reset();
    _avatar.preview = QImage();
    ++_avatar.previewSerial;
    _cover.bytes.reset();
    _cover.preview = QImage();
    ++_cover.previewSerial;
    _username = member.username;
    _displayName = member.displayName;
    _email = member.email;
    _description = member.description;
    _website = member.userUrl;
    _birthdate = member.birthdate;
    _dateFormat = member.dateFormat;
    _countryCode = member.country.isEmpty() ? std::nullopt : std::optional<QString>(member.country);
    _marketingConsent = member.marketingConsent;
    _avatarRemoved = false;
    _coverRemoved = false;
    updateCountryName();
    setEmailError({});
    Q_EMIT fieldsChanged();
    Q_EMIT picturesChanged();
}

void AccountProfileController::updateCountryName()
{
    _countryName.clear();
    if (!_countryCode)
        return;
    const QString code = _countryCode->toUpper();
    // An unknown code leaves only the name empty; it stays in _countryCode, so a save still sends
    // it.
    const QString english = CountryListModel::countryName(code, u"en"_s);
    // ICU names a region it does not know by its code.
    if (english.isEmpty() || english == code)
        return;
    const QString language = _language ? _language->currentLanguage() : u"en"_s;
    const QString localized = _namesReady ? CountryListModel::countryName(code, language) : QString();
    // Without a localized name the English one is shown with its code, for example "France (FR)".
    _countryName = localized.trimmed().isEmpty() ? english + u" ("_s + code + u')' : localized;
}

void AccountProfileController::discardChanges()
{
    setEditing(false);
    loadFields();
}

void AccountProfileController::setPicking(bool picking)
{
    if (picking == _picking)
        return;
    _picking = picking;
    Q_EMIT pickingChanged();
}

void AccountProfileController::setEmailError(const QString &error)
{
    if (error == _emailError)
        return;
    _emailError = error;
    Q_EMIT emailErrorChanged();
}

void AccountProfileController::pick(Picture picture)
{
    if (!editing() || _picking)
        return;
    // The task is not awaited and runs on by itself; the _picking flag it sets keeps a second
    // picker from opening.
    pickFile(picture);
}

void AccountProfileController::remove(Picture picture)
{
    if (!editing())
        return;
    // This serves a stored picture and a fresh pick alike. The bytes must go as well, since
    // sendCover() looks for a picked cover before it looks at the removal mark.
    PictureState &state = stateOf(picture);
    state.bytes.reset();
    state.preview = QImage();
    ++state.previewSerial;
    (picture == Picture::Avatar ? _avatarRemoved : _coverRemoved) = true;
    Q_EMIT picturesChanged();
}

QCoro::Task<> AccountProfileController::pickFile(Picture picture)
{
    QPointer<AccountProfileController> self(this);
    QPointer<UiKit> kit(_kit);
    if (!kit)
        co_return;
    // From here on, an exit that still has its controller must call setPicking(false), otherwise
    // pick() and save() would stay blocked.
    setPicking(true);
    QPointer<KitRequest> request = kit->pickImageFile();
    const QVariant answer = co_await request->result();
    // The request can be destroyed during the wait, hence the QPointer; the answer is already held
    // in a local.
    if (request)
        request->deleteLater();
    if (!self)
        co_return;
    const PickedFile file {answer.toString(), {}};
    // An empty or blank path ends the pick without a message and leaves the earlier picture as it
    // was.
    if (file.path.trimmed().isEmpty()) {
        setPicking(false);
        co_return;
    }
    // A file beyond the limit is refused before it is read.
    if (QFileInfo(file.path).size() > profileImageMaxBytes) {
        showSnackBar(S::current()->messageMaxSizeUploadFiles(), -1);
        setPicking(false);
        co_return;
    }
    std::optional<QByteArray> bytes;
    try {
        QCoro::Task<std::optional<QByteArray>> reading = bytesFromPickedFile(file);
        bytes = co_await std::move(reading);
    } catch (const std::exception &error) {
        qCInfo(lcAccount) << "The picked file could not be read:" << error.what();
        if (self) {
            showSnackBar(S::current()->errorProcessingImage(), -1);
            setPicking(false);
        }
        co_return;
    }
    if (!self)
        co_return;
    // The size is tested again on the bytes actually read, because QFileInfo reports 0 for a file
    // whose size it cannot get.
    if (!bytes || bytes->isEmpty())
        showSnackBar(S::current()->errorProcessingImage(), -1);
    else if (!isProfileImageWithinSizeLimit(*bytes))
        showSnackBar(S::current()->messageMaxSizeUploadFiles(), -1);
    else
        adoptPicked(picture, *bytes, file.fileName());
    setPicking(false);
}

void AccountProfileController::adoptPicked(Picture picture, QByteArray bytes, const QString &fileName)
{
    PictureState &state = stateOf(picture);
    state.bytes = bytes;
    state.fileName = fileName.isEmpty() ? state.defaultName : fileName;
    // The old preview is cleared at once so that it is not shown for the new bytes while these are
    // being decoded.
    state.preview = QImage();
    (picture == Picture::Avatar ? _avatarRemoved : _coverRemoved) = false;
    Q_EMIT picturesChanged();
    // state.bytes already holds its own copy, so the parameter can be moved away. The raised
    // serial outdates any decode started for an earlier pick.
    decodePreview(picture, std::move(bytes), ++state.previewSerial);
}

// The arguments are taken by value because the coroutine outlives the call that started it.
QCoro::Task<> AccountProfileController::decodePreview(Picture picture, QByteArray bytes, quint64 serial)
{
    QPointer<AccountProfileController> self(this);
    QFuture<QImage> decoding = QtConcurrent::run(decodeUpright, bytes, previewMaxSide);
    const QImage preview = co_await decoding;
    if (!self)
        co_return;
    PictureState &state = stateOf(picture);
    // A newer pick or a reload replaced these bytes meanwhile.
    if (state.previewSerial != serial)
        co_return;
    // A picture that cannot be decoded gives a null preview, but its bytes stay picked and take
    // part in the save.
    state.preview = preview;
    Q_EMIT picturesChanged();
}

void AccountProfileController::chooseCountry()
{
    if (!editing() || !_kit)
        return;
    SheetRequest *request = _kit->showReelmondeCountryPicker(_countryCode ? QStringList {*_countryCode} : QStringList(),
                                                             S::current()->textfieldUserCountryLabel());
    // With the controller as context object, the connection ends when the controller is destroyed,
    // so the lambda cannot run on a dead page.
    connect(request, &KitRequest::finished, this, [this](const QVariant &value) {
        // An answer that is not a map reads as an empty code and leaves the chosen country
        // unchanged.
        const QString code = value.toMap().value(u"code"_s).toString();
        if (code.isEmpty())
            return;
        _countryCode = code;
        updateCountryName();
        Q_EMIT fieldsChanged();
    });
}

void AccountProfileController::setBirthdateFromPicker(QDate day)
{
    if (!editing() || !day.isValid())
        return;
    // Kept as year-first text whatever the member's own format is: birthdateText() converts it for
    // display, while runSave() sends it in this form.
    _birthdate = day.toString(u"yyyy-MM-dd"_s);
    Q_EMIT fieldsChanged();
}

void AccountProfileController::clearBirthdate()
{
    if (!editing())
        return;
    _birthdate.clear();
    Q_EMIT fieldsChanged();
}

void AccountProfileController::save()
{
    // A picture still being read would otherwise be left out of the save without a word.
    if (editing() && !_picking)
        saveUser(true);
}

// Uses no member after the wait, so it can finish even when the page is gone; the caller must then
// test its own pointer. An invalid answer converts to false and counts as a refusal.
QCoro::Task<bool> AccountProfileController::confirmCost(QString title, QString text)
{
    QPointer<UiKit> kit(_kit);
    if (!kit)
        co_return false;
    QPointer<DialogRequest> question = kit->showConfirmDialogGlobal(text, title, S::current()->buttonConfirm());
    const QVariant answer = co_await question->result();
    co_return answer.toBool();
}

// Checks the email, asks about costs, runs runSave() and applies the answer, in that order, so
// nothing is sent before the questions are settled. Refusing a question returns false with the
// edits still in place. The result is true only when the final update succeeded.
QCoro::Task<bool> AccountProfileController::saveUser(bool useBlockingLoader)
{
    QPointer<AccountProfileController> self(this);
    const S *s = S::current();
    if (_email.isEmpty())
        setEmailError(s->textfieldMailEmpty());
    else if (!isValidEmail(_email))
        setEmailError(s->textfieldMailError());
    else
        setEmailError({});
    if (!_emailError.isEmpty()) {
        showSnackBar(s->messageGeneralError(), -1);
        Q_EMIT requestFinished();
        co_return false;
    }
    // Each task is a named local before it is awaited: GCC 12 mishandles temporaries inside a co_await operand.
    if (coverPicked() && !_coverCostConfirmed) {
        // sendCover() sets _coverCostConfirmed after a successful upload, so agreeing here does
        // not count for later covers until one has been stored.
        QCoro::Task<bool> question = confirmCost(s->profileCoverChange(), s->profileCoverCostConfirm());
        const bool confirmed = co_await std::move(question);
        if (!self || !confirmed)
            co_return false;
    }
    // Only an avatar that takes the place of a stored one leads to a question; a first avatar does
    // not. The local carries this decision past the waits, to the point where the confirmation is
    // remembered.
    const bool avatarReplacement = avatarPicked() && !_avatarUrl.trimmed().isEmpty();
    if (avatarReplacement && !_avatarCostConfirmed) {
        // The catalogue may have been reloaded while the first question was open.
        const S *texts = S::current();
        QCoro::Task<bool> question = confirmCost(texts->profileAvatarChange(), texts->profileAvatarCostConfirm());
        const bool confirmed = co_await std::move(question);
        if (!self || !confirmed)
            co_return false;
    }
    QVariantMap result;
    QPointer<UiKit> kit(_kit);
    if (useBlockingLoader && kit) {
        // QCoro tasks start when called, so runSave() is already under way, up to its first
        // suspension, when the loader wrapper receives it.
        QCoro::Task<QVariantMap> work = runSave();
        result = co_await kit->runWithReelmondeBlockingLoader(std::move(work));
    } else {
        QCoro::Task<QVariantMap> work = runSave();
        result = co_await std::move(work);
    }
    if (!self)
        co_return false;
    const S *texts = S::current();
    if (ApiResultView(result).ok()) {
        // The new member has to reach AppState before loadFields() copies it back, otherwise the
        // page would return to the old values.
        adoptMemberFrom(result);
        if (avatarReplacement)
            _avatarCostConfirmed = true;
        showSnackBar(texts->messageUpdateSuccess(), 1);
        setEditing(false);
        loadFields();
        Q_EMIT requestFinished();
        co_return true;
    }
    // Editing stays on and the fields keep their text, so the member can try again. A cover that
    // was already stored is not sent a second time, because sendCover() has cleared its pick.
    showSnackBar(failureMessage(result), -1);
    Q_EMIT requestFinished();
    co_return false;
}

// The text sent by the site comes first, then the specific message for missing tickets, and last
// the general message for the code.
QString AccountProfileController::failureMessage(const QVariantMap &result)
{
    const ApiResultView view(result);
    if (!view.errorText().trimmed().isEmpty())
        return view.errorText().trimmed();
    const QString code = view.code();
    if (code == u"profile_cover_not_enough_tickets"_s)
        return S::current()->errorProfileCoverNotEnoughTickets();
    return getAuthErrorMessage(code);
}

void AccountProfileController::adoptMemberFrom(const QVariantMap &result)
{
    const QVariant user = result.value(u"user"_s);
    // The type test runs first, so adoptMemberRecord() is called only with a real map; when it
    // returns false, the fallback below applies too.
    if (isMap(user) && AppSession::adoptMemberRecord(user.toMap()))
        return;
    // Without a readable member the current one stays, and is cached as it is.
    AppSession::updateMember(AppState::instance().currentUser());
}

// Returns nullopt when the cover has not changed, or when the page vanished before anything was
// sent. Otherwise it returns the answer, whether success or failure, and runSave() decides whether
// to go on.
QCoro::Task<std::optional<QVariantMap>> AccountProfileController::sendCover()
{
    QPointer<AccountProfileController> self(this);
    UpdateUserCoverArgs args;
    if (coverPicked()) {
        QCoro::Task<PreparedUpload> preparing = prepareProfileUploadBytes(*_cover.bytes, coverMaxSide);
        const PreparedUpload prepared = co_await std::move(preparing);
        if (!self)
            co_return std::nullopt;
        args.coverBytes = prepared.bytes;
        // Re-encoded bytes get a PNG name to match their new format; untouched bytes keep the name
        // of the picked file.
        args.coverFilename = prepared.reencoded ? u"cover.png"_s : _cover.fileName;
    } else if (_coverRemoved) {
        args.deleteCover = true;
    } else {
        co_return std::nullopt;
    }
    // Noted now because args is moved into the request on the next line and must not be read after
    // that.
    const bool upload = !args.deleteCover;
    QCoro::Task<QVariantMap> sending = ReelmondeApi::updateUserCover(std::move(args));
    QVariantMap result = co_await std::move(sending);
    // On failure the pick or the removal mark stays, so the next save sends it again.
    if (!self || !ApiResultView(result).ok())
        co_return result;
    adoptMemberFrom(result);
    if (upload)
        _coverCostConfirmed = true;
    // The site stores this cover now: the box shows the stored one, so a later save cannot charge it again.
    _coverUrl = AppState::instance().currentUser().coverUrl;
    _cover.bytes.reset();
    _cover.preview = QImage();
    ++_cover.previewSerial;
    _coverRemoved = false;
    Q_EMIT picturesChanged();
    co_return result;
}

QCoro::Task<QVariantMap> AccountProfileController::runSave()
{
    QPointer<AccountProfileController> self(this);
    QCoro::Task<std::optional<QVariantMap>> coverStep = sendCover();
    const std::optional<QVariantMap> cover = co_await std::move(coverStep);
    // The caller needs some result even when the page is gone; saveUser() then finds its own
    // pointer empty and shows nothing.
    if (!self)
        co_return reelmondeApiNetworkFail();
    // A failed cover ends the save before any other field is sent. No cover result at all means
    // there was nothing to do, and the save goes on.
    if (cover && !ApiResultView(*cover).ok())
        co_return *cover;
    UpdateUserArgs args;
    args.email = _email.trimmed();
    args.websiteUrl = _website.trimmed();
    // A blank display name is left unset, while a blank description, website or birth date is
    // passed as an empty string.
    args.displayName = trimmedOrNothing(_displayName);
    // An emptied description is sent empty so that the site clears it.
    args.description = _description.trimmed();
    args.country = _countryCode.value_or(QString());
    args.birthdate = _birthdate.trimmed();
    args.marketingConsent = _marketingConsent;
    args.deleteAvatar = _avatarRemoved;
    if (avatarPicked()) {
        // This copy keeps the bytes alive through the wait, even if a reload resets _avatar.bytes
        // meanwhile.
        const QByteArray picked = *_avatar.bytes;
        QCoro::Task<PreparedUpload> preparing = prepareProfileUploadBytes(picked, avatarMaxSide);
        const PreparedUpload prepared = co_await std::move(preparing);
        if (!self)
            co_return reelmondeApiNetworkFail();
        args.avatarBytes = prepared.bytes;
        args.avatarFilename = prepared.reencoded ? u"avatar.png"_s : _avatar.fileName;
    }
    QCoro::Task<QVariantMap> update = ReelmondeApi::updateUser(std::move(args));
    QVariantMap result = co_await std::move(update);
    co_return result;
}

// True means only that the request was started; its outcome arrives later as a message and
// requestFinished(). A false result has already shown its reason.
bool AccountProfileController::changePassword(const QString &current, const QString &newPassword,
                                              const QString &confirmation)
{
    const S *s = S::current();
    if (current.isEmpty() || newPassword.isEmpty() || confirmation.isEmpty()) {
        showSnackBar(s->errorAuthMissingFields(), -1);
        return false;
    }
    // The length counts UTF-16 units: five plain letters are refused and six are accepted.
    if (newPassword.size() < 6) {
        showSnackBar(s->errorAuthInvalidPassword(), -1);
        return false;
    }
    if (newPassword != confirmation) {
        showSnackBar(s->passwordMismatch(), -1);
        return false;
    }
    sendPasswordChange(current, newPassword);
    return true;
}

QCoro::Task<> AccountProfileController::sendPasswordChange(QString current, QString newPassword)
{
    QPointer<AccountProfileController> self(this);
    QCoro::Task<QVariantMap> request = ReelmondeApi::changePassword(current, newPassword);
    std::optional<QVariantMap> result;
    try {
        result = co_await underLoader(std::move(request));
    } catch (const std::exception &error) {
        qCInfo(lcAccount) << "The password change failed without an answer:" << error.what();
        // The exception becomes an ordinary failed result, so the code below reports it like any
        // refusal.
        result = reelmondeApiNetworkFail();
    }
    // An empty result means the guard has already shown the network message and emitted
    // requestFinished(); going on would report the same request twice.
    if (!self || !result)
        co_return;
    if (ApiResultView(*result).ok())
        showSnackBar(S::current()->passwordChanged(), 1);
    else
        showSnackBar(failureMessage(*result), -1);
    Q_EMIT requestFinished();
}

bool AccountProfileController::deleteAccount(const QString &password)
{
    if (password.isEmpty()) {
        showSnackBar(S::current()->fieldRequired(), -1);
        return false;
    }
    sendDeletion(password);
    return true;
}

// Unlike a password change, this runs to its end without the page: messages go through the kit
// pointer, and only requestFinished() needs the controller.
QCoro::Task<> AccountProfileController::sendDeletion(QString password)
{
    QPointer<AccountProfileController> self(this);
    // Taken before the request: the sign-out and the navigation do not depend on the page still being there.
    QPointer<AppRouter> router(_router);
    QPointer<AppSession> session(_session);
    QPointer<UiKit> kit(_kit);
    QCoro::Task<QVariantMap> request = ReelmondeApi::deleteAccount(password);
    std::optional<QVariantMap> result;
    try {
        result = co_await underLoader(std::move(request));
    } catch (const std::exception &error) {
        qCInfo(lcAccount) << "The deletion failed without an answer:" << error.what();
        if (kit)
            kit->showCustomSnackBar(S::current()->errorApiNetwork(), -1);
        if (self)
            Q_EMIT self->requestFinished();
        co_return;
    }
    // The guard timed out and has informed the member, so this late answer leads to neither
    // sign-out nor navigation.
    if (!result)
        co_return;
    if (!ApiResultView(*result).ok()) {
        if (kit)
            kit->showCustomSnackBar(failureMessage(*result), -1);
        if (self)
            Q_EMIT self->requestFinished();
        co_return;
    }
    if (kit)
        kit->showCustomSnackBar(S::current()->messageDeleteAccountSuccess(), 1);
    // Signing out comes before the login route is opened. If it throws, the error is logged and
    // the navigation still takes place, because the account is gone in either case.
    if (session) {
        try {
            QCoro::Task<> signingOut = session->signOut();
            co_await std::move(signingOut);
        } catch (const std::exception &error) {
            qCWarning(lcAccount) << "The sign-out after the deletion failed:" << error.what();
        }
    }
    if (router)
        router->go(AppRoutes::login);
}

// Runs a request behind the blocking loader with a time limit. An empty result means the guard
// ended the turn first; exceptions reach the caller only while the request is still current.
QCoro::Task<std::optional<QVariantMap>> AccountProfileController::underLoader(QCoro::Task<QVariantMap> request)
{
    QPointer<AccountProfileController> self(this);
    QPointer<UiKit> kit(_kit);
    const quint64 serial = ++_requestSerial;
    // Without a kit the id is -1, the same value _pendingLoader holds when no request is waiting.
    const int loader = kit ? kit->showReelmondeBlockingLoader() : -1;
    _pendingLoader = loader;
    _requestGuard.start();
    // Ends this request's turn unless the guard already did; true when it was still this request's.
    const auto finish = [&self, &kit, serial, loader] {
        // With the page gone there is no serial left to compare, so the request counts as current:
        // its loader is hidden and sendDeletion() still receives the answer.
        const bool current = !self || self->_requestSerial == serial;
        if (current && kit)
            kit->hideReelmondeBlockingLoader(loader);
        if (self && current) {
            self->_requestGuard.stop();
            self->_pendingLoader = -1;
        }
        return current;
    };
    QVariantMap result;
    try {
        result = co_await std::move(request);
    } catch (...) {
        // The loader has to be taken down on this path too. After a timeout the exception is
        // swallowed, since the member has already been told.
        if (finish())
            throw;
        co_return std::nullopt;
    }
    if (!finish())
        co_return std::nullopt;
    co_return result;
}
