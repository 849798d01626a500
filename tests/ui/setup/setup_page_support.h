/*
 * Test support for the setup screens: probes read and drive the pages' internal state, request
 * helpers pick out what the fake server was sent, and JSON builders supply payloads. A test
 * typically creates a scene, scripts replies by action, pushes a page built from one of the
 * payloads, then drives it through its buttons or a probe. The running and sample payloads are
 * derived from productionSetup(), so a change there reaches them too. Coroutines started here are
 * not awaited, so a test has to wait for their effect on the page or the server.
 */
#pragma once

#include "core/base/fire_and_forget.h"
#include "core/machine_fault/machine_fault_info.h"
#include "core/net/json_read.h"
#include "core/setup/setup_api.h"
#include "support/session_with_rights.h"
#include "support_ui/ng_page_support.h"
#include "support_ui/page_scene.h"
#include "ui/exception/ng_entry_page.h"
#include "ui/module_home/control_no_query_box.h"
#include "ui/setup/piece_time_fields.h"
#include "ui/setup/setup_home_page.h"
#include "ui/setup/setup_job_page.h"
#include "ui/setup/setup_ng_page.h"
#include "ui/setup/setup_sample_page.h"
#include "ui/setup/setup_stage_page.h"
#include "ui/toolkit/labeled_text_field.h"
#include "ui/toolkit/navigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>

#include <memory>

// What the setup screen tests read off a screen and how they drive it.

class SetupHomePageProbe {
public:
    // Not the opposite of busy(): a page still loading is neither. A null page counts as not idle,
    // so a wait can poll this before the page exists.
    static bool idle(SetupHomePage* page) { return page && page->_loaded && page->_textsDrawn && !page->_busy; }
    static bool busy(SetupHomePage* page) { return page->_busy; }
    static QString scanError(SetupHomePage* page) { return page->_query->scanError(); }
    static int resetCounter(SetupHomePage* page) { return page->_query->resetCounter(); }
    static LabeledTextField* field(SetupHomePage* page) { return page->_query->field(); }
    // Calls the coroutine directly, past the query field, and returns without waiting for it to
    // finish.
    static void scan(SetupHomePage* page, const QString& text) { fireAndForget(page->_openControl(text, true)); }
};

// The 30-s refresh of a setup run's screen, now; the flag is set once its answer was dealt with.
template <class Page>
std::shared_ptr<bool> refreshSetupRun(Page* page, QCoro::Task<void> (Page::*reload)())
{
    // Shared between the caller and the coroutine, so a test that gives up early leaves no
    // dangling flag behind.
    auto done = std::make_shared<bool>(false);
    // Task and flag are parameters, not captures: parameters live in the coroutine frame, while
    // captures would die with the temporary lambda at the first suspension.
    fireAndForget([](QCoro::Task<void> task, std::shared_ptr<bool> flag) -> QCoro::Task<void> {
        // An exception from the reload is rethrown here and skips the next line, so the flag then
        // stays false.
        co_await std::move(task);
        *flag = true;
    }((page->*reload)(), done));
    // May already be true: a QCoro task starts at once and can finish without suspending.
    return done;
}

class SetupJobPageProbe {
public:
    static bool busy(SetupJobPage* page) { return page->_busy; }
};

class SetupStagePageProbe {
public:
    static std::shared_ptr<bool> refresh(SetupStagePage* page)
    {
        // Page is named explicitly so that a pointer to a member inherited from a base class
        // converts; left to deduction, the two arguments could disagree on the type.
        return refreshSetupRun<SetupStagePage>(page, &SetupStagePage::_reloadDuration);
    }
    static bool busy(SetupStagePage* page) { return page->_busy; }
    static bool timerActive(SetupStagePage* page) { return page->_timer.isActive(); }
    // A reference into the page: it follows later changes and ends with the page.
    static const MachineFaultInfo& shownFault(SetupStagePage* page) { return page->_shownFault; }
    static std::optional<QString> selectedMachine(SetupStagePage* page) { return page->_selectedMachine; }
    static void selectMachine(SetupStagePage* page, const QString& code)
    {
        // The code is stored as given, without the picker, so nothing is redrawn until _render()
        // below brings the widgets in line with it.
        page->_selectedMachine = code;
        page->_render();
    }
    static QString faultMachine(SetupStagePage* page) { return page->_faultMachineCode(); }
    static void editPiece(SetupStagePage* page, long long stageNo)
    {
        // Matches the stage number, not the position in the list: stage 2 is the second entry of
        // productionSetup(). A number the payload lacks does nothing.
        for (const SetupStageInfo& stage : page->_payload.stages) {
            if (stage.stageNo == stageNo) {
                fireAndForget(page->_editStagePiece(stage));
            }
        }
    }
};

