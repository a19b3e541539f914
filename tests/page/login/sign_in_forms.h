#pragma once

#include "login_fixture.h"
#include "page/login/forgot_password_page_controller.h"
#include "page/login/login_page_controller.h"
#include "page/login/register_page_controller.h"

#include <QByteArrayList>
#include <QStringList>

// One of the three sign-in pages as the tests drive it: where it opens, its controller, the request its
// form sends and the flag that is up while it runs. Each field is named by its stem: `login` is the input
// `loginFieldInput`, the label `loginFieldError` and the controller's `loginError`.
struct SignInForm
{
    QString location;
    const char *controller = nullptr;
    QString endpoint;
    const char *submit = nullptr;
    const char *busy = nullptr;
    QByteArrayList fields;
    // Values the page accepts, one a field.
    QStringList accepted;
    // The registration sends nothing until its terms are ticked.
    bool needsTerms = false;

    static SignInForm at(const QString &location)
    {
        using namespace Qt::StringLiterals;
        if (location == u"/register"_s)
            return {location,
                    "registerController",
                    u"/auth/register"_s,
                    "signUpButton",
                    "busy",
                    {"username", "email", "password", "confirmation"},
                    {u"newcomer"_s, u"newcomer@example.org"_s, u"secret-1"_s, u"secret-1"_s},
                    true};
        if (location == u"/forgot-password"_s)
            return {location,
                    "forgotPasswordController",
                    u"/auth/forgot-password"_s,
                    "sendCodeButton",
                    "sending",
                    {"login"},
                    {u"kinofan"_s},
                    false};
        return {location,
                "loginController",
                u"/auth/login"_s,
                "signInButton",
                "busy",
                {"login", "password"},
                {u"cinefilo"_s, u"reelmonde-sample"_s},
                false};
    }

    static QByteArray input(const QByteArray &field) { return field + "FieldInput"; }
    static QByteArray label(const QByteArray &field) { return field + "FieldError"; }
    static QByteArray error(const QByteArray &field) { return field + "Error"; }
};

// Opens the window on the form's page and returns its controller, its services recorded.
template<typename T = SignInPageController> T *openForm(LoginFixture &f, const SignInForm &form)
{
    f.open(form.location);
    return f.controller<T>(form.controller);
}

template<typename T> T *openForm(LoginFixture &f, const QString &location)
{
    return openForm<T>(f, SignInForm::at(location));
}

// Types the values into the form's fields in order.
inline void fillFields(LoginFixture &f, const SignInForm &form, const QStringList &values)
{
    QCOMPARE(values.size(), form.fields.size());
    for (qsizetype i = 0; i < form.fields.size(); ++i)
        f.enter(SignInForm::input(form.fields.at(i)).constData(), values.at(i));
}

// Types the values into the form's fields and ticks the terms where the page has them.
inline void fillForm(LoginFixture &f, const SignInForm &form, const QStringList &values)
{
    fillFields(f, form, values);
    if (form.needsTerms)
        f.click("termsBox");
}

// Fills the form with values it accepts and presses its button.
inline void sendForm(LoginFixture &f, const SignInForm &form)
{
    fillForm(f, form, form.accepted);
    f.click(form.submit);
}

// The flag that is up while the form's request runs; invalid where the controller has none.
inline QVariant busyFlag(const QObject *page, const SignInForm &form)
{
    return page->property(form.busy);
}

// The controller's error for each field, in the form's order.
inline QStringList fieldErrors(const QObject *page, const SignInForm &form)
{
    using namespace Qt::StringLiterals;
    QStringList errors;
    for (const QByteArray &field : form.fields) {
        const QVariant error = page->property(SignInForm::error(field).constData());
        errors.append(error.isValid() ? error.toString() : u"no property "_s + QString::fromLatin1(field));
    }
    return errors;
}

// The fixture with the window opened on one of the forms; `page` is that form's controller.
struct FormFixture : LoginFixture
{
    const SignInForm form;
    SignInPageController *page = nullptr;

    explicit FormFixture(const QString &location)
        : form(SignInForm::at(location))
    {
        page = openForm(*this, form);
    }

    template<typename T> T *pageAs() const { return qobject_cast<T *>(page); }
};
