#include "ui/setup/setup_home_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/machines/machine_catalog.h"
#include "core/setup/setup_language_keys.h"
#include "core/setup/setup_status_text.h"
#include "ui/module_home/back_to_system_home_button.h"
#include "ui/module_home/control_no_query_box.h"
#include "ui/module_home/home_job_lists.h"
#include "ui/navigation/app_navigation.h"
#include "ui/scan/qr_scan_method_host.h"
#include "ui/setup/setup_job_page.h"
#include "ui/setup/setup_sample_page.h"
#include "ui/setup/setup_stage_page.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/tappable_card.h"
#include "ui/toolkit/theme.h"

#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// One entry of a list: drawing number, mode, and stage, machine and status joined by "｜".
TappableCard* jobTile(QWidget* parent, const Json& entry)
{
    auto* card = new TappableCard(ThemeColor::cardFill, ThemeColor::cardOutline, parent);
    card->setObjectName(QStringLiteral("setupJobTile"));
    card->setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(4);
    PlainTextLabel* title = plainTextLabel(card, 16, QFont::Bold);
    title->setObjectName(QStringLiteral("tileTitle"));
    title->setText(jsonText(entry, "drawing_no"));
    layout->addWidget(title);

    const QString mode = jsonText(entry, "mode");
    if (mode == QLatin1String("sample") || mode == QLatin1String("production")) {
        PlainTextLabel* modeLine = plainTextLabel(card, 14, QFont::Normal, ThemeColor::secondaryText);
        modeLine->setObjectName(QStringLiteral("tileMode"));
        modeLine->setText(appText("setup_mode") + QStringLiteral(u"：")
                          + appText(mode == QLatin1String("sample") ? "setup_mode_sample" : "setup_mode_production"));
        layout->addWidget(modeLine);
    }

    QStringList parts;
    if (const auto stage = entry.find("stage_no"); stage != entry.end() && !stage->is_null()) {
        parts << appText("setup_stage_progress") + QLatin1Char(' ') + jsonText(*stage);
    }
    const QString machine =
        machineDisplayName(jsonTextOpt(entry, "machine_no"), std::nullopt, jsonTextOpt(entry, "machine_label"));
    if (!machine.isEmpty()) {
        parts << machine;
    }
    if (const QString status = jsonText(entry, "status"); !status.isEmpty()) {
        parts << appText(setupStatusText(status));
    }
    PlainTextLabel* details = plainTextLabel(card, 14, QFont::Normal, ThemeColor::secondaryText);
    details->setObjectName(QStringLiteral("tileDetails"));
    details->setText(parts.join(QStringLiteral(u"｜")));
    details->setVisible(!parts.isEmpty());
    layout->addWidget(details);
    return card;
}

} // namespace

const QStringList& SetupHomePage::textKeys()
{
    static const QStringList keys = kSetupLanguageKeys + QrScanMethodHost::textKeys()
        + QStringList{QStringLiteral("scan_no_barcode"),  QStringLiteral("scan_manual_input"),
                      QStringLiteral("back_previous"),    QStringLiteral("home_lists_failed"),
                      QStringLiteral("home_lists_retry"), QStringLiteral("invalid_machine_qr"),
                      QStringLiteral("invalid_qr_login"), QStringLiteral("prod_ng"),
                      QStringLiteral("exc_ng_breakdown")};
    return keys;
}