class SetupSamplePageProbe {
public:
    static std::shared_ptr<bool> refresh(SetupSamplePage* page)
    {
        return refreshSetupRun<SetupSamplePage>(page, &SetupSamplePage::_reloadDuration);
    }
    static bool busy(SetupSamplePage* page) { return page->_busy; }
    static bool timerActive(SetupSamplePage* page) { return page->_timer.isActive(); }
    static const MachineFaultInfo& shownFault(SetupSamplePage* page) { return page->_shownFault; }
    static void selectMachine(SetupSamplePage* page, const QString& code)
    {
        // Stored verbatim, which lets a test choose a code in odd spelling such as " mill_03 " or
        // one the payload does not list.
        page->_selectedMachine = code;
        page->_render();
    }
};

// The NG registration of either module.
class NgEntryPageProbe {
public:
    static bool busy(NgEntryPage* page) { return page->_busy; }
    static bool changingRecord(NgEntryPage* page) { return page->_changingRecord; }
    static void voidNg(NgEntryPage* page, const Json& record) { fireAndForget(page->_voidNg(record)); }
};

// SetupNgPage converts to its base NgEntryPage here, so the shared state is read through the one
// probe of that base.
class SetupNgPageProbe {
public:
    static bool busy(SetupNgPage* page) { return NgEntryPageProbe::busy(page); }
    static bool voiding(SetupNgPage* page) { return NgEntryPageProbe::changingRecord(page); }
    static void voidNg(SetupNgPage* page, const Json& record) { NgEntryPageProbe::voidNg(page, record); }
};

inline const QString kSetupPath = QStringLiteral("/api/setup_api.php");
inline const QString kFaultPath = QStringLiteral("/api/machine_fault_api.php");

// The action of a request to the setup or fault endpoint: the query's for GETs, the body's for POSTs.
// Types a piece time into the page's fields.
inline void typePiece(QWidget* page, const QString& minutes, const QString& seconds)
{
    // The fields must already be built on the page, since the first match is used directly. 125 s
    // is typed as "2" and "5".
    auto* fields = page->findChild<PieceTimeFields*>();
    fields->minutesInput()->setText(minutes);
    fields->secondsInput()->setText(seconds);
}

inline QString actionOf(const FakeServer::Request& request)
{
    if (request.method == "GET") {
        return request.queryValue(QStringLiteral("action"));
    }
    // A body that is no JSON object yields an empty action, which answerActions() refuses unless
    // an empty key was scripted.
    const std::optional<Json> body = parseJsonObject(request.body);
    return body ? jsonText(*body, "action") : QString();
}

// Returns copies in the order the server lists them, so a result is a snapshot: call it again to
// see requests that arrive later. Tests compare its size to prove that something was sent once or
// not at all.
inline QList<FakeServer::Request> requestsFor(const FakeServer& server, const QString& path, const char* action)
{
    QList<FakeServer::Request> out;
    for (const FakeServer::Request& request : server.requestsTo(path)) {
        if (actionOf(request) == QLatin1String(action)) {
            out.append(request);
        }
    }
    return out;
}

// A body that does not parse becomes an empty object, so a comparison with the expected body fails
// as an ordinary mismatch.
inline Json bodyOf(const FakeServer::Request& request)
{
    return parseJsonObject(request.body).value_or(Json::object());
}

// Answers each action of the endpoint with its own reply; an action not listed is refused.
inline void answerActions(FakeServer& server, const QString& path, QMap<QString, FakeServer::Response> replies)
{
    // The handler keeps its own copy of the map, since it runs long after this call returned.
    // Repeated requests for an action get the same reply.
    server.on("", path, [replies](const FakeServer::Request& request) {
        return replies.value(actionOf(request), FakeServer::Response::json(R"({"success":false})"));
    });
}

inline FakeServer::Response jsonReply(const Json& body)
{
    // dump() writes UTF-8, so the Chinese names in the payloads reach the page unchanged.
    return FakeServer::Response::json(QByteArray::fromStdString(body.dump()));
}

