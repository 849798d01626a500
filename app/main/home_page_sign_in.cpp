#include "main/home_page.h"

#include "admin/employee_role_label.h"
#include "auth/login_persist_store.h"
#include "auth/sign_in_flow.h"
#include "auth/sign_in_requests.h"
#include "auth/sign_in_result.h"
#include "l10n/app_text.h"
#include "main/home_language_keys.h"
#include "navigation/app_navigation.h"
#include "pages/qr_login_scanner_page.h"

#include <QLineEdit>

// Sign-in by password, remembered login, QR sign-in and sign-out of the home screen. The
// remembered-login store never throws: a store that cannot be read counts as empty, so it
// cannot keep anybody from the sign-in form nor make the server look unreachable.

QCoro::Task<void> HomePage::_login()
{
    if (_loggingIn || _restoringSession || _isSignedIn()) {
        co_return;
    }
    const QString account = _accountField->text().trimmed();
    const QString password = _passwordField->text();
    if (const std::optional<QString> inputError = passwordSignInInputErrorKey(account, password)) {
        _message = AppText::get(*inputError);
        _render();
        co_return;
    }
    _loggingIn = true;
    _message.clear();
    _render();

    QPointer<HomePage> self(this);
    // Stores or forgets the remembered login as the box and the reply say.
    const PasswordSignInOutcome outcome = co_await signInWithPassword(account, password, _rememberLogin);
    if (!self) {
        co_return;
    }
    if (outcome.signIn) {
        // Ends _loggingIn together with the sign-in.
        co_await _applyLoginSuccess(*outcome.signIn);
        co_return;
    }
    _message = outcome.message;
    _loggingIn = false;
    _render();
}

QCoro::Task<void> HomePage::_applyLoginSuccess(SignInResult signIn)
{
    _cookie = sessionCookieAfterSignIn(_cookie, signIn.cookieText);

    QPointer<HomePage> self(this);
    const bool textsLoaded = co_await AppText::load(signIn.language, kHomeLanguageKeys);
    if (!self) {
        co_return;
    }
    if (textsLoaded && _nasOk) {
        _nasStatusText = AppText::get(QStringLiteral("nas_connected"));
    }
    _message = formatLoginSuccessMessage(signIn.name, signIn.role, !_cookie.isEmpty());
    _applySignedInUser({signIn.name, signIn.employeeCode, signIn.role, signIn.permissions, signIn.language});
    _ensureOverdueMonitor(QStringLiteral("login_success"));
}

QCoro::Task<void> HomePage::_tryRestorePersistedLogin()
{
    // One restore at a time, never over a user who is signed in or signing in.
    if (!_nasOk || _restoreRunning || _restoringSession || _isSignedIn() || _loggingIn || _scanningQr) {
        co_return;
    }
    _restoreRunning = true;
    QPointer<HomePage> self(this);

    const std::optional<QString> token = co_await LoginPersistStore::readToken();
    if (!self) {
        co_return;
    }
    if (!token) {
        const std::optional<QString> account = co_await LoginPersistStore::readAccount();
        if (!self) {
            co_return;
        }
        if (account) {
            _accountField->setText(*account);
        }
        _restoreRunning = false;
        co_return;
    }

    _restoringSession = true;
    _message = AppText::get(QStringLiteral("session_restoring"));
    _render();

    // Stores a renewed token; forgets the remembered login when the restore fails.
    const RestoreOutcome outcome = co_await restoreRememberedLogin(*token);
    if (!self) {
        co_return;
    }
    // From here _restoringSession holds off another restore until the outcome is applied.
    _restoreRunning = false;
    if (outcome.signIn) {
        co_await _applyLoginSuccess(*outcome.signIn);
        co_return;
    }
    _restoringSession = false;
    _userName.reset();
    _employeeCode.reset();
    _cookie.clear();
    _message = AppText::get(outcome.failureKey);
    _showPasswordLogin = true;
    _rememberLogin = false;
    _render();
}

QCoro::Task<void> HomePage::_scanQrLogin()
{
    if (_loggingIn || _restoreRunning || _restoringSession || _scanningQr || _isSignedIn()) {
        co_return;
    }
    _scanningQr = true;
    QPointer<HomePage> self(this);
    const QVariant popped = co_await appPageRoute(this, new QrLoginScannerPage);
    if (!self) {
        co_return;
    }
    if (!popped.canConvert<QrLoginResult>()) {
        _scanningQr = false;
        co_return;
    }
    // _scanningQr stays set until the sign-in is applied: the QR button shows again meanwhile.
    const QrLoginResult result = popped.value<QrLoginResult>();

    // A QR sign-in never keeps a remembered login.
    co_await LoginPersistStore::clear();
    if (!self) {
        co_return;
    }
    _rememberLogin = false;
    co_await _applyLoginSuccess(SignInResult::fromUser(result.user, result.sessionCookie));
}

QCoro::Task<void> HomePage::_logout()
{
    QPointer<HomePage> self(this);
    const QString cookie = _cookie;
    if (QPointer<ProductionOverdueMonitor> monitor = std::exchange(_overdueMonitor, nullptr)) {
        co_await monitor->stopAndClearUserSnooze();
        if (monitor) {
            monitor->deleteLater();
        }
    }
    ProductionOverdueMonitor::clearGate();

    // The sign-out request (at most about 5 s, failures ignored), then the remembered login goes.
    co_await endRememberedSession(cookie);
    AppText::clear();
    if (!self) {
        co_return;
    }

    _userName.reset();
    _employeeCode.reset();
    _role.reset();
    _permissions.clear();
    _lang = QStringLiteral("zh-TW");
    _message.clear();
    _cookie.clear();
    _showPasswordLogin = false;
    _rememberLogin = false;
    _restoringSession = false;
    _accountField->clear();
    _passwordField->clear();
    // The module screens were built with the old session values.
    if (_moduleSections) {
        _moduleSections->deleteLater();
        _moduleSections = nullptr;
    }
    _render();

    co_await _loadHomeLanguage();
    if (!self) {
        co_return;
    }
    if (_nasOk) {
        _setNasStatus(QStringLiteral("nas_connected"), kStatusGreen, true);
    }
}
