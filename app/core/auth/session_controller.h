#pragma once

#include "core/auth/session.h"
#include "core/auth/sign_in_requests.h"
#include "core/production/production_overdue_monitor.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <functional>
#include <optional>

// The sign-in state of the home screen: password sign-in, remembered login, QR sign-in and
// sign-out, their busy flags, the session they open and the overdue monitor that session
// runs. The screen shows what it holds and redraws on `changed`.
//
// Only one sign-in runs at a time and never over a signed-in user. A sign-out overtakes a
// sign-in that still runs: that sign-in opens no session and leaves no remembered login.
class SessionController : public QObject {
    Q_OBJECT
public:
    // Opens the QR sign-in page and waits for it: the badge's sign-in, or none when the user
    // went back.
    using QrSignInPage = std::function<QCoro::Task<std::optional<QrLoginResult>>()>;

    // `homeTextKeys`: the texts a sign-in loads in the user's language.
    explicit SessionController(QStringList homeTextKeys, QObject* parent = nullptr);
    ~SessionController() override;

    // The signed-in user; none while nobody is signed in.
    const std::optional<Session>& session() const { return _session; }
    bool isSignedIn() const { return _session.has_value(); }
    bool isLoggingIn() const { return _loggingIn; }
    bool isRestoringSession() const { return _restoringSession; }
    // The line above the server status: what went wrong, or the welcome once signed in.
    const QString& message() const { return _message; }
    bool rememberLogin() const { return _rememberLogin; }
    void setRememberLogin(bool remember) { _rememberLogin = remember; }
    bool showPasswordLogin() const { return _showPasswordLogin; }
    void setShowPasswordLogin(bool show);

    // The sign-in button: account trimmed, password as typed.
    QCoro::Task<void> login(QString accountText, QString password);
    // After the server answered with nobody signed in: signs in with a remembered token, or
    // offers the remembered account (rememberedAccountFound).
    QCoro::Task<void> tryRestorePersistedLogin();
    // The QR sign-in button.
    QCoro::Task<void> scanQrLogin(QrSignInPage openPage);
    // Stops the overdue monitor, forgets the remembered login, tells the server and leaves
    // the texts in zh-TW. A second call runs it all again.
    QCoro::Task<void> logout();

    // Starts, keeps or stops the overdue monitor as the session's gate decides at `event`.
    void ensureOverdueMonitor(const QString& event);
    ProductionOverdueMonitor* overdueMonitor() const { return _overdueMonitor; }

signals:
    void changed();
    // A session has been opened; `homeTextsLoaded`: its texts came in the user's language.
    void signedIn(bool homeTextsLoaded);
    void signedOut();
    void rememberedAccountFound(const QString& account);
    // A reminder asks for the production screen of a run (none: its home).
    void overdueProductionRequested(std::optional<ProductionOverdueRun> run);

private:
    friend class SessionControllerProbe;

    // Every way of signing in ends here: texts in the user's language, session, gate.
    QCoro::Task<void> _applyLoginSuccess(Session session, int signOutsAtStart);
    void _enterSession(Session session, bool homeTextsLoaded);
    // A sign-out came while a sign-in ran: that sign-in ends without a session, and a token
    // it stored after the sign-out cleared the store goes too.
    QCoro::Task<void> _dropOvertakenSignIn();
    bool _overtaken(int signOutsAtStart) const { return _signOuts != signOutsAtStart; }
    void _endSignIn();

    const QStringList _homeTextKeys;
    std::optional<Session> _session;
    bool _loggingIn = false;
    bool _rememberLogin = false;
    bool _restoringSession = false;
    // A restore runs, from reading the store until the server's reply (then _restoringSession
    // holds until the outcome is applied): server checks must not start another.
    bool _restoreRunning = false;
    // The QR sign-in page is open: a second press must not push another.
    bool _scanningQr = false;
    bool _showPasswordLogin = false;
    QString _message;
    // Raised by every sign-out; a sign-in that sees it change was overtaken.
    int _signOuts = 0;
    QPointer<ProductionOverdueMonitor> _overdueMonitor;
};
