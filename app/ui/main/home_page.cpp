/*
 * Shows the home screen and moves it between checking the server, signing in and being signed in.
 * Session state lives in the SessionController; the server state and the password visibility live
 * in the page. Changes to either end in _render, which writes the whole state into widgets built
 * once by _buildUi. The coroutines load the texts, check the server, try to restore a login and
 * log out, and each resumes on a page that may have been deleted meanwhile. The module cards are
 * the exception: they are rebuilt for each sign-in.
 */
#include "ui/main/home_page.h"

#include "core/auth/session_controller.h"
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/net/transport_failure_keys.h"
#include "ui/main/company_hero_banner.h"
#include "ui/main/home_content_width.h"
#include "ui/main/home_module_sections.h"
#include "ui/main/home_openers.h"
#include "ui/main/qr_login_scanner_page.h"
#include "ui/main/server_health.h"
#include "ui/navigation/app_navigation.h"
#include "ui/toolkit/app_lifecycle.h"
#include "ui/toolkit/elided_button.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/progress_circle.h"
#include "ui/toolkit/reveal_opened_part.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kControlHeight = 48;

PlainTextLabel* plainLabel(QWidget* parent, const QString& objectName, int pixelSize)
{
    PlainTextLabel* label = plainTextLabel(parent, pixelSize, QFont::Bold, QColor(), Qt::AlignHCenter);
    label->setObjectName(objectName);
    return label;
}

// `style` is the name of a dynamic property, such as "filled" or "outlined", set to true so that a
// style sheet can select on it. The text stays empty until _render sets it.
ElidedButton* homeButton(QWidget* parent, const QString& objectName, const char* style, const QIcon& icon)
{
    auto* button = new ElidedButton(QString(), parent);
    button->setObjectName(objectName);
    button->setProperty(style, true);
    button->setIcon(icon);
    button->setIconSize(QSize(22, 22));
    button->setFixedHeight(kControlHeight);
    return button;
}

QLineEdit* inputField(QWidget* parent, const QString& objectName, ToolkitIcon icon)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setMinimumHeight(kControlHeight);
    field->addAction(toolkitIcon(icon, ThemeColor::fieldIcon), QLineEdit::LeadingPosition);
    return field;
}

} // namespace

HomePage::HomePage(QWidget* parent)
    : QWidget(parent)
    , _sessionController(new SessionController(textKeys(), this))
{
    setObjectName(QStringLiteral("homePage"));
    // The widgets must exist before _render, which uses their pointers unchecked, and before the
    // connections below, one of which targets _accountField directly.
    _buildUi();
    _render();

    connect(_sessionController, &SessionController::changed, this, &HomePage::_render);
    connect(_sessionController, &SessionController::signedIn, this, &HomePage::_onSignedIn);
    connect(_sessionController, &SessionController::signedOut, this, &HomePage::_onSignedOut);
    connect(_sessionController, &SessionController::rememberedAccountFound, _accountField, &QLineEdit::setText);
    connect(_sessionController, &SessionController::overdueProductionRequested, this,
            &HomePage::_openProductionFromOverdue);
    // Coming back to the foreground asks for the overdue monitor again, but just while signed in,
    // as the monitor belongs to a session.
    connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this, [this](AppLifecycleState state) {
        if (state == AppLifecycleState::Resumed && _sessionController->isSignedIn()) {
            _sessionController->ensureOverdueMonitor(QStringLiteral("home_lifecycle_resumed"));
        }
    });
    // The first frame shows the banner and an empty status line; texts, then the check follow.
    QTimer::singleShot(0, this, [this] { fireAndForget(_startUp()); });
}

