#pragma once

#include "core/auth/sign_in_requests.h"
#include "core/production/production_overdue_monitor.h"
#include "ui/toolkit/theme.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <optional>

class CompanyHeroBanner;
class ElidedButton;
class PlainTextLabel;
class ProgressCircle;
class QAction;
class QCheckBox;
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

    // The texts of the home screen, its sign-in controls, the role labels of the sign-in
    // message and the scan controls of the QR sign-in page, in the order they are asked for.
    static const QStringList& textKeys();
    // The message and status lines above the sign-in controls grow to at most this many lines,
    // so a long server text never pushes the controls further down.
    static constexpr int kMessageLines = 4;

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
    QCoro::Task<void> _loadTexts();
    QCoro::Task<void> _checkNas();
    void _setNasStatus(const QString& key, const QColor& color, bool ok);

    void _onSignedIn();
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
    QColor _nasStatusColor = ThemeColor::warning;
    bool _nasOk = false;
    bool _obscurePassword = true;

    // Controls.
    QScrollArea* _scroll = nullptr;
    QWidget* _column = nullptr;
    CompanyHeroBanner* _banner = nullptr;
    PlainTextLabel* _messageLabel = nullptr;
    PlainTextLabel* _statusLabel = nullptr;
    QPushButton* _retryButton = nullptr;
    QWidget* _signedOutArea = nullptr;
    PlainTextLabel* _appTitleLabel = nullptr;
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
    PlainTextLabel* _restoringLabel = nullptr;
    QWidget* _signedInArea = nullptr;
    PlainTextLabel* _systemTitleLabel = nullptr;
    QVBoxLayout* _moduleSectionsSlot = nullptr;
    QWidget* _moduleSections = nullptr;
    ElidedButton* _logoutButton = nullptr;
};