// A production setup of two stages: stage 1 completed (125 s, not locked), stage 2 current.
inline Json productionSetup()
{
    // current_stage repeats stage 2 by value and has to be kept in step with the list by hand.
    // Tests rely on several of these values, among them control number C1, quantity 40 and process
    // code A20.
    return Json::parse(R"({
      "success": true,
      "job": {"id": 31, "control_no": "C1", "drawing_no": "DWG-1", "quantity": 40,
              "current_process": "銑床", "current_process_code": "A20", "machine_kind": "mill"},
      "workflow": {"mode": "production", "total_stages": 2},
      "stages": [
        {"stage_no": 1, "status": "completed", "piece_seconds": 125, "piece_seconds_locked": false},
        {"stage_no": 2, "status": "pending", "piece_seconds": 0}
      ],
      "current_stage": {"stage_no": 2, "status": "pending", "piece_seconds": 0},
      "active_run": null,
      "ng_records": [],
      "machines": [{"code": "MILL_01", "name": "", "kind": "mill"}, {"code": "MILL_03", "name": "", "kind": "mill"}],
      "machine_fault": {"active": false}
    })");
}

// The same with stage 2 running on MILL_03.
inline Json runningSetup()
{
    Json setup = productionSetup();
    const Json run = Json::parse(R"({"id": 9, "stage_no": 2, "machine_no": "MILL_03", "machine_label": "",
        "start_at": "2026-11-05 08:00:00", "duration_seconds": 600, "status": "in_progress",
        "timing_state": "running"})");
    // Index 1 is stage 2. The run is put in three places: the stage, the current stage and the top
    // level.
    setup["stages"][1]["status"] = "in_progress";
    setup["stages"][1]["active_run"] = run;
    // Assignment copies, so this has to follow the two changes to the stage above; earlier,
    // current_stage would still be pending and without a run.
    setup["current_stage"] = setup["stages"][1];
    setup["active_run"] = run;
    return setup;
}

inline SetupPayload payloadOf(const Json& json)
{
    return SetupPayload::fromJson(json);
}

inline const FakeServer::Response& noFault()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The fault endpoint reports success as "ok", the setup endpoint as "success".
    static const FakeServer::Response reply =
        FakeServer::Response::json(R"({"ok":true,"machine_fault":{"active":false}})");
    return reply;
}

// A scripted server, a module home named "setup_home" under the screens, and a setup client.
struct SetupScene : PageScene {
    // The language shows up as "lang" in the request bodies that tests compare.
    SetupApi api{QStringLiteral("PHPSESSID=s"), QStringLiteral("zh-TW")};
    // A bare widget: tests just check whether it is the top page again once a setup screen has
    // closed.
    QWidget* home = new QWidget;

    explicit SetupScene(QSize size = QSize(1280, 720))
        : PageScene(size)
    {
        // A default for tests that script no fault replies, because a pushed page asks this
        // endpoint for the machine's fault status by itself.
        server.on("POST", kFaultPath, noFault());
        // The route name must equal the one pushStage() and pushSample() hand to their pages,
        // which return to it when done.
        navigator.pushDetached(home, QStringLiteral("setup_home"));
    }

    // No fixed machine (nullopt) and an empty one are different cases. The default rights cover
    // reporting and clearing faults, so a test about missing rights has to pass its own list.
    SetupStagePage* pushStage(const Json& setup, std::optional<QString> fixedMachine = std::nullopt,
                              const QString& role = QStringLiteral("technician"),
                              const QStringList& permissions = {QStringLiteral("machine_fault_report"),
                                                                QStringLiteral("machine_fault_clear")})
    {
        auto* page = new SetupStagePage(api, payloadOf(setup), std::move(fixedMachine), QStringLiteral("setup_home"),
                                        sessionWithRights(role, permissions));
        navigator.pushDetached(page);
        // Handles the events pending after the push; server replies may still be on their way, so
        // tests wait for those themselves.
        QCoreApplication::processEvents();
        return page;
    }

