#include "bench_client.h"

#include "bench_probe.h"
#include "core/auth/session.h"
#include "core/net/http_client.h"
#include "core/net/json_read.h"
#include "dev_server.h"
#include "large_order.h"
#include "stall_probe.h"
#include "support/await.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/navigation/app_navigation.h"
#include "ui/toolkit/card_feed.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <chrono>
#include <optional>

// Whether the page still waits for its texts or its order (the tests' probe of the page).
class JobDetailPageProbe {
public:
    explicit JobDetailPageProbe(JobDetailPage* page)
        : _page(page)
    {
    }
    bool busy() const { return _page->_loading || _page->_loadInFlight || _page->_cardsFeed->filling(); }
    bool replyTaken() const { return !_page->_loading && !_page->_loadInFlight; }
    bool requesting() const { return _page->_loadInFlight; }
    void refresh() { _page->_loadJobDetail(false); }

private:
    JobDetailPage* _page;
};

namespace {

constexpr int kRepeats = 5;

// Everything posted so far (layout, paint, deletions) handled.
void drain()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// When the page's order request went out (after its text load), when the first screenful of
// its reply was laid out and drawn, and when every card was built and drawn.
struct Settled {
    long long requested = 0;
    long long firstScreen = 0;
    long long done = 0;
};

// Until the page is idle and has drawn all it built; nothing on a time-out. Events are handled
// as they come, not in the test library's 10 ms steps, which would hide a fast refresh. The
// first screen is stamped once the reply is taken and what it posted (layout, paint) is done;
// a later turn that already ran in the same pass counts with it.
std::optional<Settled> settle(JobDetailPage* page)
{
    QElapsedTimer waited;
    waited.start();
    std::optional<long long> requested;
    std::optional<long long> firstScreen;
    while (JobDetailPageProbe(page).busy()) {
        if (!requested && JobDetailPageProbe(page).requesting()) {
            requested = bench::monotonicNs();
        }
        if (!firstScreen && JobDetailPageProbe(page).replyTaken()) {
            QCoreApplication::sendPostedEvents();
            firstScreen = bench::monotonicNs();
        }
        if (waited.hasExpired(20000)) {
            return std::nullopt;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    drain();
    const long long done = bench::monotonicNs();
    return Settled{requested.value_or(done), firstScreen.value_or(done), done};
}

JobDetailPage* openLargeOrder(Navigator& navigator)
{
    Session session;
    session.role = QStringLiteral("admin");
    session.cookie = QStringLiteral("PHPSESSID=bench");
    auto* page = new JobDetailPage(QString::fromLatin1(devserver::kLargeOrderControlNo), session);
    navigator.pushDetached(page, QStringLiteral("job_detail"));
    return page;
}

} // namespace

// The 30×200 order from an in-process stand-in: open from the order request on (request, parse,
// build, lay out, paint; the texts are loaded before, and the stand-in, lacking some of them,
// has them asked for again on every open),
// a refresh with the same reply, and parsing the same reply bytes alone.
int benchClientDetail(int argc, char** argv)
{
    QApplication app(argc, argv);
    devserver::DevServer server;
    devserver::seedLargeOrder(server.state());
    const int port = server.start(0);
    qputenv("TOVRA_SERVER_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(port));
    Navigator::setAnimationsEnabled(false);
    Navigator navigator;
    setAppNavigator(&navigator);
    showBenchNavigator(navigator);

    // A first open loads the texts and warms what every later open finds ready.
    if (!settle(openLargeOrder(navigator))) {
        return 1;
    }
    navigator.pop();
    drain();

    std::vector<double> opens;
    std::vector<double> openAlls;
    std::vector<double> openBlocks;
    std::vector<double> refreshes;
    for (int i = 0; i < kRepeats; ++i) {
        std::optional<StallProbe> stalls(std::in_place);
        JobDetailPage* page = openLargeOrder(navigator);
        const std::optional<Settled> settled = settle(page);
        if (!settled) {
            return 1;
        }
        opens.push_back(double(settled->firstScreen - settled->requested) / 1e6);
        openAlls.push_back(double(settled->done - settled->requested) / 1e6);
        openBlocks.push_back(stalls->longestMs());
        stalls.reset();
        const long long refreshStart = bench::monotonicNs();
        JobDetailPageProbe(page).refresh();
        settle(page);
        refreshes.push_back(bench::msSince(refreshStart));
        navigator.pop();
        QTest::qWait(50);
    }

    const QUrl url(QStringLiteral("http://127.0.0.1:%1/api/job_detail_api.php?control_no=%2&lang=zh-TW")
                       .arg(port)
                       .arg(QString::fromLatin1(devserver::kLargeOrderControlNo)));
    const QByteArray reply = awaitTask(Http::get(url, {}, TimeLimit::whole(std::chrono::seconds(10)))).body;
    std::vector<double> parses;
    for (int i = 0; i < 21; ++i) {
        const long long start = bench::monotonicNs();
        const std::optional<Json> parsed = parseJsonObject(reply);
        parses.push_back(bench::msSince(start));
        if (!parsed) {
            return 1;
        }
    }
    bench::report("detail_open_ms", bench::medianOf(opens));
    bench::report("detail_open_all_ms", bench::medianOf(openAlls));
    bench::report("detail_open_block_ms", bench::medianOf(openBlocks));
    bench::report("detail_refresh_ms", bench::medianOf(refreshes));
    bench::report("detail_parse_ms", bench::medianOf(parses));
    bench::report("detail_reply_kb", reply.size() / 1024.0);
    setAppNavigator(nullptr);
    return 0;
}
