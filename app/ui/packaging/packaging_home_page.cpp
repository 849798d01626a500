/*
 * Turns a scanned control number into an open packaging guide. The scan control hands its text to
 * a lookup coroutine, which checks the format, asks the API for the guide and opens the detail
 * page with it. The lookup leaves its outcome in the busy flag, error text and reset counter, and
 * the render method passes these to the scan control, so a change shows only after a render.
 */
#include "ui/packaging/packaging_home_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/packaging/packaging_text_keys.h"
#include "core/scan_payload/qr_scan_content_kind.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/packaging/packaging_detail_page.h"
#include "ui/scan/qr_scan_method_host.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kCameraHeight = 280;

} // namespace

const QStringList& PackagingHomePage::textKeys()
{
    static const QStringList keys = packagingTextKeys() + QrScanMethodHost::textKeys();
    return keys;
}

// Renders once before the texts are requested, so the widgets are filled at once; the second
// render follows when loading ends.
PackagingHomePage::PackagingHomePage(const Session& session, QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _api(session.cookie, session.language)
{
    setObjectName(QStringLiteral("packagingHomePage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    AppNavBar* bar = appNavBar(this, QString(), AppNavBarOptions{{}, true, NavStep::standard});
    _title = bar->titleLabel();
    outer->addWidget(bar);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _hint = plainTextLabel(column, 18);
    _hint->setObjectName(QStringLiteral("packagingScanHint"));
    layout->addWidget(_hint);
    layout->addSpacing(16);
    _scanHost = new QrScanMethodHost(QrScanContentKind::jobControlNo, column);
    _scanHost->setCameraHeight(kCameraHeight);
    connect(_scanHost, &QrScanMethodHost::codeScanned, this,
            [this](const QString& text) { fireAndForget(_lookup(text)); });
    layout->addWidget(_scanHost);
    _footer = new ModuleNavigationFooter({}, column);
    layout->addWidget(_footer);
    layout->addStretch(1);
    outer->addWidget(scrollingPageBody(this, column, QMargins(16, 16, 16, 16)), 1);

    _render();
    fireAndForget(_loadTexts());
}

QCoro::Task<void> PackagingHomePage::_loadTexts()
{
    // The page can be destroyed during the load, so its members are touched again only if the
    // guarded pointer still holds.
    QPointer<PackagingHomePage> self(this);
    co_await AppText::load(_session.language, textKeys());
    if (self) {
        _render();
    }
}

// Takes the text by value: the coroutine frame needs its own copy, because a reference to the
// signal's argument could dangle after the first suspension.
QCoro::Task<void> PackagingHomePage::_lookup(QString text)
{
    // A scan that arrives during a lookup is dropped, not queued.
    if (_busy) {
        co_return;
    }
    // A malformed code ends here without a request. The counter still changes, so the scan control
    // gets a new nonce along with the error.
    if (const std::optional<QString> errorKey = qrScanFormatErrorKey(QrScanContentKind::jobControlNo, text)) {
        _errorText = appText(*errorKey);
        ++_resetCounter;
        _render();
        co_return;
    }
    QPointer<PackagingHomePage> self(this);
    BusyScope busy(this, _busy);
    _errorText.clear();
    _render();
    try {
        // The format check sees the raw text; the lookup and the detail page share the trimmed
        // one.
        const QString controlNo = text.trimmed();
        const PackagingGuide guide = co_await _api.lookup(controlNo);
        if (!self) {
            co_return;
        }
        co_await appPageRoute(this, new PackagingDetailPage(_session, controlNo, guide));
        if (!self) {
            co_return;
        }
        _errorText.clear();
    } catch (const PackagingApiException& error) {
        if (!self) {
            co_return;
        }
        _errorText = appText(error.messageKey);
    }
    // Released before the render, which would otherwise hand the scan control a busy flag that is
    // still set.
    busy.release();
    ++_resetCounter;
    _render();
}

void PackagingHomePage::_render()
{
    _title->setText(appText("module_packaging"));
    _hint->setText(appText("packaging_scan_hint"));
    _scanHost->setBusy(_busy);
    _scanHost->setErrorText(_errorText);
    _scanHost->setResetNonce(_resetCounter);
    _scanHost->retranslate();
    _footer->refreshTexts();
}
