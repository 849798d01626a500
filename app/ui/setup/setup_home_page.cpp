/*
 * Takes a control number to the fitting setup screen and keeps opening screens for as long as each
 * one hands back a payload. The base class gets its lists from _fetchLists() and its tiles from
 * setupJobTile(), while _lookUpAndOpen() turns a number into a SetupPayload. _workPage() then
 * picks the screen from that payload, so a screen moves the user on by closing with a new one.
 */
#include "ui/setup/setup_home_page.h"

#include "core/l10n/app_text.h"
#include "core/machines/machine_catalog.h"
#include "core/setup/setup_language_keys.h"
#include "core/setup/setup_status_text.h"
#include "ui/navigation/app_navigation.h"
#include "ui/scan/qr_scan_method_host.h"
#include "ui/setup/setup_job_page.h"
#include "ui/setup/setup_sample_page.h"
#include "ui/setup/setup_stage_page.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/tappable_card.h"
#include "ui/toolkit/theme.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

// One entry of a list: drawing number, mode, and stage, machine and status joined by "｜".
TappableCard* setupJobTile(QWidget* parent, const Json& entry)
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
    // Only the two known modes get a line; a missing or different mode shows none instead of
    // passing as production.
    if (mode == QLatin1String("sample") || mode == QLatin1String("production")) {
        PlainTextLabel* modeLine = plainTextLabel(card, 14, QFont::Normal, ThemeColor::secondaryText);
        modeLine->setObjectName(QStringLiteral("tileMode"));
        modeLine->setText(appText("setup_mode") + QStringLiteral(u"：")
                          + appText(mode == QLatin1String("sample") ? "setup_mode_sample" : "setup_mode_production"));
        layout->addWidget(modeLine);
    }

    // The parts are gathered first so that an absent one leaves no stray separator: with a stage
    // and a status but no machine, the line holds a single "｜".
    QStringList parts;
    // The key may be missing or hold a JSON null, and both mean there is no stage to show.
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
    : JobHomePage(session,
                  Config{QStringLiteral("setupHomePage"), QStringLiteral("setupLists"), textKeys(),
                         TextKeys{"module_setup", "setup_enter_control_no", "setup_query", "setup_querying",
                                  "setup_scan_barcode", "setup_control_no_not_found", "setup_active_jobs",
                                  "setup_no_active", "setup_recent_jobs", "setup_no_recent"},
                         setupJobTile},
                  parent)
    , _api(session.cookie, session.language)
{
    // Called here because a virtual call made while the base is being built would not reach this
    // class's overrides, and _api exists only from this point.
    start();
}

QCoro::Task<Json> SetupHomePage::_fetchLists() const
{
    return _api.homeLists();
}

QCoro::Task<void> SetupHomePage::_lookUpAndOpen(QString controlNo)
{
    // The page can be destroyed during either wait, so self is checked after each co_await before
    // a member is used. controlNo is taken by value so that it outlives the suspension. A lookup
    // that throws is not caught here and goes to whoever awaits the task.
    QPointer<SetupHomePage> self(this);
    const SetupPayload payload = co_await _api.lookup(controlNo);
    if (!self) {
        co_return;
    }
    // Each screen may hand back the payload the next one carries on with.
    QWidget* page = _workPage(payload);
    // An order without a workflow, for example, opens SetupJobPage; that closes with a production
    // payload, _workPage() answers with a SetupStagePage, and the loop ends once a screen closes
    // without a payload.
    while (page) {
        const QVariant result = co_await appPageRoute(this, page);
        if (!self) {
            co_return;
        }
        if (result.metaType() == QMetaType::fromType<SetupPayload>()) {
            page = _workPage(result.value<SetupPayload>());
        } else {
            page = nullptr;
        }
    }
}

QWidget* SetupHomePage::_workPage(const SetupPayload& payload) const
{
    // Has to come before the mode test: without a workflow the order goes to the screen where a
    // mode is chosen, whatever the mode field holds.
    if (!payload.hasWorkflow()) {
        return new SetupJobPage(_api, payload);
    }
    if (payload.mode == QLatin1String("sample")) {
        // From here the sample screen gets no role and no rights: its fault actions stay hidden.
        Session withoutRights = session();
        // withoutRights is a copy, so the home page's own session keeps its role and permissions.
        withoutRights.role.clear();
        withoutRights.permissions.clear();
        return new SetupSamplePage(_api, payload, std::nullopt, kSetupHomeRoute, withoutRights);
    }
    return new SetupStagePage(_api, payload, std::nullopt, kSetupHomeRoute, session());
}