SetupHomePage::SetupHomePage(const Session& session, QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _api(session.cookie, session.language)
{
    setObjectName(QStringLiteral("setupHomePage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QToolButton* refresh = pageRefreshButton(this);
    connect(refresh, &QToolButton::clicked, this, [this] { fireAndForget(_loadLists()); });
    AppNavBar* bar = appNavBar(this, QString(), AppNavBarOptions{{refresh}, true, NavStep::standard});
    _title = bar->titleLabel();
    outer->addWidget(bar);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _query = new ControlNoQueryBox(column);
    connect(_query, &ControlNoQueryBox::queried, this,
            [this](const QString& text) { fireAndForget(_openControl(text, false)); });
    connect(_query, &ControlNoQueryBox::scanned, this,
            [this](const QString& text) { fireAndForget(_openControl(text, true)); });
    layout->addWidget(_query);
    _lists = new HomeJobLists(column);
    _lists->setObjectName(QStringLiteral("setupLists"));
    connect(_lists, &HomeJobLists::retryRequested, this, [this] { fireAndForget(_loadLists()); });
    connect(_lists, &HomeJobLists::entryTapped, this,
            [this](const QString& controlNo) { fireAndForget(_openControl(controlNo, false)); });
    layout->addWidget(_lists);
    _footer = new BackToSystemHomeButton(NavStep::standard, column);
    layout->addWidget(_footer);
    layout->addStretch(1);
    outer->addWidget(scrollingPageBody(this, column, QMargins(16, 16, 16, 16)), 1);

    _render();
    _renderLists();
    fireAndForget(_prepare());
}

QCoro::Task<void> SetupHomePage::_prepare()
{
    QPointer<SetupHomePage> self(this);
    // Texts and lists load side by side; the lists render themselves when they arrive.
    fireAndForget(_loadLists());
    co_await AppText::load(_session.language, textKeys());
    if (!self) {
        co_return;
    }
    _render();
    _renderLists();
}

QCoro::Task<void> SetupHomePage::_loadLists()
{
    QPointer<SetupHomePage> self(this);
    std::optional<QString> failure;
    try {
        const Json reply = co_await _api.homeLists();
        if (!self) {
            co_return;
        }
        jsonRequireListsOrAbsent(reply, {"active", "recent"}, "setup home lists");
        _active = jsonObjectList(reply, "active");
        _recent = jsonObjectList(reply, "recent");
    } catch (const SetupApiException& error) {
        failure = appText(error.messageKey);
    } catch (const std::exception&) {
        failure = appText("home_lists_failed");
    }
    if (!self) {
        co_return;
    }
    _loaded = true;
    _loading = false;
    _listError = failure.value_or(QString());
    _renderLists();
}

QCoro::Task<void> SetupHomePage::_openControl(QString raw, bool fromScan)
{
    if (_busy) {
        co_return;
    }
    const std::optional<QString> accepted = _query->accept(raw, fromScan);
    if (!accepted) {
        _render();
        co_return;
    }
    const QString controlNo = *accepted;
    QPointer<SetupHomePage> self(this);
    BusyScope busy(this, _busy);
    _query->begin(controlNo);
    _render();
    try {
        SetupPayload payload = co_await _api.lookup(controlNo);
        if (!self) {
            co_return;
        }
        co_await _openPayload(std::move(payload));
        if (!self) {
            co_return;
        }
        _query->finish();
        _render();
        co_await _loadLists();
    } catch (const SetupApiException& error) {
        if (self) {
            const bool notFound = error.messageKey == QLatin1String("job_not_found");
            _query->showFailure(appText(notFound ? QStringLiteral("setup_control_no_not_found") : error.messageKey),
                                fromScan);
        }
    } catch (const std::exception&) {
        if (self) {
            _query->showFailure(appText("system_connection_failed"), fromScan);
        }
    }
    if (!self) {
        co_return;
    }
    busy.release();
    _render();
}

QCoro::Task<void> SetupHomePage::_openPayload(SetupPayload payload)
{
    QPointer<SetupHomePage> self(this);
    QWidget* page = _workPage(payload);
    while (page) {
        const QVariant result = co_await appPageRoute(this, page);
        if (!self) {
            co_return;
        }
        if (result.metaType() == QMetaType::fromType<SetupPayload>()) {
            page = _workPage(result.value<SetupPayload>());
        } else {
            page = nullptr;
            if (const QString text = result.toString();
                result.metaType() == QMetaType::fromType<QString>() && !text.isEmpty()) {
                SnackBar::show(this, text);
            }
        }
    }
}

QWidget* SetupHomePage::_workPage(const SetupPayload& payload) const
{
    if (!payload.hasWorkflow()) {
        return new SetupJobPage(_api, payload);
    }
    if (payload.mode == QLatin1String("sample")) {
        // From here the sample screen gets no role and no rights: its fault actions stay hidden.
        return new SetupSamplePage(_api, payload, std::nullopt, kSetupHomeRoute, QString(), QStringList());
    }
    return new SetupStagePage(_api, payload, std::nullopt, kSetupHomeRoute, _session.role, _session.permissions);
}

void SetupHomePage::_render()
{
    _title->setText(appText("module_setup"));
    _query->render({appText("setup_enter_control_no"), appText("scan_control_no"), appText("setup_query"),
                    appText("setup_querying"), appText("setup_scan_barcode")},
                   _busy);
    _footer->refreshTexts();
}

void SetupHomePage::_renderLists()
{
    if (_loading && !_loaded) {
        _lists->showLoading();
    } else if (!_listError.isEmpty()) {
        _lists->showError(_listError, appText("home_lists_retry"));
    } else {
        _lists->showSections({{appText("setup_active_jobs"), appText("setup_no_active"), &_active},
                              {appText("setup_recent_jobs"), appText("setup_no_recent"), &_recent}},
                             jobTile);
    }
}
