#include "bench_client.h"

#include "bench_probe.h"
#include "core/base/large_allocations.h"
#include "dev_server.h"
#include "stall_probe.h"
#include "support/stand_in_sign_in.h"
#include "support_ui/live_objects.h"
#include "support_ui/shift_round.h"
#include "ui/main/platform_services.h"
#include "ui/main/tovra_app.h"

#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>

#include <malloc.h>

#include <optional>
#include <vector>

namespace {

// The round whose figures the last round's are held against: by then every text, font and
// cache the screens keep has been made.
constexpr int kReferenceRound = 10;

// Signs in on the home screen as the administrator, by typing, as a user would.
bool signIn(TovraApp& root)
{
    if (!bench::waitShown(&root, "otherLoginMethodsButton")) {
        return false;
    }
    bench::shown<QPushButton>(&root, "otherLoginMethodsButton")->click();
    bench::shown<QLineEdit>(&root, "accountField")->setText(QStringLiteral("A001"));
    bench::shown<QLineEdit>(&root, "passwordField")->setText(QStringLiteral("admin123"));
    bench::shown<QPushButton>(&root, "loginButton")->click();
    return bench::waitShown(&root, "homeModuleSections");
}

// What live blocks hold, apart from what the heap keeps free: tells growth from fragmentation.
double heapInUseKb()
{
    return double(mallinfo2().uordblks) / 1024;
}

void reportCensus(int round)
{
    const LiveObjects::Census census = LiveObjects::census();
    const auto line = [round](const char* what, int value) {
        bench::report(QStringLiteral("round_%1_%2").arg(round).arg(QLatin1String(what)).toLatin1().constData(), value);
    };
    line("objects", census.objects);
    line("widgets", census.widgets);
    line("timers", census.timers);
    line("replies", census.replies);
    line("pages", census.pages);
    line("rss_kb", int(bench::statusKb("VmRSS")));
}

} // namespace

// A shift in one process against the in-process stand-in: the administrator signs in on the
// client's own home screen, then `rounds` rounds open every module's screens (ShiftRound) and
// come back home. Reports the live objects at home after each round, the resident memory after
// the reference round and the last, and for each screen the longest UI-thread block from its tap
// to its data laid out: the median over the rounds after the first and the worst.
int benchClientShift(int argc, char** argv, int rounds)
{
    LiveObjects::install();
    giveLargeAllocationsBack();
    QApplication app(argc, argv);
    devserver::DevServer server;
    const int port = server.start(0);
    qputenv("TOVRA_SERVER_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(port));
    setTovraApplicationIdentity();
    registerPlatformServices();
    TovraApp root;
    root.resize(1280, 720);
    root.show();
    if (!signIn(root)) {
        return 1;
    }
    ShiftRound round(*root.navigator(), standInSession("A001", "admin123"));
    if (!round.prepare()) {
        return 1;
    }

    QHash<QString, std::vector<double>> blocks;
    std::optional<StallProbe> stalls;
    const ShiftRound::Watch watch{[&](const QString&) { stalls.emplace(); },
                                  [&](const QString& screen) {
                                      blocks[screen].push_back(stalls->longestMs());
                                      stalls.reset();
                                  },
                                  {}};
    for (int number = 1; number <= rounds; ++number) {
        if (!round.run(watch)) {
            return 1;
        }
        reportCensus(number);
        if (number == std::min(kReferenceRound, rounds)) {
            bench::report("rss_reference_round_kb", double(bench::statusKb("VmRSS")));
            bench::report("heap_reference_round_kb", heapInUseKb());
        }
    }
    bench::report("rss_last_round_kb", double(bench::statusKb("VmRSS")));
    bench::report("heap_last_round_kb", heapInUseKb());
    bench::report("rounds", rounds);
    bench::report("reference_round", std::min(kReferenceRound, rounds));
    int order = 0;
    for (const ShiftRound::Screen& screen : round.screens()) {
        std::vector<double> opens = blocks.value(screen.name);
        const double worst = opens.empty() ? 0 : *std::max_element(opens.begin(), opens.end());
        // The first open loads texts and fonts once for the whole program.
        if (opens.size() > 1) {
            opens.erase(opens.begin());
        }
        const QByteArray name = screen.name.toLatin1();
        bench::report(("order_" + name).constData(), ++order);
        bench::report(("open_" + name + "_ms").constData(), bench::medianOf(opens));
        bench::report(("open_" + name + "_worst_ms").constData(), worst);
    }
    return 0;
}