void HomePage::_buildUi()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("homeScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page follows the scroll area's resizes through eventFilter, because the column has a
    // fixed width that no layout would adjust.
    _scroll->installEventFilter(this);
    outer->addWidget(_scroll);

    auto* content = new QWidget(_scroll);
    auto* centred = new QHBoxLayout(content);
    centred->setContentsMargins(16, 16, 16, 16);
    _column = new QWidget(content);
    _column->setObjectName(QStringLiteral("homeColumn"));
    // Equal stretches on both sides keep the fixed-width column centred, and the top alignment
    // stops it from being spread over a tall window.
    centred->addStretch(1);
    centred->addWidget(_column, 0, Qt::AlignTop);
    centred->addStretch(1);
    _scroll->setWidget(content);

    auto* column = new QVBoxLayout(_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    _banner = new CompanyHeroBanner(_column);
    column->addWidget(_banner, 0, Qt::AlignHCenter);

    _messageLabel = plainLabel(_column, QStringLiteral("homeMessage"), 15);
    _messageLabel->setMaximumLines(kMessageLines);
    column->addWidget(_messageLabel);

    _statusLabel = plainLabel(_column, QStringLiteral("nasStatus"), 15);
    _statusLabel->setMaximumLines(kMessageLines);
    column->addWidget(_statusLabel);

    _retryButton = new QPushButton(_column);
    _retryButton->setObjectName(QStringLiteral("retryConnectionButton"));
    _retryButton->setProperty("outlined", true);
    _retryButton->setIcon(toolkitIcon(ToolkitIcon::Refresh, palette().color(QPalette::Highlight)));
    _retryButton->setToolTip(QStringLiteral("F5"));
    connect(_retryButton, &QPushButton::clicked, this, [this] { fireAndForget(_checkNas()); });
    column->addWidget(_retryButton, 0, Qt::AlignHCenter);

    // The desktop's pull-to-refresh.
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    // The shortcut starts the same check as the retry button, and it also works while the server
    // is connected.
    connect(refresh, &QShortcut::activated, this, [this] { fireAndForget(_checkNas()); });

    _signedOutArea = _buildSignedOutArea();
    column->addWidget(_signedOutArea);
    _signedInArea = _buildSignedInArea();
    column->addWidget(_signedInArea);
}

// Builds the login widgets without their texts; _render fills those in, so the same widgets
// survive a later load of the texts. The returned area's visibility is also left to _render.
QWidget* HomePage::_buildSignedOutArea()
{
    auto* area = new QWidget(_column);
    area->setObjectName(QStringLiteral("signedOutArea"));
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(12);

    _appTitleLabel = plainLabel(area, QStringLiteral("appTitle"), 26);
    layout->addWidget(_appTitleLabel);

    _qrLoginButton =
        homeButton(area, QStringLiteral("qrLoginButton"), "filled", toolkitIcon(ToolkitIcon::QrScanner, Qt::white));
    // The controller receives a callable rather than a result, so it decides when the scanner page
    // opens and can wait for what the page returns.
    connect(_qrLoginButton, &QPushButton::clicked, this,
            [this] { fireAndForget(_sessionController->scanQrLogin([this] { return _openQrLoginPage(); })); });
    layout->addWidget(_qrLoginButton);

    _otherLoginButton = homeButton(area, QStringLiteral("otherLoginMethodsButton"), "outlined", QIcon());
    // The controller owns the flag, and _render shows or hides the form by it. The flag is read
    // back after the change, so revealOpenedPart is called when the form opens and not when it
    // closes.
    connect(_otherLoginButton, &QPushButton::clicked, this, [this] {
        _sessionController->setShowPasswordLogin(!_sessionController->showPasswordLogin());
        if (_sessionController->showPasswordLogin()) {
            revealOpenedPart(_passwordForm);
        }
    });
    layout->addWidget(_otherLoginButton);

    _passwordForm = new QWidget(area);
    _passwordForm->setObjectName(QStringLiteral("passwordForm"));
    auto* form = new QVBoxLayout(_passwordForm);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(12);
    _accountField = inputField(_passwordForm, QStringLiteral("accountField"), ToolkitIcon::Person);
    form->addWidget(_accountField);
    _passwordField = inputField(_passwordForm, QStringLiteral("passwordField"), ToolkitIcon::Lock);
    _passwordVisibility = _passwordField->addAction(QIcon(), QLineEdit::TrailingPosition);
    _passwordVisibility->setObjectName(QStringLiteral("passwordVisibility"));
    connect(_passwordVisibility, &QAction::triggered, this, [this] {
        _obscurePassword = !_obscurePassword;
        _render();
    });
    form->addWidget(_passwordField);
    _rememberBox = new QCheckBox(_passwordForm);
    _rememberBox->setObjectName(QStringLiteral("rememberLoginBox"));
    // _render writes the controller's value back into the box. This does not run in circles, since
    // toggled is emitted just when the checked state really changes.
    connect(_rememberBox, &QCheckBox::toggled, _sessionController, &SessionController::setRememberLogin);
    form->addWidget(_rememberBox);
    _loginButton = homeButton(_passwordForm, QStringLiteral("loginButton"), "filled", QIcon());
    // The fields are read when the login starts, not when the lambda is made. The button and the
    // Enter key share this one path.
    const auto login = [this] {
        fireAndForget(_sessionController->login(_accountField->text(), _passwordField->text()));
    };
    connect(_loginButton, &QPushButton::clicked, this, login);
    // Enter in the password field signs in as the button does, unless the button is disabled.
    connect(_passwordField, &QLineEdit::returnPressed, this, [this, login] {
        if (_loginButton->isEnabled()) {
            login();
        }
    });
    // The circle sits in a layout inside the button, centred over it. _render empties the button's
    // text while logging in, so that the two do not overlap.
    auto* progressLayout = new QHBoxLayout(_loginButton);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    _loginProgress = new ProgressCircle(20, _loginButton);
    _loginProgress->setColor(Qt::white);
    progressLayout->addWidget(_loginProgress, 0, Qt::AlignCenter);
    form->addWidget(_loginButton);
    layout->addWidget(_passwordForm);

    _restoringRow = new QWidget(area);
    _restoringRow->setObjectName(QStringLiteral("restoringRow"));
    auto* restoring = new QHBoxLayout(_restoringRow);
    restoring->setContentsMargins(0, 4, 0, 0);
    restoring->addStretch(1);
    restoring->addWidget(new ProgressCircle(22, _restoringRow));
    _restoringLabel = new PlainTextLabel(_restoringRow);
    _restoringLabel->setWordWrap(false);
    restoring->addWidget(_restoringLabel);
    restoring->addStretch(1);
    layout->addWidget(_restoringRow);
    return area;
}

QWidget* HomePage::_buildSignedInArea()
{
    auto* area = new QWidget(_column);
    area->setObjectName(QStringLiteral("signedInArea"));
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(12);

    auto* divider = new QFrame(area);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    setTextColor(divider, ThemeColor::divider);
    layout->addWidget(divider);

    _systemTitleLabel = plainLabel(area, QStringLiteral("companySystemTitle"), 22);
    layout->addWidget(_systemTitleLabel);

    // This slot stays empty until _onSignedIn puts the module cards in; keeping it as a layout of
    // its own holds their place between title and logout button.
    _moduleSectionsSlot = new QVBoxLayout();
    _moduleSectionsSlot->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(_moduleSectionsSlot);

    _logoutButton = homeButton(area, QStringLiteral("logoutButton"), "outlined",
                               toolkitIcon(ToolkitIcon::Logout, palette().color(QPalette::Highlight)));
    connect(_logoutButton, &QPushButton::clicked, this, [this] { fireAndForget(_logout()); });
    layout->addWidget(_logoutButton);
    return area;
}

// The filter just watches and returns the base result, so the scroll area still handles its own
// resize. Its width is already the new one when the event arrives.
bool HomePage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _scroll && event->type() == QEvent::Resize) {
        _applyContentWidth();
    }
    return QWidget::eventFilter(watched, event);
}

