/*
 * Supplies the production side of JobHomePage: its texts and names, the tile for a list entry, the
 * server calls and the way into a job. The constructor hands these over as a Config and sets the
 * page going with start(); the overrides then supply the lists, open a control number and do the
 * work due after the first load. A listener at ProductionReminderRefresh reloads the lists for as
 * long as the page lives. A work order that was looked up moves on into a ProductionJobPage.
 */
#include "ui/production/production_home_page.h"

#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "core/machines/machine_catalog.h"
#include "core/production/production_language_keys.h"
#include "core/production/production_reminder_refresh.h"
#include "core/production/production_stage_status.h"
#include "ui/navigation/app_navigation.h"
#include "ui/production/production_job_page.h"
#include "ui/production/production_reminder_badge.h"
#include "ui/scan/qr_scan_method_host.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/tappable_card.h"
#include "ui/toolkit/theme.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// One entry of a list: the drawing number over its stage, machine and status (in words) joined by " ｜ ",
// and the reminder chip of a running entry past its expected end.
TappableCard* productionJobTile(QWidget* parent, const Json& entry)
{
    // The card is the Qt parent of its labels and chip, so they are destroyed with it when a list
    // is rebuilt.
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
    // A missing stage_no and an explicit null are treated alike: the stage is left out. With
    // stage_no 2, the "2" takes the place of {n} in the text.
    if (const auto stage = entry.find("stage_no"); stage != entry.end() && !stage->is_null()) {
        parts << appText("setup_gate_no").replace(QStringLiteral("{n}"), jsonText(*stage));
    }
    const QString machine =
        machineDisplayName(jsonTextOpt(entry, "machine_no"), std::nullopt, jsonTextOpt(entry, "machine_label"));
    // An empty name is skipped, so that no two separators stand side by side.
    if (!machine.isEmpty()) {
        parts << machine;
    }
    // The server sends the status's code ("in_progress"), which the chip below reads too.
    const QString status = jsonText(entry, "status");
    parts << (status.isEmpty() ? status : appText(productionStatusTextKey(status)));
    // A stage its order's close ended: when.
    if (const QString closedAt = jsonText(entry, "end_at");
        status == QLatin1String("force_closed") && !closedAt.isEmpty()) {
        parts << closedAt;
    }
    PlainTextLabel* details = plainTextLabel(card, 14, QFont::Normal, ThemeColor::secondaryText);
    details->setObjectName(QStringLiteral("tileDetails"));
    details->setText(parts.join(QStringLiteral(u" ｜ ")));
    texts->addWidget(details);
    row->addLayout(texts, 1);
    // The badge function returns null when the entry needs no chip; the texts then take the whole
    // width.
    if (ProductionReminderChip* chip = productionOverdueBadgeFromMap(entry, card)) {
        row->addWidget(chip, 0, Qt::AlignVCenter);
    }
    return card;
}

} // namespace

// Built on the first call and kept for the program's life, so the returned reference stays valid.
// Being static, it can be called in the constructor's initialiser list, before the page itself
// exists.
const QStringList& ProductionHomePage::textKeys()
{
    static const QStringList keys = productionTextKeys() + QrScanMethodHost::textKeys()
        + QStringList{QStringLiteral("home_lists_failed"), QStringLiteral("home_lists_retry"),
                      QStringLiteral("invalid_machine_qr"), QStringLiteral("invalid_qr_login")};
    return keys;
}

ProductionHomePage::ProductionHomePage(const Session& session, std::optional<QString> initialControlNo, QWidget* parent)
    : JobHomePage(session,
                  Config{QStringLiteral("productionHomePage"), QStringLiteral("productionLists"), textKeys(),
                         TextKeys{"module_production", "prod_enter_control_no", "prod_query", "prod_querying",
                                  "prod_scan_barcode", "prod_control_no_not_found", "prod_active_jobs",
                                  "prod_no_active", "prod_recent_jobs", "prod_no_recent"},
                         productionJobTile},
                  parent)
    , _initialControlNo(std::move(initialControlNo))
    , _api(session.cookie, session.language)
{
    // Another screen changed a run or a fault: the lists may be out of date.
    _refreshListener = ProductionReminderRefresh::addListener([this] { fireAndForget(_loadLists()); });
    // Comes last, when _api is built and virtual calls reach this class's overrides; neither holds
    // while the base constructor runs.
    start();
}

// The listener captures the bare page pointer, so it has to be removed before the page is gone, or
// the next refresh would call into a destroyed object.
ProductionHomePage::~ProductionHomePage()
{
    ProductionReminderRefresh::removeListener(_refreshListener);
}

QCoro::Task<Json> ProductionHomePage::_fetchLists() const
{
    return _api.homeLists();
}

// Takes the control number by value because a coroutine outlives the caller's argument. A failed
// lookup is not caught here and reaches the awaiting caller as an exception.
QCoro::Task<void> ProductionHomePage::_lookUpAndOpen(QString controlNo)
{
    QPointer<ProductionHomePage> self(this);
    ProductionPayload payload = co_await _api.lookup(controlNo);
    if (!self) {
        co_return;
    }
    // No machine code and no auto-open: the job screen starts with no stage selected, and the user
    // picks one.
    co_await appPageRoute(
        this, new ProductionJobPage(_api, std::move(payload), std::nullopt, kProductionHomeRoute, false, session()));
}

QCoro::Task<void> ProductionHomePage::_afterFirstLoad()
{
    // A missing number and one of blanks only both end up empty, and nothing opens.
    const QString initial = _initialControlNo.value_or(QString()).trimmed();
    if (!initial.isEmpty()) {
        co_await _openControl(initial, false);
    }
}
