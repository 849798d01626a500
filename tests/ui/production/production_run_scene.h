#pragma once

#include "core/production/production_reminder_refresh.h"
#include "support/session_with_rights.h"
#include "ui/production/production_ng_screen_opener.h"
#include "ui/production/production_page_support.h"
#include "ui/production/production_run_page.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>

#include <functional>
#include <memory>
#include <optional>

// What the run screen tests read off the screen and how they drive it.
class ProductionRunPageProbe {
public:
    static bool busy(ProductionRunPage* page) { return page->_busy; }
    static bool timerActive(ProductionRunPage* page) { return page->_timer.isActive(); }
    static const MachineFaultInfo& shownFault(ProductionRunPage* page) { return page->_shownFault; }
    static const ProductionPayload& payload(ProductionRunPage* page) { return page->_payload; }
    static QLineEdit* qtyInput(ProductionRunPage* page) { return page->_qtyField->input(); }
    // The completion, also while its button is disabled.
    static void complete(ProductionRunPage* page) { fireAndForget(page->_complete()); }
    static void openNg(ProductionRunPage* page) { fireAndForget(page->_openNg()); }
    // The 30-s refresh, now; the flag is set once its answer was dealt with.
    static std::shared_ptr<bool> refresh(ProductionRunPage* page)
    {
        auto done = std::make_shared<bool>(false);
        fireAndForget([](QCoro::Task<void> reload, std::shared_ptr<bool> flag) -> QCoro::Task<void> {
            co_await std::move(reload);
            *flag = true;
        }(page->_reloadDuration(), done));
        return done;
    }
};

// A work order of two stages whose stage 2 runs as run 7 on MILL_03: planned 10, 90 s a piece.
inline Json productionRunJob()
{
    Json job = productionJob();
    job["workflow"] = Json{{"total_stages", 2}};
    job["stages"] = Json::array({Json{{"stage_no", 1}, {"production_status", "completed"}},
                                 Json{{"stage_no", 2}, {"production_status", "in_progress"}}});
    Json run = runningOn("MILL_03", 7);
    run["stage_no"] = 2;
    run["planned_qty"] = 10;
    run["mold_qty"] = 2;
    run["piece_seconds"] = 90;
    run["expected_end_at"] = "2026-11-05 10:00:00";
    run["started_by_name"] = "Budi Santoso";
    run["duration_seconds"] = 3600;
    job["stages"][1]["active_run"] = run;
    return job;
}

// The same payload with stage 2's run changed by `change`.
template <typename Change>
Json withRun(Change change)
{
    Json job = productionRunJob();
    change(job["stages"][1]["active_run"]);
    return job;
}

inline Json abnormalPaused(Json& run)
{
    run["timing_state"] = "abnormal_paused";
    run["timing_paused"] = true;
    run["abnormal_pauses"] = Json::array({Json{{"reason_code", "tool_wear"},
                                               {"note", "換刀"},
                                               {"paused_at", "2026-11-05 09:00:00"},
                                               {"wall_pause_seconds", 600},
                                               {"started_by_name", "林美玲"},
                                               {"status", "paused"},
                                               {"is_open", true}}});
    return run;
}

inline FakeServer::Response faultStatus(bool active)
{
    return jsonReply(Json{
        {"ok", true}, {"machine_fault", {{"active", active}, {"fault_started_at", active ? "2026-11-05 09:30" : ""}}}});
}

// The visible top-level dialog of that name, once it shows.
inline QDialog* shownDialog(const char* name)
{
    QDialog* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::allWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(widget);
                if (dialog && dialog->objectName() == QLatin1String(name) && dialog->isVisible()) {
                    found = dialog;
                }
            }
            return found != nullptr;
        },
        5000);
    return found;
}

inline void clickIn(QDialog* dialog, const char* button)
{
    QVERIFY(dialog);
    dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

// Stands in for the NG screen: hands back what `answer` makes of the payload it was given
// (none: left without saving).
class FakeNgOpener {
public:
    using Answer = std::function<std::optional<ProductionPayload>(const ProductionPayload& given)>;

    explicit FakeNgOpener(Answer answer)
        : _saved(productionNgScreenOpener())
    {
        productionNgScreenOpener() = [this, answer](QWidget*, ProductionApi, ProductionPayload given,
                                                    std::optional<long long> runId) -> QCoro::Task<ProductionNgResult> {
            ++opened;
            runIds.append(runId);
            ProductionNgResult closed{answer(given)};
            co_return closed;
        };
    }
    // Hands back that payload, or none.
    explicit FakeNgOpener(std::optional<Json> result = std::nullopt)
        : FakeNgOpener([result](const ProductionPayload&) -> std::optional<ProductionPayload> {
            if (!result) {
                return std::nullopt;
            }
            return ProductionPayload::fromJson(*result);
        })
    {
    }
    ~FakeNgOpener() { productionNgScreenOpener() = _saved; }
    FakeNgOpener(const FakeNgOpener&) = delete;
    FakeNgOpener& operator=(const FakeNgOpener&) = delete;

    int opened = 0;
    QList<std::optional<long long>> runIds; // the run each opening booked NG to

private:
    ProductionNgScreenOpener _saved;
};

// Counts the change signals and keeps the run ids they named.
class SignalLog {
public:
    SignalLog()
        : _id(ProductionReminderRefresh::addListener([this] { runIds.append(ProductionReminderRefresh::lastRunId()); }))
    {
    }
    ~SignalLog() { ProductionReminderRefresh::removeListener(_id); }
    SignalLog(const SignalLog&) = delete;
    SignalLog& operator=(const SignalLog&) = delete;

    QList<std::optional<long long>> runIds;

private:
    int _id;
};

// The production scene with the fault endpoint answering "no fault", and the run screen pushed.
struct ProductionRunScene : ProductionScene {
    ProductionRunScene() { server.on("POST", kFaultPath, faultStatus(false)); }

    ProductionRunPage* pushRun(const Json& payload, const QString& role = QStringLiteral("admin"),
                               const QStringList& permissions = {}, long long stageNo = 2)
    {
        auto* page = new ProductionRunPage(api, ProductionPayload::fromJson(payload), stageNo,
                                           QStringLiteral("production_home"), sessionWithRights(role, permissions));
        navigator.pushDetached(page);
        QCoreApplication::processEvents();
        return page;
    }

    QList<FakeServer::Request> faultRequests(const char* action) const
    {
        return requestsFor(server, kFaultPath, action);
    }
};
