#include "bench_client.h"

#include "bench_probe.h"
#include "core/exception/exception_api.h"
#include "core/net/server_config.h"
#include "dev_server.h"
#include "large_order.h"
#include "stall_probe.h"
#include "support/fake_server.h"
#include "support/stand_in_sign_in.h"
#include "ui/exception/exception_list_page.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/navigation/app_navigation.h"
#include "ui/toolkit/card_feed.h"
#include "ui/toolkit/widget_graveyard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int kListSizes[] = {1000, 5000, 20000};
// Opens of each screen at each size; the figures are their medians.
constexpr int kListOpens = 3;
// The work-order detail's records are batches over this many processes.
constexpr int kDetailProcesses = 30;

QByteArray ngListReply(int count)
{
    QByteArray body = R"({"success":true,"items":[)";
    for (int i = 0; i < count; ++i) {
        body += QByteArray(i ? "," : "") + R"({"id":)" + QByteArray::number(100000 + i)
            + R"(,"ng_type":"production","drawing_no":"DWG-)" + QByteArray::number(i)
            + R"(","control_no":"JC20261101-900","stage_no":1,"machine_no":"LATHE_01","option_name":"刮傷",)"
            + R"("quantity":2,"can_void":true,"created_by_name":"林美玲","created_at":"2026-11-01 08:00:00"})";
    }
    return body + "]}";
}

QByteArray detailReply(int batches)
{
    devserver::Json order = devserver::largeJobOrder("JC20261101-900", kDetailProcesses, batches);
    order["success"] = true;
    return QByteArray::fromStdString(order.dump());
}

// The NG list and the work-order detail answered from a thread of its own (so that sending is
// not the UI thread's work) with the replies set last; it notes when it answered.
class ListReplyServer : public QThread {
public:
    ListReplyServer()
    {
        start();
        _ready.acquire();
    }
    ~ListReplyServer() override
    {
        quit();
        wait();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(_port); }
    void setReplies(QByteArray ngList, QByteArray detail)
    {
        QMutexLocker lock(&_mutex);
        _ngList = std::move(ngList);
        _detail = std::move(detail);
    }
    long long answeredNs() const { return _answeredNs; }

protected:
    void run() override
    {
        FakeServer server;
        server.on("GET", QStringLiteral("/api/exception_api.php"), [this](const FakeServer::Request&) {
            QMutexLocker lock(&_mutex);
            _answeredNs = bench::monotonicNs();
            return FakeServer::Response::json(_ngList);
        });
        server.on("GET", QStringLiteral("/api/job_detail_api.php"), [this](const FakeServer::Request&) {
            QMutexLocker lock(&_mutex);
            _answeredNs = bench::monotonicNs();
            return FakeServer::Response::json(_detail);
        });
        _port = server.port();
        _ready.release();
        exec();
    }

private:
    QSemaphore _ready;
    quint16 _port = 0;
    QMutex _mutex;
    QByteArray _ngList;
    QByteArray _detail;
    std::atomic<long long> _answeredNs{0};
};

struct ListOpen {
    long long firstScreenNs = 0;
    long long allNs = 0;
    double longestInputWaitMs = 0;
};