// Gives column and banner the same width. A scroll area of 1000 pixels leads to a column of 891,
// for which the banner picks a height of 275.
void HomePage::_applyContentWidth()
{
    // Measured on the whole scrolling area, so a scroll bar that comes and goes cannot change it.
    const int width = homeContentWidth(_scroll->width());
    _column->setFixedWidth(width);
    _banner->setContentWidth(width);
    _banner->setVisible(width > 0);
}

// Copies the present state into the widgets and decides nothing else, so it can be called at any
// time after _buildUi and as often as needed. A new piece of visible state belongs here, or a
// later call will not keep it up to date.
void HomePage::_render()
{
    const SessionController& session = *_sessionController;
    const bool signedIn = session.isSignedIn();
    const bool loggingIn = session.isLoggingIn();
    const bool restoring = session.isRestoringSession();
    const bool busy = loggingIn || restoring;

    _messageLabel->setText(session.message());
    _messageLabel->setVisible(!session.message().isEmpty());
    setTextColor(_messageLabel, signedIn ? ThemeColor::success : ThemeColor::error);
    _statusLabel->setText(_nasStatusText);
    setTextColor(_statusLabel, _nasStatusColor);
    _retryButton->setText(appText("retry_connection"));

    // Both areas stay hidden until the server has answered, and afterwards one of them shows. A
    // signed-in user therefore loses sight of the modules while a new check runs, though the
    // session stays.
    _signedOutArea->setVisible(_nasOk && !signedIn);
    _signedInArea->setVisible(_nasOk && signedIn);

    _appTitleLabel->setText(appText("app_title"));
    _qrLoginButton->setFullText(appText("scan_qr_login"));
    _qrLoginButton->setEnabled(!busy);
    _otherLoginButton->setFullText(appText("other_login_methods"));
    // Unlike the other login controls this one is blocked during a restore alone, so the form can
    // still be folded while a login is running.
    _otherLoginButton->setEnabled(!restoring);
    _passwordForm->setVisible(session.showPasswordLogin());
    _accountField->setPlaceholderText(appText("employee_account"));
    _passwordField->setPlaceholderText(appText("password"));
    _passwordField->setEchoMode(_obscurePassword ? QLineEdit::Password : QLineEdit::Normal);
    // The eye shows what a press does: open while the text is hidden.
    _passwordVisibility->setIcon(
        toolkitIcon(_obscurePassword ? ToolkitIcon::Visibility : ToolkitIcon::VisibilityOff, ThemeColor::fieldIcon));
    _rememberBox->setText(appText("remember_keep_login"));
    _rememberBox->setChecked(session.rememberLogin());
    _rememberBox->setEnabled(!busy);
    _loginButton->setFullText(loggingIn ? QString() : appText("login"));
    _loginButton->setEnabled(!busy);
    _loginProgress->setVisible(loggingIn);
    _restoringRow->setVisible(restoring && !signedIn);
    _restoringLabel->setText(appText("session_restoring"));

    _systemTitleLabel->setText(appText("company_system_title"));
    _logoutButton->setFullText(appText("logout"));
}

