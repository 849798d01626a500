#pragma once

#include "production/production_overdue_monitor.h"

struct SignInResult;

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <optional>

class CompanyHeroBanner;
class ElidedButton;
class ProgressCircle;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class HomePageProbe;

// The signed-in user's values as a sign-in sets them, in one step.
struct HomeSignedInUser {
    QString name;  // may be empty: the user still counts as signed in
    QString employeeCode;
    QString role;
    QStringList permissions;
    QString lang;
};

// The system home, first route of the application: checks the server, offers the sign-in
// controls, and for a signed-in user shows the modules and the sign-out button. It is the one
// holder of the session values and hands them to the modules' first screens. It also decides
// whether the overdue-reminder monitor runs.
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);
    ~HomePage() override;

    static inline const QColor kStatusOrange = QColor(0xFF, 0x98, 0x00);
    static inline const QColor kStatusGreen = QColor(0x4C, 0xAF, 0x50);
    static inline const QColor kStatusRed = QColor(0xF4, 0x43, 0x36);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tests put a session in place directly.
    friend class HomePageProbe;

    void _buildUi();
    QWidget* _buildSignedOutArea();
    QWidget* _buildSignedInArea();
    // Brings every control in line with the state; the one place the screen is redrawn from.
    void _render();
    void _applyContentWidth();

    QCoro::Task<void> _startUp();
    QCoro::Task<void> _loadHomeLanguage();
    QCoro::Task<void> _checkNas();
    void _setNasStatus(const QString& key, const QColor& color, bool ok);

    bool _isSignedIn() const { return _userName.has_value(); }
    bool _isLoggedIn() const;
    bool _hasReminderPermission() const;
    bool _sessionUsable() const;
    void _ensureOverdueMonitor(const QString& event);
    void _openProductionFromOverdue(std::optional<ProductionOverdueRun> run);

    // Takes over a signed-in user's values, leaves the sign-in controls and shows the modules.
    void _applySignedInUser(const HomeSignedInUser& user);
    // The shortcuts and module sections of the signed-in user.
    QWidget* _buildModuleSections();

    // Sign-in, remembered login, QR sign-in and sign-out (home_page_sign_in.cpp).
    QCoro::Task<void> _login();
    // Every way of signing in ends here: session values, texts in the user's language, gate.
    QCoro::Task<void> _applyLoginSuccess(SignInResult signIn);
    QCoro::Task<void> _tryRestorePersistedLogin();
    QCoro::Task<void> _scanQrLogin();
    QCoro::Task<void> _logout();

    // State.
    QString _nasStatusText;
    QColor _nasStatusColor = kStatusOrange;
    bool _nasOk = false;
    bool _loggingIn = false;
    bool _obscurePassword = true;
    bool _rememberLogin = false;
    bool _restoringSession = false;
    // A restore runs, from reading the store until the server's reply (then _restoringSession
    // holds until the outcome is applied): server checks must not start another.
    bool _restoreRunning = false;
    // The QR sign-in page is open: a second press must not push another.
    bool _scanningQr = false;
    QString _message;
    std::optional<QString> _userName;  // none: nobody is signed in
    std::optional<QString> _employeeCode;
    std::optional<QString> _role;
    QStringList _permissions;
    QString _lang = QStringLiteral("zh-TW");
    QString _cookie;  // name=value, sent as the Cookie header; never shown
    bool _showPasswordLogin = false;
    QPointer<ProductionOverdueMonitor> _overdueMonitor;

    // Controls.
    QScrollArea* _scroll = nullptr;
    QWidget* _column = nullptr;
    CompanyHeroBanner* _banner = nullptr;
    QLabel* _messageLabel = nullptr;
    QLabel* _statusLabel = nullptr;
    QPushButton* _retryButton = nullptr;
    QWidget* _signedOutArea = nullptr;
    QLabel* _appTitleLabel = nullptr;
    ElidedButton* _qrLoginButton = nullptr;
    ElidedButton* _otherLoginButton = nullptr;
    QWidget* _passwordForm = nullptr;
    QLineEdit* _accountField = nullptr;
    QLineEdit* _passwordField = nullptr;
    QAction* _passwordVisibility = nullptr;
    QCheckBox* _rememberBox = nullptr;
    ElidedButton* _loginButton = nullptr;
    ProgressCircle* _loginProgress = nullptr;
    QWidget* _restoringRow = nullptr;
    QLabel* _restoringLabel = nullptr;
    QWidget* _signedInArea = nullptr;
    QLabel* _systemTitleLabel = nullptr;
    QVBoxLayout* _moduleSectionsSlot = nullptr;
    QWidget* _moduleSections = nullptr;
    ElidedButton* _logoutButton = nullptr;
};
