#include "core/auth/session_controller.h"

#include "core/admin/employee_role_label.h"
#include "core/auth/login_persist_store.h"
#include "core/auth/production_overdue_gate.h"
#include "core/auth/sign_in_flow.h"
#include "core/base/fire_and_forget.h"
#include "core/exception/order_ng_ledger.h"
#include "core/l10n/app_text.h"

#include <utility>

// The remembered-login store never throws: a store that cannot be read counts as empty, so
// it cannot keep anybody from the sign-in form.

SessionController::SessionController(QStringList homeTextKeys, QObject* parent)
    : QObject(parent)
    , _homeTextKeys(std::move(homeTextKeys))
{
    QPointer<SessionController> self(this);
    overdueMonitorEnsureHook = [self](const QString& event) {
        if (self) {
            self->ensureOverdueMonitor(event);
        }
    };
}

SessionController::~SessionController()
{
    overdueMonitorEnsureHook = nullptr;
    if (_overdueMonitor) {
        _overdueMonitor->stopKeepingSnooze();
    }
    ProductionOverdueMonitor::clearGate();
}

void SessionController::setShowPasswordLogin(bool show)
{
    _showPasswordLogin = show;
    emit changed();
}

QCoro::Task<void> SessionController::login(QString accountText, QString password)
{
    if (_loggingIn || _restoringSession || isSignedIn()) {
        co_return;
    }
    const QString account = accountText.trimmed();
    if (const std::optional<QString> inputError = passwordSignInInputErrorKey(account, password)) {
        _message = appText(*inputError);
        emit changed();
        co_return;
    }
    _loggingIn = true;
    _message.clear();
    emit changed();

    QPointer<SessionController> self(this);
    const int signOuts = _signOuts;
    // Stores or forgets the remembered login as the box and the reply say.
    const PasswordSignInOutcome outcome = co_await signInWithPassword(account, password, _rememberLogin);
    if (!self) {
        co_return;
    }
    if (_overtaken(signOuts)) {
        co_await _dropOvertakenSignIn();
        co_return;
    }
    if (outcome.session) {
        // Ends _loggingIn together with the sign-in.
        co_await _applyLoginSuccess(*outcome.session, signOuts);
        co_return;
    }
    _message = outcome.message;
    _loggingIn = false;
    emit changed();
}

QCoro::Task<void> SessionController::tryRestorePersistedLogin()
{
    // One restore at a time, never over a user who is signed in or signing in.
    if (_restoreRunning || _restoringSession || isSignedIn() || _loggingIn || _scanningQr) {
        co_return;
    }
    _restoreRunning = true;
    QPointer<SessionController> self(this);
    const int signOuts = _signOuts;

    const std::optional<QString> token = co_await LoginPersistStore::readToken();
    if (!self) {
        co_return;
    }
    if (_overtaken(signOuts)) {
        _restoreRunning = false;
        co_return;
    }
    if (!token) {
        const std::optional<QString> account = co_await LoginPersistStore::readAccount();
        if (!self) {
            co_return;
        }
        _restoreRunning = false;
        if (account && !_overtaken(signOuts)) {
            emit rememberedAccountFound(*account);
        }
        co_return;
    }

    _restoringSession = true;
    _message = appText("session_restoring");
    emit changed();

    // Stores a renewed token; forgets the remembered login when the restore fails.
    const RestoreOutcome outcome = co_await restoreRememberedLogin(*token);
    if (!self) {
        co_return;
    }
    // From here _restoringSession holds off another restore until the outcome is applied.
    _restoreRunning = false;
    if (_overtaken(signOuts)) {
        co_await _dropOvertakenSignIn();
        co_return;
    }
    if (outcome.session) {
        co_await _applyLoginSuccess(*outcome.session, signOuts);
        co_return;
    }
    _restoringSession = false;
    _session.reset();
    _message = appText(outcome.failureKey);
    _showPasswordLogin = true;
    _rememberLogin = false;
    emit changed();
}

