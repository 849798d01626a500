/*
 * Waits for a scanned work-order number and opens the screen that belongs to the page's
 * destination. A text from the scan host goes to _openJob, which checks its format, shows it as
 * the result, and waits on the opened screen before it makes the page ready for the next scan. The
 * state lives in _busy, _scanResult, _errorText and _resetCounter; _render hands it to the labels
 * and the host, so a change to any of them needs a _render call after it.
 */
#include "ui/jobs/scan_job_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/scan_payload/qr_scan_content_kind.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/erp_nav_footer.h"
#include "ui/openers/offline_work_screens.h"
#include "ui/scan/qr_scan_method_host.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

const QStringList& ScanJobPage::textKeys()
{
    static const QStringList keys{
        QStringLiteral("scan_job"),
        QStringLiteral("scan_job_title"),
        QStringLiteral("job_qr_work"),
        QStringLiteral("outsource_work"),
        QStringLiteral("barcode_scanner"),
        QStringLiteral("scan_control_no"),
        QStringLiteral("scanner_auto_open_job"),
        QStringLiteral("scan_result"),
        QStringLiteral("not_scanned_yet"),
        QStringLiteral("rescan"),
        QStringLiteral("camera_start_failed"),
        QStringLiteral("back_home"),
        QStringLiteral("back_previous"),
        QStringLiteral("control_no_missing"),
        QStringLiteral("job_not_found"),
        QStringLiteral("system_connection_failed"),
        QStringLiteral("scan_no_barcode"),
        QStringLiteral("scan_manual_input"),
        QStringLiteral("invalid_machine_qr"),
        QStringLiteral("invalid_qr_login"),
        QStringLiteral("scan_use_barcode_gun"),
        QStringLiteral("scan_use_camera"),
        QStringLiteral("qr_waiting_scan"),
        QStringLiteral("qr_scan_gun_hint"),
        QStringLiteral("scan_refocus"),
        QStringLiteral("scan_format_mismatch"),
        QStringLiteral("camera_permission_denied"),
        QStringLiteral("scan_back_to_method"),
        QStringLiteral("scan_verifying"),
        QStringLiteral("qr_please_rescan"),
        QStringLiteral("scan_again"),
        QStringLiteral("align_barcode_red_line"),
        QStringLiteral("align_qr_red_line"),
        QStringLiteral("qr_scan_no_code_timeout"),
        QStringLiteral("back_system_home"),
        QStringLiteral("back_erp_home"),
    };
    return keys;
}