// The texts come before the check because _setNasStatus looks its text up at once; the other order
// would fix the status line in whatever texts were there before.
QCoro::Task<void> HomePage::_startUp()
{
    QPointer<HomePage> self(this);
    co_await _loadTexts();
    if (!self) {
        co_return;
    }
    co_await _checkNas();
}

QCoro::Task<void> HomePage::_loadTexts()
{
    // The page can be deleted while the load is pending. The guarded pointer then becomes null,
    // and the coroutine must leave without touching a member; the same pattern follows the other
    // waits here.
    QPointer<HomePage> self(this);
    co_await AppText::load(QStringLiteral("zh-TW"), textKeys());
    if (!self) {
        co_return;
    }
    _render();
}

// Stores the finished text, not the key. Loading other texts later does not change the line by
// itself, which is why _onSignedIn and _logout look it up again.
void HomePage::_setNasStatus(const QString& key, const QColor& color, bool ok)
{
    _nasStatusText = appText(key);
    _nasStatusColor = color;
    _nasOk = ok;
    _render();
}

QCoro::Task<void> HomePage::_checkNas()
{
    QPointer<HomePage> self(this);
    // Passing false hides the login and module areas until the reply arrives, so nobody starts a
    // login against a server whose state is unknown.
    _setNasStatus(QStringLiteral("nas_connecting"), ThemeColor::warning, false);
    // Checks are not serialised: the last reply to arrive sets the line.
    const ServerHealth health = co_await checkServerHealth();
    if (!self) {
        co_return;
    }
    switch (health) {
    case ServerHealth::Connected:
        // The status is set before the restore because it makes the signed-out area visible, and
        // that area holds the row that shows a restore in progress.
        _setNasStatus(QStringLiteral("nas_connected"), ThemeColor::success, true);
        // The restore decides itself whether one may start; a failing store only means
        // nothing is remembered, never that the server is unreachable.
        if (!_sessionController->isSignedIn()) {
            // Nothing after this wait uses the page, so no check of `self` is needed; code added
            // below it would need one.
            co_await _sessionController->tryRestorePersistedLogin();
        }
        break;
    case ServerHealth::ApiError:
        _setNasStatus(TransportFailureKey::nasApiError, ThemeColor::error, false);
        break;
    case ServerHealth::ConnectionFailed:
        _setNasStatus(QStringLiteral("nas_connection_failed"), ThemeColor::error, false);
        break;
    }
}

