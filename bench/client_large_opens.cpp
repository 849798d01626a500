#include "bench_client.h"

#include "bench_probe.h"
#include "core/net/server_config.h"
#include "core/outsource/outsource_order_api.h"
#include "core/stats/stats_api.h"
#include "dev_server.h"
#include "large_order.h"
#include "stall_probe.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/stand_in_sign_in.h"
#include "support_ui/shift_round.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/navigation/app_navigation.h"
#include "ui/outsource/outsource_order_editor_page.h"
#include "ui/outsource/outsource_order_page.h"
#include "ui/stats/stats_section_page.h"
#include "ui/war_room/war_room_page.h"

#include <QApplication>
#include <QSemaphore>
#include <QThread>

#include <optional>
#include <vector>

namespace {

constexpr int kOutsourcedItems = 500;
// Opens of each screen; the first, which loads the screen's texts, is left out.
constexpr int kOpens = 6;

// The seeded records copied under new ids until there are `count`.
void growTo(devserver::Json& records, int count, long long firstId)
{
    const devserver::Json seeded = records;
    for (int index = int(records.size()); index < count && !seeded.empty(); ++index) {
        devserver::Json copy = seeded[size_t(index) % seeded.size()];
        copy["id"] = firstId + index;
        if (copy.contains("process_batch_id")) {
            copy["process_batch_id"] = firstId + kOutsourcedItems + index;
        }
        records.push_back(std::move(copy));
    }
}

// The statistics and the war room compute their replies from the clock, not from records: a
// scripted server on a thread of its own (so that sending them is not the UI thread's work)
// answers them with the large replies.
class LargeReplyServer : public QThread {
public:
    LargeReplyServer()
    {
        start();
        _ready.acquire();
    }
    ~LargeReplyServer() override
    {
        quit();
        wait();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(_port); }

protected:
    void run() override
    {
        FakeServer server;
        const QByteArray machines = statsBenchMachineReply();
        const QByteArray ng = statsBenchNgReply();
        const QByteArray board = warRoomBenchReply({});
        server.on("GET", QStringLiteral("/api/stats_api.php"), [machines, ng](const FakeServer::Request& request) {
            const QString action = request.queryValue(QStringLiteral("action"));
            return FakeServer::Response::json(action == QStringLiteral("ng") ? ng : machines);
        });
        server.on("GET", QStringLiteral("/api/war_room_api.php"), FakeServer::Response::json(board));
        _port = server.port();
        _ready.release();
        exec();
    }

private:
    QSemaphore _ready;
    quint16 _port = 0;
};

} // namespace

// Each screen that lists records opened with a large reply: the 30×200 order and 500
// outsourcing items from the in-process stand-in, 20,000 statistics rows and 300
// war-room machines from a scripted server. Reports for each the median of the longest
// UI-thread block from the tap to the data laid out.
int benchClientLargeOpens(int argc, char** argv)
{
    QApplication app(argc, argv);
    devserver::DevServer server;
    devserver::seedLargeOrder(server.state());
    {
        std::lock_guard lock(server.state().mutex);
        growTo(server.state().outsourcePending, kOutsourcedItems, 200000);
    }
    const int port = server.start(0);
    const QString standInUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
    qputenv("TOVRA_SERVER_URL", standInUrl.toUtf8());
    LargeReplyServer scripted;
    WarRoomPage::setRefreshPeriodForTests(std::chrono::hours(1));
    Navigator::setAnimationsEnabled(false);
    Navigator navigator;
    setAppNavigator(&navigator);
    showBenchNavigator(navigator);

    const Session s = standInSession("A001", "admin123");
    const OutsourceOrderApi outsourceApi(s.cookie);
    const OutsourceOrderListResult outsourced = awaitTask(outsourceApi.load());
    const QList<ShiftRound::Screen> standInScreens{
        {QStringLiteral("job_detail_30x200"),
         {},
         [s] { return new JobDetailPage(QString::fromLatin1(devserver::kLargeOrderControlNo), s); }},
        {QStringLiteral("outsource_order_500"), {}, [s] { return new OutsourceOrderPage(s); }},
        {QStringLiteral("outsource_editor_500"),
         {},
         [outsourceApi, outsourced] {
             return new OutsourceOrderEditorPage(outsourceApi, outsourced.items, outsourced.vendors,
                                                 outsourced.currentUserName);
         }},
    };
    const QList<ShiftRound::Screen> scriptedScreens{
        {QStringLiteral("stats_machine_20000"),
         {},
         [s] { return new StatsSectionPage(StatsApi(s.cookie, s.language), QStringLiteral("machine"), s); }},
        {QStringLiteral("stats_ng_20000"),
         {},
         [s] { return new StatsSectionPage(StatsApi(s.cookie, s.language), QStringLiteral("ng"), s); }},
        {QStringLiteral("war_room_300"), {}, [s] { return new WarRoomPage(s); }},
    };
    // The first open of each screen loads its texts from the stand-in; the others read their
    // data from `dataUrl`.
    const auto measure = [&navigator, &standInUrl](const QList<ShiftRound::Screen>& screens, const QString& dataUrl) {
        for (const ShiftRound::Screen& screen : screens) {
            (void)ServerConfig::setBaseUrl(standInUrl);
            std::vector<double> blocks;
            for (int open = 0; open < kOpens; ++open) {
                if (open == 1) {
                    (void)ServerConfig::setBaseUrl(dataUrl);
                }
                std::optional<StallProbe> stalls(std::in_place);
                if (!ShiftRound::open(navigator, screen)) {
                    return false;
                }
                blocks.push_back(stalls->longestMs());
                stalls.reset();
                if (!ShiftRound::leave(navigator)) {
                    return false;
                }
            }
            blocks.erase(blocks.begin());
            bench::report(("large_open_" + screen.name.toLatin1() + "_ms").constData(), bench::medianOf(blocks));
        }
        return true;
    };
    if (outsourced.items.size() < size_t(kOutsourcedItems) || !measure(standInScreens, standInUrl)
        || !measure(scriptedScreens, scripted.url())) {
        return 1;
    }
    setAppNavigator(nullptr);
    return 0;
}