ScanJobPage::ScanJobPage(const Session& session, ScanJobDestination destination, QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _destination(destination)
{
    setObjectName(QStringLiteral("scanJobPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    AppNavBar* bar = appNavBar(this, QString(), AppNavBarOptions{{}, true, NavStep::screen});
    connect(bar, &AppNavBar::backPressed, this, [this] { fireAndForget(_leavePage()); });
    _title = bar->titleLabel();
    outer->addWidget(bar);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _heading = plainTextLabel(column, 18, QFont::Bold);
    layout->addWidget(_heading);
    layout->addSpacing(8);
    _hint = plainTextLabel(column, 14, QFont::Normal, ThemeColor::mutedText);
    layout->addWidget(_hint);
    layout->addSpacing(16);

    // The host is set up for the same content kind that _openJob checks against; change both
    // together.
    _scanHost = new QrScanMethodHost(QrScanContentKind::jobControlNo, column);
    _scanHost->setCameraHeight(280);
    // _openJob takes its text by value, since the signal's reference need not last beyond the
    // coroutine's first wait.
    connect(_scanHost, &QrScanMethodHost::codeScanned, this,
            [this](const QString& text) { fireAndForget(_openJob(text)); });
    layout->addWidget(_scanHost);
    layout->addSpacing(20);

    _resultLabel = plainTextLabel(column, 17);
    layout->addWidget(_resultLabel);
    layout->addSpacing(8);
    _result = plainTextLabel(column, 28, QFont::Bold);
    _result->setObjectName(QStringLiteral("scanResult"));
    layout->addWidget(_result);
    layout->addWidget(new ErpNavFooter(NavStep::standard, column));
    layout->addStretch(1);
    outer->addWidget(scrollingPageBody(this, column, QMargins(16, 16, 16, 16)), 1);

    _render();
    fireAndForget(_loadTexts());
}

// The destination picks the title alone; the other texts are the same for all three ways in. The
// empty return is reached just by a value outside the enum.
QString ScanJobPage::_titleKey() const
{
    switch (_destination) {
    case ScanJobDestination::erpView:
        return QStringLiteral("scan_job_title");
    case ScanJobDestination::area2Offline:
        return QStringLiteral("job_qr_work");
    case ScanJobDestination::area1Other:
        return QStringLiteral("outsource_work");
    }
    return {};
}

QCoro::Task<void> ScanJobPage::_loadTexts()
{
    QPointer<ScanJobPage> self(this);
    co_await AppText::load(_session.language, textKeys());
    if (!self) {
        co_return;
    }
    // _scanResult holds finished text, not a key, so the placeholder can be set only once the
    // texts are loaded. Until then the result line is empty.
    _scanResult = appText("not_scanned_yet");
    _render();
}

QCoro::Task<void> ScanJobPage::_leavePage()
{
    co_await safeBack(this);
}

// Makes a new page on every call, without a parent, for appPageRoute to show. The two off-line
// destinations use the same screen factory and differ in the scope they pass.
QWidget* ScanJobPage::_destinationPage(const QString& controlNo) const
{
    switch (_destination) {
    case ScanJobDestination::erpView:
        return new JobDetailPage(controlNo, _session);
    case ScanJobDestination::area2Offline:
        return offlineWorkScreen()(controlNo, _session, ProcessWorkScope::area2Offline);
    case ScanJobDestination::area1Other:
        return offlineWorkScreen()(controlNo, _session, ProcessWorkScope::area1Other);
    }
    return nullptr;
}

QCoro::Task<void> ScanJobPage::_openJob(QString text)
{
    // A code that arrives while an opened screen is still awaited is dropped, not queued.
    if (_busy) {
        co_return;
    }
    // A text of the wrong format ends here, before _busy is set, so the next scan is accepted at
    // once. The error is shown, the counter goes up to reset the host, and the result line keeps
    // what it had.
    if (const std::optional<QString> errorKey = qrScanFormatErrorKey(QrScanContentKind::jobControlNo, text)) {
        _errorText = appText(*errorKey);
        ++_resetCounter;
        _render();
        co_return;
    }
    // The format check sees the raw text, while the label and the opened screen get the trimmed
    // one: " A12 " becomes "A12".
    const QString controlNo = text.trimmed();
    BusyScope busy(this, _busy);
    _scanResult = controlNo;
    _errorText.clear();
    // Drawn before the route opens, so the host is told it is busy and the number is on the page.
    _render();

    QPointer<ScanJobPage> self(this);
    // Resumes when the opened screen is left. This page may be gone by then, hence the check
    // before any member is used.
    co_await appPageRoute(this, _destinationPage(controlNo));
    if (!self) {
        co_return;
    }
    // Released by hand before _render: left to the end of the function, the flag would still be
    // set when _render passes it on, and the host would stay busy.
    busy.release();
    _scanResult = appText("not_scanned_yet");
    _errorText.clear();
    ++_resetCounter;
    _render();
}

void ScanJobPage::_render()
{
    _title->setText(appText(_titleKey()));
    _heading->setText(appText("barcode_scanner"));
    _hint->setText(appText("scanner_auto_open_job"));
    _resultLabel->setText(appText("scan_result"));
    _result->setText(_scanResult);
    _scanHost->setBusy(_busy);
    _scanHost->setErrorText(_errorText);
    // The number is passed on every render but goes up just after a refused text or a return from
    // an opened screen, so a render for new texts alone carries the old value.
    _scanHost->setResetNonce(_resetCounter);
    _scanHost->retranslate();
    // The footer is found through the page's children, as the constructor keeps no pointer to it.
    for (auto* footer : findChildren<ModuleNavigationFooter*>()) {
        footer->refreshTexts();
    }
}