    SetupSamplePage* pushSample(const Json& setup, std::optional<QString> fixedMachine = std::nullopt,
                                const QString& role = QStringLiteral("technician"),
                                const QStringList& permissions = {QStringLiteral("machine_fault_report"),
                                                                  QStringLiteral("machine_fault_clear")})
    {
        // The payload given here and a scripted "lookup" reply are independent: a test scripts the
        // latter to say what the server knows later on.
        auto* page = new SetupSamplePage(api, payloadOf(setup), std::move(fixedMachine), QStringLiteral("setup_home"),
                                         sessionWithRights(role, permissions));
        navigator.pushDetached(page);
        QCoreApplication::processEvents();
        return page;
    }
};

// A sample-mode order of the mill; `status` empty: no sample run yet.
inline Json sampleSetup(const char* status = "")
{
    Json setup = productionSetup();
    setup["workflow"] = Json{{"mode", "sample"}, {"total_stages", nullptr}};
    // A sample has no stages, so what productionSetup() filled in is emptied again; job and
    // machines stay.
    setup["stages"] = Json::array();
    setup["current_stage"] = nullptr;
    setup["sample_run"] = nullptr;
    // Looks at the first character, so status must not be null. "completed" gives run 40 on
    // MILL_03 with 600 s, "" leaves sample_run null. timing_state is "running" whatever the
    // status; tests of a pause overwrite it.
    if (*status) {
        setup["sample_run"] = Json{{"id", 40},
                                   {"machine_no", "MILL_03"},
                                   {"machine_label", ""},
                                   {"start_at", "2026-11-05 08:00:00"},
                                   {"duration_seconds", 600},
                                   {"status", status},
                                   {"timing_state", "running"}};
    }
    return setup;
}

// The NG reasons of the setup type the scripted server offers; "其他" asks for a note.
inline FakeServer::Response setupNgOptions()
{
    // Reason 3 leaves is_other out, so an absent flag is part of the data as well.
    return FakeServer::Response::json(R"({"success":true,"options":[
        {"id":1,"name":"尺寸不良","is_other":false},{"id":3,"name":"毛邊"},{"id":9,"name":"其他","is_other":true}]})");
}

// The shown button of that name.
inline QPushButton* buttonOf(QWidget* page, const char* name)
{
    // Finds hidden buttons too, which lets a test ask whether one is visible; null when the page
    // has no button of that name.
    return page->findChild<QPushButton*>(QString::fromLatin1(name));
}

// The text of the shown label of that name; empty when none shows.
inline QString labelOf(QWidget* page, const char* name)
{
    return shownTexts(page, QString::fromLatin1(name)).value(0);
}

// The NG screen pushed over the setup home, and the value it closes with once it closed.
struct SetupNgScene : SetupScene {
    // Null until the constructor body creates it, after the replies are scripted.
    SetupNgPage* page = nullptr;
    // Without a value while the screen is open; a screen closed with no result leaves an invalid
    // QVariant in it, so the two can be told apart.
    std::optional<QVariant> result;

    // "ng_options" answers setupNgOptions() unless given; an action not given is refused.
    explicit SetupNgScene(const Json& setup, QMap<QString, FakeServer::Response> replies = {})
    {
        // A reply given by the test wins, for example one that makes loading the reasons fail.
        if (!replies.contains(QStringLiteral("ng_options"))) {
            replies.insert(QStringLiteral("ng_options"), setupNgOptions());
        }
        // Has to precede the push, or the page's first request would find no scripted reply.
        answerActions(server, kSetupPath, replies);
        page = new SetupNgPage(api, payloadOf(setup));
        fireAndForget(awaitClose(&navigator, page, &result));
        // Texts, then the reasons (none when they fail to load).
        (void)QTest::qWaitFor([this] { return !requestsFor(server, kSetupPath, "ng_options").isEmpty(); }, 5000);
        (void)QTest::qWaitFor([this] { return !shownNamed(page, QStringLiteral("reasonRow")).isEmpty(); }, 1000);
    }

    // The push it awaits ends while the members it sets are still there.
    ~SetupNgScene() { navigator.endRoutes(); }

    // Works through pointers into the scene, which therefore have to stay valid until the push
    // ends.
    static QCoro::Task<void> awaitClose(Navigator* navigator, QWidget* page, std::optional<QVariant>* out)
    {
        *out = co_await navigator->push(page);
    }

    // False while the screen is open, and also when it closed with nothing or with a value of
    // another type.
    bool closedWithPayload() const { return result && result->metaType() == QMetaType::fromType<SetupPayload>(); }
};
