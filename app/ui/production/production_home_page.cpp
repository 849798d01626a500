#include "ui/production/production_home_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/machines/machine_catalog.h"
#include "core/production/production_language_keys.h"
#include "core/production/production_reminder_refresh.h"
#include "ui/module_home/back_to_system_home_button.h"
#include "ui/module_home/control_no_query_box.h"
#include "ui/module_home/home_job_lists.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_home_routes.h"
#include "ui/production/production_job_page.h"
#include "ui/production/production_reminder_badge.h"
#include "ui/scan/qr_scan_method_host.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/tappable_card.h"
#include "ui/toolkit/theme.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One entry of a list: the drawing number over its stage, machine and status joined by " ｜ ",
// and the reminder chip of a running entry past its expected end.
TappableCard* jobTile(QWidget* parent, const Json& entry)
{
    auto* card = new TappableCard(ThemeColor::cardFill, ThemeColor::cardOutline, parent);
    card->setObjectName(QStringLiteral("productionJobTile"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    PlainTextLabel* title = plainTextLabel(card, 16, QFont::Bold);
    title->setObjectName(QStringLiteral("tileTitle"));
    title->setText(jsonText(entry, "drawing_no"));
    texts->addWidget(title);

    QStringList parts;
    if (const auto stage = entry.find("stage_no"); stage != entry.end() && !stage->is_null()) {
        parts << appText("setup_gate_no").replace(QStringLiteral("{n}"), jsonText(*stage));
    }
    const QString machine =
        machineDisplayName(jsonTextOpt(entry, "machine_no"), std::nullopt, jsonTextOpt(entry, "machine_label"));
    if (!machine.isEmpty()) {
        parts << machine;
    }
    parts << jsonText(entry, "status");
    PlainTextLabel* details = plainTextLabel(card, 14, QFont::Normal, ThemeColor::secondaryText);
    details->setObjectName(QStringLiteral("tileDetails"));
    details->setText(parts.join(QStringLiteral(u" ｜ ")));
    texts->addWidget(details);
    row->addLayout(texts, 1);
    if (ProductionReminderChip* chip = productionOverdueBadgeFromMap(entry, card)) {
        row->addWidget(chip, 0, Qt::AlignVCenter);
    }
    return card;
}

} // namespace

const QStringList& ProductionHomePage::textKeys()
{
    static const QStringList keys = productionTextKeys() + QrScanMethodHost::textKeys()
        + QStringList{QStringLiteral("home_lists_failed"), QStringLiteral("home_lists_retry"),
                      QStringLiteral("invalid_machine_qr"), QStringLiteral("invalid_qr_login")};
    return keys;
}

ProductionHomePage::ProductionHomePage(const Session& session, std::optional<QString> initialControlNo, QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _initialControlNo(std::move(initialControlNo))
    , _api(session.cookie, session.language)
{
    setObjectName(QStringLiteral("productionHomePage"));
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
    _lists->setObjectName(QStringLiteral("productionLists"));
    connect(_lists, &HomeJobLists::retryRequested, this, [this] { fireAndForget(_loadLists()); });
    connect(_lists, &HomeJobLists::entryTapped, this,
            [this](const QString& controlNo) { fireAndForget(_openControl(controlNo, false)); });
    layout->addWidget(_lists);
    _footer = new BackToSystemHomeButton(NavStep::standard, column);
    layout->addWidget(_footer);
    layout->addStretch(1);
    outer->addWidget(scrollingPageBody(this, column, QMargins(16, 16, 16, 16)), 1);

    // Another screen changed a run or a fault: the lists may be out of date.
    _refreshListener = ProductionReminderRefresh::addListener([this] { fireAndForget(_loadLists()); });

    _render();
    _renderLists();
    fireAndForget(_prepare());
}

ProductionHomePage::~ProductionHomePage()
{
    ProductionReminderRefresh::removeListener(_refreshListener);
}

QCoro::Task<void> ProductionHomePage::_prepare()
{
    QPointer<ProductionHomePage> self(this);
    QCoro::Task<void> lists = _loadLists();
    co_await AppText::load(_session.language, textKeys());
    co_await std::move(lists);
    if (!self) {
        co_return;
    }
    _render();
    _renderLists();
    const QString initial = _initialControlNo.value_or(QString()).trimmed();
    if (!initial.isEmpty()) {
        co_await _openControl(initial, false);
    }
}

QCoro::Task<void> ProductionHomePage::_loadLists()
{
    QPointer<ProductionHomePage> self(this);
    std::optional<QString> failure;
    std::vector<Json> active;
    std::vector<Json> recent;
    try {
        const Json reply = co_await _api.homeLists();
        jsonRequireListsOrAbsent(reply, {"active", "recent"}, "production home lists");
        active = jsonObjectList(reply, "active");
        recent = jsonObjectList(reply, "recent");
    } catch (const ProductionApiException& error) {
        failure = appText(error.messageKey);
    } catch (const std::exception&) {
        failure = appText("home_lists_failed");
    }
    if (!self) {
        co_return;
    }
    if (!failure) {
        _active = std::move(active);
        _recent = std::move(recent);
    }
    _loaded = true;
    _loading = false;
    _listError = failure.value_or(QString());
    _renderLists();
}

QCoro::Task<void> ProductionHomePage::_openControl(QString raw, bool fromScan)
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
    QPointer<ProductionHomePage> self(this);
    BusyScope busy(this, _busy);
    _query->begin(controlNo);
    _render();
    try {
        ProductionPayload payload = co_await _api.lookup(controlNo);
        if (!self) {
            co_return;
        }
        co_await appPageRoute(this,
                              new ProductionJobPage(_api, std::move(payload), std::nullopt, kProductionHomeRoute, false,
                                                    _session.role, _session.permissions));
        if (!self) {
            co_return;
        }
        _query->finish();
        _render();
        co_await _loadLists();
    } catch (const ProductionApiException& error) {
        if (self) {
            const bool notFound = error.messageKey == QLatin1String("job_not_found");
            _query->showFailure(appText(notFound ? QStringLiteral("prod_control_no_not_found") : error.messageKey),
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

void ProductionHomePage::_render()
{
    _title->setText(appText("module_production"));
    _query->render({appText("prod_enter_control_no"), appText("scan_control_no"), appText("prod_query"),
                    appText("prod_querying"), appText("prod_scan_barcode")},
                   _busy);
    _footer->refreshTexts();
}

void ProductionHomePage::_renderLists()
{
    if (_loading && !_loaded) {
        _lists->showLoading();
    } else if (!_listError.isEmpty()) {
        _lists->showError(_listError, appText("home_lists_retry"));
    } else {
        _lists->showSections({{appText("prod_active_jobs"), appText("prod_no_active"), &_active},
                              {appText("prod_recent_jobs"), appText("prod_no_recent"), &_recent}},
                             jobTile);
    }
}
