#pragma once

#include "auth/sign_in_requests.h"
#include "production/production_overdue_monitor.h"

#include <QColor>
#include <QString>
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
class SessionController;

// The system home, first route of the application: checks the server, offers the sign-in
// controls, and for a signed-in user shows the modules and the sign-out button. Its session
// controller holds the one live session, which the modules' first screens are built with.
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);

    static inline const QColor kStatusOrange = QColor(0xFF, 0x98, 0x00);
    static inline const QColor kStatusGreen = QColor(0x4C, 0xAF, 0x50);
    static inline const QColor kStatusRed = QColor(0xF4, 0x43, 0x36);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tests put a session in place directly and read what is never shown.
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

    void _onSignedIn(bool homeTextsLoaded);
    void _onSignedOut();
    // The QR sign-in page's result: none when the user went back.
    QCoro::Task<std::optional<QrLoginResult>> _openQrLoginPage();
    QCoro::Task<void> _logout();
    void _openProductionFromOverdue(std::optional<ProductionOverdueRun> run);
    // The shortcuts and module sections of the signed-in user.
    QWidget* _buildModuleSections();

    // State.
    SessionController* _sessionController = nullptr;
    QString _nasStatusText;
    QColor _nasStatusColor = kStatusOrange;
    bool _nasOk = false;
    bool _obscurePassword = true;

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
