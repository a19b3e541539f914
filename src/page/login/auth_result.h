#pragma once

#include <QString>
#include <QVariantMap>

/// The text a sign-in page shows for a refused request: the result's "errorMessage" when it is a text,
/// else the authentication text of its "code".
QString authFailureMessage(const QVariantMap &result);
/// A sign-in or registration answer that can be adopted: "success" true, a "token" text and a "user" map.
bool isCompleteSignIn(const QVariantMap &result);