QCoro::Task<void> SessionController::scanQrLogin(QrSignInPage openPage)
{
    if (_loggingIn || _restoreRunning || _restoringSession || _scanningQr || isSignedIn()) {
        co_return;
    }
    _scanningQr = true;
    QPointer<SessionController> self(this);
    const int signOuts = _signOuts;
    const std::optional<QrLoginResult> result = co_await openPage();
    if (!self) {
        co_return;
    }
    if (!result || _overtaken(signOuts)) {
        _scanningQr = false;
        co_return;
    }
    // _scanningQr stays set until the sign-in is applied: the QR button shows again meanwhile.

    // A QR sign-in never keeps a remembered login.
    co_await LoginPersistStore::clear();
    if (!self) {
        co_return;
    }
    _rememberLogin = false;
    co_await _applyLoginSuccess(Session::fromSignIn(result->user, result->sessionCookie), signOuts);
}

QCoro::Task<void> SessionController::_applyLoginSuccess(Session session, int signOutsAtStart)
{
    QPointer<SessionController> self(this);
    const bool textsLoaded = co_await AppText::load(session.language, _homeTextKeys);
    if (!self) {
        co_return;
    }
    // No module's screen reads an order before the station's record of NG writes of unknown
    // outcome is back from the store (the client started that read as it started).
    co_await OrderNgLedger::instance().restored();
    if (!self) {
        co_return;
    }
    if (_overtaken(signOutsAtStart)) {
        _endSignIn();
        emit changed();
        co_return;
    }
    _message = formatLoginSuccessMessage(session.name, session.role, !session.cookie.isEmpty());
    _enterSession(std::move(session), textsLoaded);
    ensureOverdueMonitor(QStringLiteral("login_success"));
}

void SessionController::_enterSession(Session session, bool homeTextsLoaded)
{
    _session = std::move(session);
    _showPasswordLogin = false;
    // The sign-in is over, whichever way it came.
    _endSignIn();
    emit signedIn(homeTextsLoaded);
    emit changed();
}

void SessionController::_endSignIn()
{
    _loggingIn = false;
    _restoringSession = false;
    _scanningQr = false;
}

QCoro::Task<void> SessionController::_dropOvertakenSignIn()
{
    QPointer<SessionController> self(this);
    co_await LoginPersistStore::clear();
    if (!self) {
        co_return;
    }
    _endSignIn();
    emit changed();
}

QCoro::Task<void> SessionController::logout()
{
    ++_signOuts;
    QPointer<SessionController> self(this);
    const QString cookie = _session ? _session->cookie : QString();
    if (QPointer<ProductionOverdueMonitor> monitor = std::exchange(_overdueMonitor, nullptr)) {
        co_await monitor->stopAndClearUserSnooze();
        if (monitor) {
            monitor->deleteLater();
        }
    }
    ProductionOverdueMonitor::clearGate();

    // The remembered login goes first, then the sign-out request (at most about 5 s, failures
    // ignored): closing the window meanwhile leaves nothing to sign in with.
    co_await endRememberedSession(cookie);
    AppText::clear();
    if (!self) {
        co_return;
    }
    _session.reset();
    _message.clear();
    _showPasswordLogin = false;
    _rememberLogin = false;
    _restoringSession = false;
    emit signedOut();
    emit changed();
}

void SessionController::ensureOverdueMonitor(const QString& event)
{
    const ProductionOverdueGate gate = productionOverdueGate(_session, event);
    ProductionOverdueMonitor::updateGate(gate);

    if (!gate.notStartedReason.isEmpty()) {
        if (_overdueMonitor) {
            _overdueMonitor->stopKeepingSnooze();
            _overdueMonitor->deleteLater();
            _overdueMonitor = nullptr;
        }
        return;
    }
    if (_overdueMonitor && _overdueMonitor == ProductionOverdueMonitor::current()) {
        fireAndForget(_overdueMonitor->_tick(event));
        return;
    }
    if (_overdueMonitor) {
        _overdueMonitor->stopKeepingSnooze();
        _overdueMonitor->deleteLater();
    }
    QPointer<SessionController> self(this);
    _overdueMonitor = new ProductionOverdueMonitor(
        _session->language,
        [self](std::optional<ProductionOverdueRun> run) {
            if (self) {
                emit self->overdueProductionRequested(std::move(run));
            }
        },
        _session->cookie, productionOverdueUserKey(*_session), this);
    _overdueMonitor->start();
}
