/*
 * Gives the production screen tests their shared fixtures: probes that read and drive private
 * state of the home and job pages, a recorder put in place of the run screen, a sample order as
 * JSON, and a scene joining a scripted server, a client and a home page. A test can edit the
 * sample order, push a page built from it and then check the page's state or the requests the
 * server received. The run screen opener is state outside the scene, so a recorder must live as
 * long as a page may open runs through it.
 */
#pragma once

#include "core/base/fire_and_forget.h"
#include "core/net/json_read.h"
#include "core/production/production_api.h"
#include "support/session_with_rights.h"
#include "support_ui/ng_page_support.h"
#include "support_ui/page_scene.h"
#include "ui/module_home/control_no_query_box.h"
#include "ui/production/production_home_page.h"
#include "ui/production/production_job_page.h"
#include "ui/production/production_qty_edit_page.h"
#include "ui/production/production_screen_openers.h"
#include "ui/setup/setup_page_support.h"
#include "ui/toolkit/labeled_text_field.h"

#include <QList>
#include <QPushButton>
#include <QTest>

// What the production screen tests read off a screen and how they drive it.

class ProductionHomePageProbe {
public:
    // A null page counts as not idle, so this can be polled before the page exists; `busy` needs a
    // live page.
    static bool idle(ProductionHomePage* page) { return page && page->_loaded && page->_textsDrawn && !page->_busy; }
    static bool busy(ProductionHomePage* page) { return page->_busy; }
    static QString scanError(ProductionHomePage* page) { return page->_query->scanError(); }
    static int resetCounter(ProductionHomePage* page) { return page->_query->resetCounter(); }
    static LabeledTextField* field(ProductionHomePage* page) { return page->_query->field(); }
    // Starts the page's own opening coroutine without typing into the field, and may return before
    // it is done, so wait on the page's state afterwards.
    static void scan(ProductionHomePage* page, const QString& text) { fireAndForget(page->_openControl(text, true)); }
};

class ProductionJobPageProbe {
public:
    static bool busy(ProductionJobPage* page) { return page->_busy; }
    static std::optional<long long> selected(ProductionJobPage* page) { return page->_selectedStageNo; }
    static const ProductionPayload& payload(ProductionJobPage* page) { return page->_payload; }
    static LabeledTextField* mold(ProductionJobPage* page) { return page->_moldField; }
    static LabeledTextField* planned(ProductionJobPage* page) { return page->_plannedField; }
    // A number the page has no stage for changes nothing and reports nothing; `selected` shows
    // whether it took effect.
    static void select(ProductionJobPage* page, long long stageNo)
    {
        if (const ProductionStageInfo* stage = page->_stageByNo(stageNo)) {
            page->_selectStage(*stage);
        }
    }
};

inline const QString kProductionPath = QStringLiteral("/api/production_api.php");

// Stands in for the run screen while it lives: records the stages it was asked to open and
// closes at once.
class RecordingRunOpener {
public:
    // Keeps the current opener before replacing it. The replacement holds `this`, so it must not
    // be called after the recorder is gone, and nested recorders must be destroyed in reverse
    // order to leave the first opener in place.
    RecordingRunOpener()
        : _saved(productionRunScreenOpener())
    {
        productionRunScreenOpener() = [this](QWidget*, ProductionApi, ProductionPayload payload, long long stageNo,
                                             QString backTarget, Session) -> QCoro::Task<void> {
            opened.append(stageNo);
            backTargets.append(backTarget);
            payloads.append(std::move(payload));
            co_return;
        };
    }
    ~RecordingRunOpener() { productionRunScreenOpener() = _saved; }
    // A copy would put the saved opener back a second time, while the installed one still pointed
    // at the first object.
    RecordingRunOpener(const RecordingRunOpener&) = delete;
    RecordingRunOpener& operator=(const RecordingRunOpener&) = delete;

    // The three lists grow together, so the same index in each belongs to one call.
    QList<long long> opened;
    QStringList backTargets;
    // The order each was opened with.
    QList<ProductionPayload> payloads;

private:
    ProductionRunScreenOpener _saved;
};

// A work order of three stages (total not sent): stage 1 made with one finished run, stage 2 set
// up on MILL_03 and startable, stage 3 still being set up.
inline Json productionJob()
{
    // Stage 1 adds up: 95 good and 5 NG make the 100 processed. The NG list is empty, so that 5
    // stands only in the stage's and the run's own figures. The finisher's name is just spaces,
    // and stage 3 leaves out `can_start` and the production status, so blank and absent values are
    // part of the sample.
    return Json::parse(R"({
      "success": true,
      "job": {"id": 31, "control_no": "C9", "drawing_no": "DWG-9", "quantity": 100, "current_process": "銑床"},
      "stages": [
        {"stage_no": 1, "setup_status": "completed", "setup_completed": true, "production_status": "completed",
         "machine_no": "MILL_01", "good_qty": 95, "ng_qty": 5, "processed_qty": 100, "available_qty": 0,
         "piece_seconds": 60, "can_start": false,
         "completed_runs": [{"id": 41, "processed_qty": 100, "good_qty": 95, "ng_qty": 5,
                             "completed_at": "2026-11-05 10:00:00", "completed_by_name": "  ",
                             "duration_seconds": 3600, "status": "completed"}]},
        {"stage_no": 2, "setup_status": "completed", "setup_completed": true, "production_status": "",
         "machine_no": "MILL_03", "available_qty": 50, "piece_seconds": 30, "can_start": true},
        {"stage_no": 3, "setup_status": "in_progress", "setup_completed": false, "machine_no": "MILL_03",
         "available_qty": 0}
      ],
      "ng_records": [],
      "permissions": {"edit_production_quantity": true},
      "machine_fault": {"active": false}
    })");
}

// An active run of a stage on a machine.
inline Json runningOn(const char* machine, long long id = 77)
{
    return Json{{"id", id},
                {"machine_no", machine},
                {"status", "in_progress"},
                {"start_at", "2026-11-05 08:00:00"},
                {"timing_state", "running"}};
}

// A scripted server and a production client in front of a module home named "production_home".
struct ProductionScene : PageScene {
    ProductionApi api{QStringLiteral("PHPSESSID=p"), QStringLiteral("zh-TW")};
    QWidget* home = new QWidget;

    explicit ProductionScene(QSize size = QSize(1280, 900))
        : PageScene(size)
    {
        navigator.pushDetached(home, QStringLiteral("production_home"));
    }

    ProductionJobPage* pushJob(const Json& payload, std::optional<QString> machine = std::nullopt,
                               bool autoOpen = false)
    {
        // The session carries the module's right only; the right to edit quantities is in the
        // payload's permissions.
        auto* page = new ProductionJobPage(
            api, ProductionPayload::fromJson(payload), std::move(machine), QStringLiteral("production_home"), autoOpen,
            sessionWithRights(QStringLiteral("worker"), {QStringLiteral("module_production")}));
        navigator.pushDetached(page);
        // Runs the events already waiting; it does not wait for server answers, so a test that
        // needs them has to do that itself.
        QCoreApplication::processEvents();
        return page;
    }

    QList<FakeServer::Request> requests(const char* action) const
    {
        return requestsFor(server, kProductionPath, action);
    }
};
