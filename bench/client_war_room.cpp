#include "bench_client.h"
#include "bench_probe.h"
#include "core/auth/session.h"
#include "core/net/json_read.h"
#include "core/war_room/war_room_records.h"
#include "ui/war_room/war_room_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QToolButton>

#include <set>
#include <vector>

// Hands the board a reply as a successful load does, without the network in between.
class WarRoomPageProbe {
public:
    explicit WarRoomPageProbe(WarRoomPage* page)
        : _page(page)
    {
    }
    bool idle() const { return !_page->_inFlight; }
    bool apply(const QByteArray& reply)
    {
        const std::optional<Json> parsed = parseJsonObject(reply);
        if (!parsed) {
            return false;
        }
        _page->_dashboard = WarRoomDashboard::fromJson(*parsed);
        _page->_loading = false;
        _page->_error.clear();
        _page->_render();
        return true;
    }

private:
    WarRoomPage* _page;
};

namespace {

constexpr int kMachines = 300;
constexpr int kRepeats = 11;

// Layout and paint of what was changed.
void drain()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

// A dashboard of `kMachines` machines over the three departments; the machines of `paused`
// are in an abnormal pause.
QByteArray warRoomBenchReply(const std::set<int>& paused)
{
    static const char* const kinds[] = {"lathe", "mill", "drill", "grinder"};
    Json machines = Json::array();
    for (int index = 0; index < kMachines; ++index) {
        const std::string code = "M" + std::to_string(1000 + index);
        const bool pause = paused.count(index) > 0;
        Json occupancy{{"control_no", "C-" + code},
                       {"drawing_no", "D-" + code},
                       {"process_name", "銑削"},
                       {"operator_name", "Budi Santoso"}};
        if (pause) {
            occupancy["abnormal_reason_label_key"] = "prod_abnormal_reason_tool_break";
        }
        machines.push_back(Json{{"machine_code", code},
                                {"machine_name", "機台 " + std::to_string(index)},
                                {"kind", kinds[index % 4]},
                                {"sort_order", index / 4},
                                {"status_group", pause ? "abnormal" : "production"},
                                {"elapsed_seconds", 600 + index},
                                {"occupancy", std::move(occupancy)}});
    }
    return QByteArray::fromStdString(Json{
        {"success", true},
        {"summary", {{"production", kMachines - int(paused.size())}, {"abnormal", int(paused.size())}}},
        {"machines", std::move(machines)},
        {"server_time", "2026-12-14 09:30:00"},
        {"today_abnormal_count", 3},
        {"today_abnormal_seconds", 2700}}.dump());
}

// The war room with 300 machines: the first build of the board from a reply, a refresh in which
// ten machines change state (parse, model, card updates, layout and paint), and parsing the
// same reply bytes alone.
int benchClientWarRoom(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Nothing answers here: the board's own first load fails at once and stays out of the way.
    qputenv("TOVRA_SERVER_URL", QByteArray("http://127.0.0.1:9"));
    WarRoomPage::setRefreshPeriodForTests(std::chrono::hours(1));
    Navigator::setAnimationsEnabled(false);
    Navigator navigator;
    showBenchNavigator(navigator);

    const QByteArray calm = warRoomBenchReply({});
    const QByteArray moved = warRoomBenchReply({3, 17, 40, 41, 90, 120, 150, 151, 200, 299});
    std::vector<double> builds;
    std::vector<double> refreshes;
    for (int i = 0; i < kRepeats; ++i) {
        auto* page = new WarRoomPage(Session());
        navigator.pushDetached(page, QStringLiteral("war_room"));
        QElapsedTimer waited;
        waited.start();
        while (!WarRoomPageProbe(page).idle()) {
            if (waited.hasExpired(20000)) {
                return 1;
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        drain();
        const long long buildStart = bench::monotonicNs();
        if (!WarRoomPageProbe(page).apply(calm)) {
            return 1;
        }
        drain();
        builds.push_back(bench::msSince(buildStart));
        for (const QByteArray* reply : {&moved, &calm}) {
            const long long refreshStart = bench::monotonicNs();
            WarRoomPageProbe(page).apply(*reply);
            drain();
            refreshes.push_back(bench::msSince(refreshStart));
        }
        navigator.pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::vector<double> parses;
    for (int i = 0; i < 21; ++i) {
        const long long start = bench::monotonicNs();
        if (!parseJsonObject(moved)) {
            return 1;
        }
        parses.push_back(bench::msSince(start));
    }
    bench::report("war_room_build_ms", bench::medianOf(builds));
    bench::report("war_room_refresh_ms", bench::medianOf(refreshes));
    bench::report("war_room_parse_ms", bench::medianOf(parses));
    return 0;
}
