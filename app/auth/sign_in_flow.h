#pragma once

#include "auth/sign_in_result.h"

#include <QString>
#include <QCoroTask>

#include <optional>

// The home screen's sign-in and sign-out steps that do not touch its widgets. The screen
// keeps its own busy flags and checks that it is still shown after each wait.

// The key to show when the typed account (trimmed) or the password is empty; none otherwise.
std::optional<QString> passwordSignInInputErrorKey(const QString& accountText, const QString& password);

struct PasswordSignInOutcome {
    std::optional<SignInResult> signIn;  // set when the server accepted the sign-in
    QString message;                     // otherwise the text to show, already translated
};

// Sends the password sign-in (nothing when the input is incomplete) and keeps or forgets the remembered login: it is kept only
// when `remember` is set and the server sent a token. Never throws.
QCoro::Task<PasswordSignInOutcome> signInWithPassword(QString accountText, QString password, bool remember);

struct RestoreOutcome {
    std::optional<SignInResult> signIn;  // set when the token signed the user in
    QString failureKey;                  // otherwise the key to show
};

// Signs in with a remembered token and stores a renewed one; on any failure the remembered
// login is forgotten. Never throws.
QCoro::Task<RestoreOutcome> restoreRememberedLogin(QString token);

// The server side of sign-out: the sign-out request with the remembered token and the
// cookie, then the remembered login is forgotten. Never throws; at most about 5 s.
QCoro::Task<void> endRememberedSession(QString cookie);