// Replaces the module cards, so a second sign-in without a sign-out between does not leave two
// sets. The old ones go through deleteLater because one of them may still be handling an event.
// Just the stored status text changes here; the label takes it at the next _render.
void HomePage::_onSignedIn()
{
    // In the user's language: the server's text, else the built-in one when the texts failed.
    if (_nasOk) {
        _nasStatusText = appText("nas_connected");
    }
    if (_moduleSections) {
        _moduleSections->deleteLater();
    }
    _moduleSections = _buildModuleSections();
    _moduleSectionsSlot->addWidget(_moduleSections);
}

// Empties both fields so that the next person at the screen does not find the last account or
// password in them.
void HomePage::_onSignedOut()
{
    _accountField->clear();
    _passwordField->clear();
    // The module screens were built with the old session.
    if (_moduleSections) {
        _moduleSections->deleteLater();
        // Without the reset, the next sign-in would call deleteLater through a pointer to a widget
        // already destroyed.
        _moduleSections = nullptr;
    }
}

// Waits until the scanner page is popped. A pop that carries no QrLoginResult, such as an empty
// value, becomes nullopt, so the controller can tell it from a scan.
QCoro::Task<std::optional<QrLoginResult>> HomePage::_openQrLoginPage()
{
    const QVariant popped = co_await appPageRoute(this, new QrLoginScannerPage);
    if (!popped.canConvert<QrLoginResult>()) {
        co_return std::nullopt;
    }
    co_return popped.value<QrLoginResult>();
}

QCoro::Task<void> HomePage::_logout()
{
    QPointer<HomePage> self(this);
    co_await _sessionController->logout();
    if (!self) {
        co_return;
    }
    // The texts are loaded again once the session is gone, and the status line is looked up after
    // that so it matches them. The line is left alone when the server was not connected, as a
    // failure message must not turn into a success.
    co_await _loadTexts();
    if (!self) {
        co_return;
    }
    if (_nasOk) {
        _setNasStatus(QStringLiteral("nas_connected"), ThemeColor::success, true);
    }
}

// Answers an overdue reminder by returning to the home screen and opening production from there.
// The order matters: popping first takes away pages that cover the home, and visibility is tested
// afterwards. The pages stay popped even if there is no session and nothing opens.
void HomePage::_openProductionFromOverdue(std::optional<ProductionOverdueRun> run)
{
    Navigator* navigator = appNavigator();
    if (!navigator) {
        return;
    }
    popToSystemHome(navigator);
    const std::optional<Session>& session = _sessionController->session();
    if (!session || !isVisible()) {
        return;
    }
    // The production home looks the reminded run's order up at once; several runs name none.
    std::optional<QString> controlNo;
    if (run) {
        controlNo = run->controlNo;
    }
    openHomeFirstScreenWith(QStringLiteral("module_production"), *session, controlNo, this);
}

// Reads the session without a check, so it may be called only while one exists; _onSignedIn is its
// one caller. The cards get their own copy of the session and belong to the signed-in area.
QWidget* HomePage::_buildModuleSections()
{
    auto* sections = new HomeModuleSections(*_sessionController->session(), _signedInArea);
    sections->setObjectName(QStringLiteral("homeModuleSections"));
    return sections;
}
