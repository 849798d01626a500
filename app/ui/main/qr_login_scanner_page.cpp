/*
 * Takes a scanned badge text through a local format check, one login request, and then either a
 * pop with the result or an error under the scan control. The scan host's codeScanned signal
 * starts _onCode, which changes the busy flag, the error and the reset counter; _render copies
 * that state to the widgets. Both coroutines of the page run detached from it, so after a co_await
 * they check that the page still exists before they touch a member.
 */
#include "ui/main/qr_login_scanner_page.h"

#include "core/auth/sign_in_requests.h"
#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/net/transport_failure_keys.h"
#include "core/scan_payload/qr_scan_content_kind.h"
#include "ui/navigation/app_navigation.h"
#include "ui/scan/qr_scan_method_host.h"
#include "ui/scan/scan_widgets.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/progress_circle.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// The scan host's own keys are included, so the page's single load covers the texts of the
// embedded host as well.
const QStringList& QrLoginScannerPage::textKeys()
{
    static const QStringList keys = QrScanMethodHost::textKeys()
        + QStringList{
            QStringLiteral("scan_qr_login"),           QStringLiteral("invalid_qr_login"),
            QStringLiteral("expired_qr_login"),        QStringLiteral("qr_login_failed"),
            QStringLiteral("account_inactive_login"),  QStringLiteral("back_to_login"),
            QStringLiteral("login_connection_failed"),
        };
    return keys;
}

QrLoginScannerPage::QrLoginScannerPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("qrLoginScannerPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    AppNavBar* bar = appNavBar(this, QString());
    _title = bar->titleLabel();
    outer->addWidget(bar);

    _loading = new QWidget(this);
    auto* loadingLayout = new QVBoxLayout(_loading);
    loadingLayout->addWidget(new ProgressCircle(36, _loading), 0, Qt::AlignCenter);
    outer->addWidget(_loading, 1);

    _scroll = new QScrollArea(this);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(_scroll, 1);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    _scanHost = new QrScanMethodHost(QrScanContentKind::employeeLogin, column);
    _scanHost->setCameraHeight(330);
    connect(_scanHost, &QrScanMethodHost::codeScanned, this,
            [this](const QString& text) { fireAndForget(_onCode(text)); });
    layout->addWidget(_scanHost);
    // Not focusable: the barcode-gun panel keeps the keyboard, or Enter would press it.
    _backButton = makeScanTextButton(column, "backToLoginButton");
    connect(_backButton, &QPushButton::clicked, this, [this] { fireAndForget(safeBack(this)); });
    layout->addWidget(_backButton, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    _scroll->setWidget(column);

    // Has to come after all widgets are made, since _render dereferences them. With _ready still
    // false it leaves only the bar and the spinner visible until _loadTexts finishes.
    _render();
    fireAndForget(_loadTexts());
}

QCoro::Task<void> QrLoginScannerPage::_loadTexts()
{
    QPointer<QrLoginScannerPage> self(this);
    co_await AppText::load(AppText::currentLanguage(), textKeys());
    if (!self) {
        co_return;
    }
    _ready = true;
    _render();
}

// The text is taken by value: the coroutine outlives the signal call, and a reference to the
// signal's argument could dangle after the first suspension.
QCoro::Task<void> QrLoginScannerPage::_onCode(QString text)
{
    // A code that arrives during a login is dropped, not queued.
    if (_busy) {
        co_return;
    }
    // A malformed code ends here, before the busy state begins and without a request to the
    // server.
    if (const std::optional<QString> errorKey = qrScanFormatErrorKey(QrScanContentKind::employeeLogin, text)) {
        _fail(appText(*errorKey));
        co_return;
    }
    // The flag must be set before _render, which disables the back button and passes the busy
    // state to the scan host.
    BusyScope busy(this, _busy);
    _error.reset();
    _render();

    QPointer<QrLoginScannerPage> self(this);
    std::optional<QrLoginResult> result;
    QString errorText;
    // Failures become text here but are shown only after the check of self, because _fail works on
    // the page's members.
    try {
        result = co_await postQrLogin(text);
    } catch (const QrLoginClientException& refused) {
        errorText = appText(refused.messageKey);
    } catch (...) {
        errorText = appText(TransportFailureKey::qrLoginFailed);
    }
    if (!self) {
        co_return;
    }
    // No result means that one of the two handlers ran and filled errorText.
    if (!result) {
        // Released before _fail, which renders at once: with the flag still set the back button
        // would be drawn disabled, and no later render would enable it.
        busy.release();
        _fail(errorText);
        co_return;
    }
    // Signed in: the page leaves and takes no second badge meanwhile.
    busy.keep();
    popPage(this, QVariant::fromValue(*result));
}

// The error shows under the scan control, which goes back to its choice of method.
void QrLoginScannerPage::_fail(const QString& errorText)
{
    _error = errorText;
    // A counter, not a flag: two failures in a row with the same text still give two different
    // values, 1 and then 2.
    ++_resetNonce;
    _render();
}

void QrLoginScannerPage::_render()
{
    _title->setText(appText("scan_qr_login"));
    _backButton->setText(appText("back_to_login"));
    _backButton->setEnabled(!_busy);
    _loading->setVisible(!_ready);
    _scroll->setVisible(_ready);
    _scanHost->setBusy(_busy);
    _scanHost->setErrorText(_error.value_or(QString()));
    _scanHost->setResetNonce(_resetNonce);
    _scanHost->retranslate();
}