// Everything posted so far (layout, paint, deletions) handled.
void drainPosted()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Opens the page and handles events as they come until `done`: when `started` first holds, what
// that turn posted is handled and the first screenful stamped; the input probe runs throughout.
std::optional<ListOpen> openAndFill(Navigator& navigator, QWidget* page, const std::function<bool()>& started,
                                    const std::function<bool()>& done)
{
    StallProbe inputProbe;
    navigator.pushDetached(page);
    QElapsedTimer waited;
    waited.start();
    ListOpen open;
    while (!done()) {
        if (!open.firstScreenNs && started()) {
            QCoreApplication::sendPostedEvents();
            open.firstScreenNs = bench::monotonicNs();
        }
        if (waited.hasExpired(600000)) {
            return std::nullopt;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    drainPosted();
    open.allNs = bench::monotonicNs();
    if (!open.firstScreenNs) {
        open.firstScreenNs = open.allNs;
    }
    open.longestInputWaitMs = inputProbe.longestMs();
    return open;
}

// Pops `page` and handles events until it and every card it had are deleted; the longest wait
// of an input event posted meanwhile, or none on a time-out.
std::optional<double> leaveAndWait(Navigator& navigator, QWidget* page)
{
    StallProbe inputProbe;
    const QPointer<QWidget> leaving(page);
    QPointer<WidgetGraveyard> graveyard = WidgetGraveyard::of(&navigator);
    navigator.pop();
    if (!bench::waitFor([&] { return !leaving && !(graveyard && graveyard->waiting()); }, 60000)) {
        return std::nullopt;
    }
    return inputProbe.longestMs();
}

bool anyFeedFilling(QWidget* page)
{
    const QList<CardFeed*> feeds = page->findChildren<CardFeed*>();
    return std::any_of(feeds.begin(), feeds.end(), [](const CardFeed* feed) { return feed->filling(); });
}

struct ListScreen {
    const char* name;
    std::function<QWidget*()> make;
    // The first cards are in, and the list is whole, for a reply of `records`.
    std::function<bool(QWidget* page)> started;
    std::function<bool(QWidget* page, int records)> done;
};

} // namespace

// The NG records list and the work-order detail with replies of 1,000, 5,000 and 20,000
// records (NG records; batches of a 30-process order): from the server's answer to the first
// screenful laid out and drawn, and to every card built and drawn, and the longest wait of an
// input event posted every 2 ms meanwhile (from the tap on), and again while going back until
// the page and its cards are deleted. Medians of three opens.
int benchClientLargeLists(int argc, char** argv)
{
    QApplication app(argc, argv);
    devserver::DevServer standIn;
    const int port = standIn.start(0);
    const QString standInUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
    qputenv("TOVRA_SERVER_URL", standInUrl.toUtf8());
    ListReplyServer scripted;
    Navigator::setAnimationsEnabled(false);
    Navigator navigator;
    setAppNavigator(&navigator);
    showBenchNavigator(navigator);
    const Session session = standInSession("A001", "admin123");

    const QList<ListScreen> screens{
        {"ng_list",
         [session] { return new ExceptionListPage(ExceptionApi(session.cookie, session.language), QString()); },
         [](QWidget* page) { return page->findChild<CardFeed*>()->builtCount() > 0; },
         [](QWidget* page, int records) {
             const CardFeed* feed = page->findChild<CardFeed*>();
             return feed->builtCount() == records;
         }},
        {"job_detail", [session] { return new JobDetailPage(QStringLiteral("JC20261101-900"), session); },
         [](QWidget* page) {
             const auto* cards = page->findChild<CardFeed*>(QStringLiteral("processCards"));
             return cards && cards->builtCount() > 0;
         },
         [](QWidget* page, int) {
             const auto* cards = page->findChild<CardFeed*>(QStringLiteral("processCards"));
             return cards && cards->builtCount() == kDetailProcesses && !anyFeedFilling(page);
         }},
    };
    // The first open loads each screen's texts from the stand-in.
    (void)ServerConfig::setBaseUrl(standInUrl);
    for (const ListScreen& screen : screens) {
        QWidget* page = screen.make();
        navigator.pushDetached(page);
        bench::wait(1500);
        navigator.pop();
        drainPosted();
    }
    (void)ServerConfig::setBaseUrl(scripted.url());
    for (const int records : kListSizes) {
        scripted.setReplies(ngListReply(records), detailReply(records));
        for (const ListScreen& screen : screens) {
            std::vector<double> firsts;
            std::vector<double> alls;
            std::vector<double> waits;
            std::vector<double> leaves;
            for (int open = 0; open < kListOpens; ++open) {
                QWidget* page = screen.make();
                const std::optional<ListOpen> filled = openAndFill(
                    navigator, page, [&] { return screen.started(page); }, [&] { return screen.done(page, records); });
                if (!filled) {
                    return 1;
                }
                firsts.push_back(double(filled->firstScreenNs - scripted.answeredNs()) / 1e6);
                alls.push_back(double(filled->allNs - scripted.answeredNs()) / 1e6);
                waits.push_back(filled->longestInputWaitMs);
                // Back to the screen below: the longest input wait until the page and its cards
                // are gone, before the next open, whose figures their deletion would otherwise hold.
                const std::optional<double> left = leaveAndWait(navigator, page);
                if (!left) {
                    return 1;
                }
                leaves.push_back(*left);
            }
            const QByteArray prefix = QByteArray("list_") + screen.name + "_" + QByteArray::number(records);
            bench::report((prefix + "_first_ms").constData(), bench::medianOf(firsts));
            bench::report((prefix + "_all_ms").constData(), bench::medianOf(alls));
            bench::report((prefix + "_wait_ms").constData(), bench::medianOf(waits));
            bench::report((prefix + "_leave_ms").constData(), bench::medianOf(leaves));
        }
    }
    setAppNavigator(nullptr);
    return 0;
}
