/*
 * Runs the requests of signing in and out and keeps the remembered login in step with their
 * results. Exceptions from the two sign-in requests end here as a text or a failure key, so the
 * session controller only has to look at whether outcome.session is set. On success the store is
 * brought up to date first and the session is built last.
 */
#include "core/auth/sign_in_flow.h"

#include "core/auth/login_persist_store.h"
#include "core/auth/sign_in_requests.h"
#include "core/l10n/app_text.h"
#include "core/net/transport_failure_keys.h"

std::optional<QString> passwordSignInInputErrorKey(const QString& accountText, const QString& password)
{
    if (accountText.trimmed().isEmpty() || password.isEmpty()) {
        return QStringLiteral("enter_account_password");
    }
    return std::nullopt;
}

QCoro::Task<PasswordSignInOutcome> signInWithPassword(QString accountText, QString password, bool remember)
{
    const QString account = accountText.trimmed();
    PasswordSignInOutcome outcome;
    if (const auto inputError = passwordSignInInputErrorKey(account, password)) {
        outcome.message = appText(*inputError);
        co_return outcome;
    }
    std::optional<PasswordLoginReply> reply;
    try {
        reply = co_await postPasswordLogin(account, password, remember);
    } catch (...) {
        outcome.message = appText(TransportFailureKey::loginConnectionFailed);
        co_return outcome;
    }
    // A refusal, like a failed connection above, returns before the store is touched, so an
    // earlier remembered login stays.
    if (!reply->accepted) {
        outcome.message = reply->refusalText;
        co_return outcome;
    }
    if (remember && !reply->persistToken.isEmpty()) {
        co_await LoginPersistStore::save(account, reply->persistToken);
    } else {
        // An accepted sign-in without the box also drops what an earlier one had stored.
        co_await LoginPersistStore::clear();
    }
    outcome.session = Session::fromSignIn(reply->user, reply->setCookie);
    co_return outcome;
}

QCoro::Task<RestoreOutcome> restoreRememberedLogin(QString token)
{
    RestoreOutcome outcome;
    std::optional<SessionRestoreResult> restored;
    try {
        restored = co_await restorePersistedLogin(token);
    } catch (const SessionClientException& refused) {
        outcome.failureKey = refused.messageKey;
    } catch (...) {
        outcome.failureKey = QStringLiteral("session_expired_login");
    }
    // The clear waits until here because co_await is not allowed in the handlers above; a lost
    // connection forgets the login just as a refusal does.
    if (!restored) {
        co_await LoginPersistStore::clear();
        co_return outcome;
    }
    if (restored->persistToken) {
        std::optional<QString> account = co_await LoginPersistStore::readAccount();
        // With no stored account the user's code takes its place; if that is empty too, save()
        // writes the token alone.
        if (!account) {
            account = jsonTextOpt(restored->user, "code").value_or(QString());
        }
        co_await LoginPersistStore::save(*account, *restored->persistToken);
    }
    outcome.session = Session::fromSignIn(restored->user, restored->sessionCookie);
    co_return outcome;
}

QCoro::Task<void> endRememberedSession(QString cookie)
{
    // Read before the clear, since afterwards there would be no token left to send to the server.
    const std::optional<QString> token = co_await LoginPersistStore::readToken();
    co_await LoginPersistStore::clear();
    co_await logoutPersistedSession(token, cookie);
}
