#pragma once

#include "core/auth/session.h"

#include <QString>
#include <QCoroTask>

#include <optional>

// The requests and remembered-login steps of signing in and out. The session controller
// keeps the busy flags and decides what a result still changes.

// The key to show when the typed account (trimmed) or the password is empty; none otherwise.
std::optional<QString> passwordSignInInputErrorKey(const QString& accountText, const QString& password);

struct PasswordSignInOutcome {
    std::optional<Session> session; // set when the server accepted the sign-in
    QString message;                // otherwise the text to show, already translated
};

// Sends the password sign-in (nothing when the input is incomplete) and keeps or forgets the remembered login: it is
// kept only when `remember` is set and the server sent a token. Never throws.
QCoro::Task<PasswordSignInOutcome> signInWithPassword(QString accountText, QString password, bool remember);

struct RestoreOutcome {
    std::optional<Session> session; // set when the token signed the user in
    QString failureKey;             // otherwise the key to show
};

// Signs in with a remembered token and stores a renewed one; on any failure the remembered
// login is forgotten. Never throws.
QCoro::Task<RestoreOutcome> restoreRememberedLogin(QString token);

// The server side of sign-out: reads the remembered token and forgets the remembered login
// before the sign-out request goes with that token and the cookie, so a window closed while
// the server is slow leaves nothing to sign in with. Never throws; at most about 5 s.
QCoro::Task<void> endRememberedSession(QString cookie);
