// tovra_bench [--runs N] [--shift-rounds N] [--lists-only]
// Runs the client and the bare-Qt baselines side by side, N paired runs (7 by default), and
// prints for each measured row the medians of both, the median of the paired ratios and the
// goal; then one shift of N rounds (200 by default), every screen's open and the long lists
// (alone with --lists-only). Started by scripts/bench on a Release build.
#include "bench_probe.h"
#include "core/platform/label_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

// Sent to both children as the number of labels, and also used to build the name of the last
// label's figure in main.
constexpr int kLabels = 10;
constexpr int kShiftRounds = 200;
// A round opens some sixty screens; far more than one takes.
constexpr int kShiftLimitMsPerRound = 60000;

using Sample = QHash<QString, double>;

// Resolves against the folder of the running program, so the benchmark can be started from any
// working directory.
QString sibling(const QString& relative)
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(relative);
}

// Runs one child to its end and reads its "name value" lines; the spawn time becomes
// "spawn_ns". Empty when the child failed or took longer than `limitMs` (-1: no limit).
Sample runChild(const QString& program, const QStringList& arguments, int limitMs = 120000)
{
    QProcess child;
    // The child's error output goes straight to the console; only its standard output is captured,
    // so messages cannot mix with the figures.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Sample sample;
    // Taken just before start(), so that the cost of creating the process counts in the figures
    // sinceSpawn derives. It goes through a double, which holds whole nanoseconds exactly up to
    // 2^53, about 104 days.
    sample.insert(QStringLiteral("spawn_ns"), double(bench::monotonicNs()));
    child.start(program, arguments);
    // waitForFinished is false both when the program could not be started and when time ran out.
    // In the second case the QProcess destructor kills the child on return. The empty result also
    // drops spawn_ns, so isEmpty() on a sample tells failure from success.
    if (!child.waitForFinished(limitMs) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "%s %s failed: %s\n", qPrintable(program), qPrintable(arguments.join(' ')),
                     qPrintable(child.errorString()));
        return {};
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        // Only lines of exactly two words, the second a number, are kept: "label_1_ms 12.5"
        // becomes an entry and any other text is passed over. If a name comes twice, the later
        // value replaces the earlier.
        const QList<QByteArray> parts = line.trimmed().split(' ');
        bool number = false;
        const double value = parts.size() == 2 ? parts[1].toDouble(&number) : 0;
        if (number) {
            sample.insert(QString::fromLatin1(parts[0]), value);
        }
    }
    return sample;
}

// Takes the list by value because it sorts it. An even count averages the middle two, so 4, 1, 3,
// 2 give 2.5; an empty list gives 0, which callers have to tell apart from a measured 0.
double median(QList<double> values)
{
    if (values.isEmpty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One row of the table: a figure of the client, optionally against a bare-Qt figure of the
// same pair of runs, and its goal (a ratio, or an absolute limit).
struct Row {
    QString what;
    QString unit;
    // Returns nothing when the sample lacks the figure, as after a failed child; that run is then
    // left out of the median.
    std::function<std::optional<double>(const Sample& client)> client;
    std::function<std::optional<double>(const Sample& bare)> bare; // none: an absolute figure
    // An upper limit: a measured value equal to it still meets the goal.
    double goal = 0;
    // Chooses what is held against the goal: the median of the ratios, which needs `bare`, or the
    // client's median in `unit`. A row may have `bare` and still set this to false; the baseline
    // is then shown for comparison only.
    bool goalIsRatio = true;
    QString note;
};

// Builds a reader for one named figure. The scale converts units, as 1.0 / 1024 does from KB to
// MB.
std::function<std::optional<double>(const Sample&)> field(const QString& name, double scale = 1)
{
    return [name, scale](const Sample& sample) -> std::optional<double> {
        if (!sample.contains(name)) {
            return std::nullopt;
        }
        return sample.value(name) * scale;
    };
}

// For figures that are clock readings and not durations: it subtracts the parent's reading from
// before the start and turns nanoseconds into milliseconds. A reading of 5,250,000,000 after a
// spawn at 5,000,000,000 gives 250 ms.
std::function<std::optional<double>(const Sample&)> sinceSpawn(const QString& name)
{
    return [name](const Sample& sample) -> std::optional<double> {
        if (!sample.contains(name)) {
            return std::nullopt;
        }
        return (sample.value(name) - sample.value(QStringLiteral("spawn_ns"))) / 1e6;
    };
}

// Columns padded by characters, not bytes: the texts hold "→", "×" and "—".
void printLine(const QStringList& cells)
{
    // A negative width aligns left, as in printf. Cells from the sixth on use the last entry,
    // which adds no padding.
    const int widths[] = {-52, 14, 14, 9, 12, -1};
    QString line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const int width = widths[std::min<qsizetype>(i, 5)];
        line += (width < 0 ? cells[i].leftJustified(-width) : cells[i].rightJustified(width)) + QLatin1Char(' ');
    }
    std::printf("%s\n", line.trimmed().toUtf8().constData());
}

// Takes the ratio within each pair first and the median afterwards, so a slow spell that hits both
// sides of a pair largely cancels out. For the pairs 100/50, 300/100 and 90/60 the ratios are 2, 3
// and 1.5 with median 2, while dividing the medians, 100 by 60, would give 1.67.
void printRow(const Row& row, const QList<std::pair<Sample, Sample>>& pairs)
{
    QList<double> clients;
    QList<double> bares;
    QList<double> ratios;
    for (const auto& [client, bare] : pairs) {
        const std::optional<double> c = row.client(client);
        const std::optional<double> b = row.bare ? row.bare(bare) : std::nullopt;
        if (c) {
            clients << *c;
        }
        if (b) {
            bares << *b;
        }
        // A pair gives a ratio only if both sides were measured and the baseline is above zero,
        // which also guards the division.
        if (c && b && *b > 0) {
            ratios << *c / *b;
        }
    }
    const double client = median(clients);
    const QString bareText =
        row.bare ? QStringLiteral("%1 %2").arg(median(bares), 0, 'f', 1).arg(row.unit) : QStringLiteral("—");
    const QString ratioText = row.bare ? QStringLiteral("%1×").arg(median(ratios), 0, 'f', 2) : QStringLiteral("—");
    const double measured = row.goalIsRatio ? median(ratios) : client;
    const QString goalText = row.goalIsRatio ? QStringLiteral("≤ %1×").arg(row.goal)
                                             : QStringLiteral("≤ %1 %2").arg(row.goal, 0, 'f', 1).arg(row.unit);
    // The check for an empty list matters because the median of nothing is 0, which would
    // otherwise pass as meeting the goal.
    const bool met = !clients.isEmpty() && measured <= row.goal;
    printLine({row.what, bareText, QStringLiteral("%1 %2").arg(client, 0, 'f', 1).arg(row.unit), ratioText, goalText,
               (met ? QStringLiteral("met") : QStringLiteral("MISSED")) + row.note});
}

// The shift's rows: memory growth and live objects at home from the reference round to the last,
// then the census after each round (every tenth once they no longer change).
void printShift(const Sample& shift)
{
    // A missing name reads as 0, so the empty sample of a failed child arrives here as 0 rounds
    // and is reported as a failure below.
    const int rounds = int(shift.value(QStringLiteral("rounds")));
    const int reference = int(shift.value(QStringLiteral("reference_round")));
    std::printf("\nA shift: %d rounds over every module's screens, one process\n\n", rounds);
    if (rounds == 0) {
        std::printf("the shift failed\n");
        return;
    }
    // One pair made of the shift itself lets printRow print these rows; the median of a single
    // value is that value.
    const QList<std::pair<Sample, Sample>> one{{shift, shift}};
    // Resident memory, and of it the heap's live blocks (growth rather than fragmentation).
    const QList<std::pair<QString, QString>> growths{{QStringLiteral("resident memory growth"), QStringLiteral("rss")},
                                                     {QStringLiteral("heap in use growth"), QStringLiteral("heap")}};
    for (const auto& [what, prefix] : growths) {
        const QString last = prefix + QStringLiteral("_last_round_kb");
        const QString first = prefix + QStringLiteral("_reference_round_kb");
        // The figures are in KB and the goal is 5 MB: growth from 120,000 to 124,096 KB is 4.0 MB
        // and meets it.
        printRow({QStringLiteral("%1, round %2 → %3").arg(what).arg(reference).arg(rounds),
                  QStringLiteral("MB"),
                  [last, first](const Sample& s) -> std::optional<double> {
                      return (s.value(last) - s.value(first)) / 1024;
                  },
                  {},
                  5,
                  false},
                 one);
    }
    const QStringList kinds{QStringLiteral("objects"), QStringLiteral("widgets"), QStringLiteral("timers"),
                            QStringLiteral("replies"), QStringLiteral("pages")};
    for (const QString& kind : kinds) {
        // The goal is 0, so a single object more at home after the last round than after the
        // reference round misses it, while fewer still meets it. The reader captures the loop's
        // variables by reference, which holds because printRow calls it before returning.
        printRow({QStringLiteral("live %1 at home, round %2 − round %3").arg(kind).arg(rounds).arg(reference),
                  QString(),
                  [&](const Sample& s) -> std::optional<double> {
                      return s.value(QStringLiteral("round_%1_%2").arg(rounds).arg(kind))
                          - s.value(QStringLiteral("round_%1_%2").arg(reference).arg(kind));
                  },
                  {},
                  0,
                  false},
                 one);
    }
    std::printf("\n%-6s %9s %8s %7s %8s %6s %9s\n", "round", "objects", "widgets", "timers", "replies", "pages",
                "RSS MB");
    const auto census = [&](int round) {
        return QList<int>{int(shift.value(QStringLiteral("round_%1_objects").arg(round))),
                          int(shift.value(QStringLiteral("round_%1_widgets").arg(round))),
                          int(shift.value(QStringLiteral("round_%1_timers").arg(round))),
                          int(shift.value(QStringLiteral("round_%1_replies").arg(round))),
                          int(shift.value(QStringLiteral("round_%1_pages").arg(round)))};
    };
    for (int round = 1; round <= rounds; ++round) {
        const QList<int> counts = census(round);
        // Round 1 has no predecessor; comparing it with round 0 would compare with zeros and
        // always report a change.
        const bool changed = round > 1 && counts != census(round - 1);
        // With a reference round of 10 and stable counts, 200 rounds print as 1 to 10, then 20, 30
        // and so on to 200. A round whose counts differ from the one before is printed wherever it
        // falls.
        if (round <= reference || round % 10 == 0 || round == rounds || changed) {
            std::printf("%-6d %9d %8d %7d %8d %6d %9.1f\n", round, counts[0], counts[1], counts[2], counts[3],
                        counts[4], shift.value(QStringLiteral("round_%1_rss_kb").arg(round)) / 1024);
        }
    }
}

// Every screen of the shift: the longest UI-thread block from its tap to its data laid out, the
// median over the rounds after the first and the worst of all; then the screens that list
// records, with a large reply.
void printScreenOpens(const Sample& shift, const Sample& largeOpens)
{
    std::printf("\nEvery screen's open: longest UI-thread block, tap → laid out with its data\n\n");
    std::printf("%-34s %10s %10s %8s\n", "screen", "median ms", "worst ms", "≤ 50 ms");
    QStringList screens;
    for (auto it = shift.cbegin(); it != shift.cend(); ++it) {
        // Each screen has a median key and a worst key; skipping the worst ones lists it once.
        // Removing the 5 characters of "open_" and the 3 of "_ms" turns "open_ng_list_ms" into
        // "ng_list".
        if (it.key().startsWith(QStringLiteral("open_")) && !it.key().endsWith(QStringLiteral("_worst_ms"))) {
            screens << it.key().mid(5).chopped(3);
        }
    }
    // A hash has no order of its own, so the rows are sorted by the "order_" figure that the child
    // reports for each screen.
    std::sort(screens.begin(), screens.end(), [&](const QString& a, const QString& b) {
        return shift.value(QStringLiteral("order_") + a) < shift.value(QStringLiteral("order_") + b);
    });
    for (const QString& screen : screens) {
        // Only the median is held against the 50 ms; the worst value is printed for information.
        const double typical = shift.value(QStringLiteral("open_%1_ms").arg(screen));
        std::printf("%-34s %10.1f %10.1f %8s\n", qPrintable(screen), typical,
                    shift.value(QStringLiteral("open_%1_worst_ms").arg(screen)), typical <= 50 ? "met" : "MISSED");
    }
    std::printf("\nWith a large reply (median of 5 opens)\n\n");
    // The prefix "large_open_" is 11 characters long, which is what mid(11) removes below. These
    // keys are sorted by name, since hash order would vary.
    QStringList large = largeOpens.keys().filter(QRegularExpression(QStringLiteral("^large_open_")));
    large.sort();
    for (const QString& key : large) {
        const double typical = largeOpens.value(key);
        std::printf("%-34s %10.1f %10s %8s\n", qPrintable(key.mid(11).chopped(3)), typical, "",
                    typical <= 50 ? "met" : "MISSED");
    }
}

// The long lists: per screen and size the time from the server's answer to the first screenful
// and to every card shown, and the longest wait of a posted input event while they fill and
// while the page is left and deleted; then how each grew from one size to the next against the
// growth of the records.
void printLargeLists(const Sample& lists)
{
    // The sizes are part of the figures' names, so they have to be the ones the child measures, in
    // ascending order for the growth steps below.
    const QList<int> sizes{1000, 5000, 20000};
    std::printf("\nLong lists: the server's answer → first screenful drawn, → every card drawn, and the longest\n"
                "wait of an input event posted every 2 ms meanwhile and while going back until the page is\n"
                "deleted (medians of 3 opens; goals: first ≤ 100 ms, input ≤ 50 ms, all growing no faster\n"
                "than the records)\n\n");
    std::printf("%-12s %8s %10s %10s %10s %10s %9s\n", "screen", "records", "first ms", "all ms", "input ms",
                "leave ms", "goals");
    if (lists.isEmpty()) {
        std::printf("the long lists failed\n");
        return;
    }
    for (const char* screen : {"ng_list", "job_detail"}) {
        const auto figure = [&](int size, const char* what) {
            return lists.value(
                QStringLiteral("list_%1_%2_%3_ms").arg(QLatin1String(screen)).arg(size).arg(QLatin1String(what)));
        };
        for (const int size : sizes) {
            // The time until every card is drawn has no fixed limit here; it is judged by its
            // growth in the next loop.
            const bool met = figure(size, "first") <= 100 && figure(size, "wait") <= 50 && figure(size, "leave") <= 50;
            std::printf("%-12s %8d %10.1f %10.1f %10.1f %10.1f %9s\n", screen, size, figure(size, "first"),
                        figure(size, "all"), figure(size, "wait"), figure(size, "leave"), met ? "met" : "MISSED");
        }
        // Compares neighbouring sizes: 1000 to 5000 and 5000 to 20000, where the records grow by 5
        // and by 4.
        for (qsizetype step = 1; step < sizes.size(); ++step) {
            const int from = sizes[step - 1];
            const int to = sizes[step];
            const double records = double(to) / from;
            const auto growth = [&](const char* what) {
                const double before = figure(from, what);
                // Without a figure for the smaller size the growth is given as 0, which avoids a
                // division by zero.
                return before > 0 ? figure(to, what) / before : 0.0;
            };
            // Only the time for all cards decides, with half as much again allowed for noise: up
            // to 7.5 times for 5 times the records and up to 6 times for 4 times. The other
            // growths are just printed.
            const bool linear = growth("all") <= 1.5 * records;
            std::printf(
                "%-12s %8s  growth %d → %d (records ×%.0f): first ×%.2f, all ×%.2f, input ×%.2f, leave ×%.2f: %s\n", "",
                "", from, to, records, growth("first"), growth("all"), growth("wait"), growth("leave"),
                linear ? "linear" : "MISSED");
        }
    }
}

// The stand-in server with the large order, on a free loopback port, for the client sessions.
class StandIn {
public:
    StandIn()
    {
        QTcpServer probe;
        // Port 0 lets the system pick a free port. The probe is closed again before the server
        // starts, because the server has to bind the same port itself.
        probe.listen(QHostAddress::LocalHost, 0);
        _port = probe.serverPort();
        probe.close();
        _process.start(sibling(QStringLiteral("../devserver/tovra_devserver")),
                       {QStringLiteral("--port"), QString::number(_port), QStringLiteral("--large-order")});
        // A started process does not listen at once, so this tries to connect until it succeeds
        // and the first session does not meet a closed port. Each of the 100 attempts waits up to
        // 100 ms and then pauses 50 ms, about 15 seconds in all.
        for (int attempt = 0; attempt < 100; ++attempt) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, _port);
            if (socket.waitForConnected(100)) {
                return;
            }
            QThread::msleep(50);
        }
    }
    ~StandIn()
    {
        // kill() only sends the signal; waiting afterwards lets the process end before its
        // QProcess is destroyed.
        _process.kill();
        _process.waitForFinished();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(_port); }

private:
    quint16 _port = 0;
    QProcess _process;
};

} // namespace

// Children run one after another, so they do not compete for the machine, and the tables are
// printed after all measuring is done. Missed goals and failed children show in the output; the
// exit code is 0 in either case.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 7;
    const QStringList arguments = app.arguments();
    // indexOf gives -1 when the option is absent, and 0 is the program's own name. A value that is
    // not a number reads as 0 and is raised to 1 run.
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--runs")); at > 0 && at + 1 < arguments.size()) {
        runs = std::max(1, arguments[at + 1].toInt());
    }
    int shiftRounds = kShiftRounds;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--shift-rounds")); at > 0 && at + 1 < arguments.size()) {
        shiftRounds = std::max(1, arguments[at + 1].toInt());
    }
    // Children inherit the environment, so this lets them run without a display; a platform that
    // is already set is kept. It has to come before the first child starts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QString client = sibling(QStringLiteral("tovra_bench_client"));
    // Used both by --lists-only and by the full run. The limit is 20 x 60,000 ms, which is 20
    // minutes.
    const auto largeLists = [&client] {
        std::fprintf(stderr, "long lists\n");
        return runChild(client, {QStringLiteral("large_lists")}, kShiftLimitMsPerRound * 20);
    };
    // Returns before the server and the baselines are started, as the lists need only the client
    // program.
    if (arguments.contains(QStringLiteral("--lists-only"))) {
        std::printf("\nTovra ERP client: %s build, long lists only (%d cores, %s)\n", TOVRA_BENCH_BUILD_TYPE,
                    QThread::idealThreadCount(), qPrintable(QSysInfo::prettyProductName()));
        printLargeLists(largeLists());
        return 0;
    }
    const QString session = sibling(QStringLiteral("tovra_bench_session"));
    const QString bare = sibling(QStringLiteral("tovra_bench_bare"));
    // Passed to the bare label run as its font file and family. Its size in MB also serves as the
    // goal for the label run's memory growth.
    const LabelFontFile boldFile = labelSystemFonts().pairs.constFirst().second;
    const double fontFileMb = QFileInfo(boldFile.path).size() / 1048576.0;
    // Started once and shared by all sessions; it stays up until main returns, when its destructor
    // stops it.
    StandIn standIn;

    QList<std::pair<Sample, Sample>> labels;
    QList<std::pair<Sample, Sample>> sessions;
    QList<std::pair<Sample, Sample>> homeSessions;
    QList<std::pair<Sample, Sample>> details;
    QList<std::pair<Sample, Sample>> warRooms;
    QList<std::pair<Sample, Sample>> statsExports;
    QList<std::pair<Sample, Sample>> cameraDecodes;
    QList<std::pair<Sample, Sample>> cameraStarts;
    QList<std::pair<Sample, Sample>> printings;
    QList<std::pair<Sample, Sample>> hugeTexts;
    for (int run = 0; run < runs; ++run) {
        std::fprintf(stderr, "run %d of %d\n", run + 1, runs);
        // Which side goes first alternates, so neither always meets a warmer machine.
        const auto paired = [run](const std::function<Sample()>& clientRun, const std::function<Sample()>& bareRun) {
            if (run % 2 == 0) {
                // Stored in a variable first because the order in which a constructor's arguments
                // are evaluated is not fixed; this is what forces the bare side to run before the
                // client. Whichever ran first, the pair is always client, then bare.
                const Sample b = bareRun();
                return std::pair<Sample, Sample>(clientRun(), b);
            }
            const Sample c = clientRun();
            return std::pair<Sample, Sample>(c, bareRun());
        };
        labels << paired(
            [&] {
                return runChild(client, {QStringLiteral("label"), QString::number(kLabels)});
            },
            [&] {
                return runChild(bare,
                                {QStringLiteral("label"), QString::number(kLabels), boldFile.path, boldFile.family});
            });
        sessions << paired([&] { return runChild(session, {standIn.url()}); },
                           [&] { return runChild(bare, {QStringLiteral("window")}); });
        // The session runs a second time instead of reusing the sample above, so that each
        // baseline is paired with a session run right next to it.
        homeSessions << paired([&] { return runChild(session, {standIn.url()}); },
                               [&] { return runChild(bare, {QStringLiteral("home_window")}); });
        // The job detail's baseline, parsing the same reply, is measured in the client's process.
        const Sample detail = runChild(client, {QStringLiteral("detail")});
        // The same sample stands on both sides, so the rows can read the client's figure and the
        // parse baseline from one process.
        details << std::pair<Sample, Sample>(detail, detail);
        // So is the war room's.
        const Sample warRoom = runChild(client, {QStringLiteral("war_room")});
        warRooms << std::pair<Sample, Sample>(warRoom, warRoom);
        statsExports << paired([&] { return runChild(client, {QStringLiteral("stats")}); },
                               [&] { return runChild(bare, {QStringLiteral("stats")}); });
        // From here to the end of the loop the figures have no baseline; the sample is doubled
        // only to fit the list of pairs that printRow takes.
        const Sample cameraDecode = runChild(client, {QStringLiteral("camera_decode")});
        cameraDecodes << std::pair<Sample, Sample>(cameraDecode, cameraDecode);
        const Sample cameraStart = runChild(client, {QStringLiteral("camera_start")});
        cameraStarts << std::pair<Sample, Sample>(cameraStart, cameraStart);
        const Sample printing = runChild(client, {QStringLiteral("printing")});
        printings << std::pair<Sample, Sample>(printing, printing);
        const Sample hugeText = runChild(client, {QStringLiteral("huge_text")});
        hugeTexts << std::pair<Sample, Sample>(hugeText, hugeText);
    }

    std::fprintf(stderr, "shift of %d rounds\n", shiftRounds);
    // The limit grows with the rounds: 200 rounds allow 12,000,000 ms, or 200 minutes. The one
    // sample feeds both printShift and printScreenOpens.
    const Sample shift =
        runChild(client, {QStringLiteral("shift"), QString::number(shiftRounds)}, kShiftLimitMsPerRound * shiftRounds);
    std::fprintf(stderr, "screens with large replies\n");
    const Sample largeOpens = runChild(client, {QStringLiteral("large_opens")}, kShiftLimitMsPerRound * 20);
    const Sample lists = largeLists();

    const QString tenth = QStringLiteral("label_%1_ms").arg(kLabels);
    std::printf("\nTovra ERP client against bare Qt: %s build, %d paired runs, medians (%d cores, %s)\n\n",
                TOVRA_BENCH_BUILD_TYPE, runs, QThread::idealThreadCount(), qPrintable(QSysInfo::prettyProductName()));
    printLine({QStringLiteral("what"), QStringLiteral("bare Qt"), QStringLiteral("client"), QStringLiteral("ratio"),
               QStringLiteral("goal"), QString()});
    // Rows that leave out the last members keep the defaults, so a goal of 3 with nothing after it
    // is a ratio. Rows with an empty baseline pass false, since they have no ratio to judge.
    const QList<Row> labelRows{
        {QStringLiteral("work-order label PDF, 1st in process"), QStringLiteral("ms"),
         field(QStringLiteral("label_1_ms")), field(QStringLiteral("label_1_ms")), 3},
        {QStringLiteral("work-order label PDF, %1th in process").arg(kLabels), QStringLiteral("ms"), field(tenth),
         field(tenth), 2},
        {QStringLiteral("%1 labels: peak memory growth").arg(kLabels),
         QStringLiteral("MB"),
         [](const Sample& s) -> std::optional<double> {
             if (!s.contains(QStringLiteral("hwm_kb"))) {
                 return std::nullopt;
             }
             // Peak memory of the whole process less what it held beforehand, from KB to MB, which
             // leaves what the labels added.
             return (s.value(QStringLiteral("hwm_kb")) - s.value(QStringLiteral("rss_before_kb"))) / 1024;
         },
         {},
         fontFileMb,
         false,
         QStringLiteral(" (goal: one font file)")},
        {QStringLiteral("%1 labels: the same content (1 = yes)").arg(kLabels),
         QString(),
         field(QStringLiteral("labels_identical")),
         {},
         1,
         false},
    };
    for (const Row& row : labelRows) {
        printRow(row, labels);
    }
    // The parse time is printed beside these figures for scale, but the goals are absolute
    // milliseconds, hence the false at the end of each row.
    const QList<Row> detailRows{
        {QStringLiteral("job detail 30×200: request → first screen laid out (bare: parse)"), QStringLiteral("ms"),
         field(QStringLiteral("detail_open_ms")), field(QStringLiteral("detail_parse_ms")), 50, false},
        {QStringLiteral("job detail 30×200: request → every card built (bare: parse)"), QStringLiteral("ms"),
         field(QStringLiteral("detail_open_all_ms")), field(QStringLiteral("detail_parse_ms")), 50, false},
        {QStringLiteral("job detail 30×200: longest UI-thread block of the open"), QStringLiteral("ms"),
         field(QStringLiteral("detail_open_block_ms")), nullptr, 50, false},
        {QStringLiteral("job detail 30×200: refresh that changes nothing"), QStringLiteral("ms"),
         field(QStringLiteral("detail_refresh_ms")), field(QStringLiteral("detail_parse_ms")), 16, false},
    };
    for (const Row& row : detailRows) {
        printRow(row, details);
    }
    const QList<Row> warRoomRows{
        {QStringLiteral("war room 300 machines: first build (bare: parse)"), QStringLiteral("ms"),
         field(QStringLiteral("war_room_build_ms")), field(QStringLiteral("war_room_parse_ms")), 50, false},
        {QStringLiteral("war room 300 machines: refresh, 10 changed (bare: parse)"), QStringLiteral("ms"),
         field(QStringLiteral("war_room_refresh_ms")), field(QStringLiteral("war_room_parse_ms")), 16, false},
    };
    for (const Row& row : warRoomRows) {
        printRow(row, warRooms);
    }
    // Both sides report under the same names, and the goal is a ratio: the client may take at most
    // 1.2 times as long as the bare library.
    const QList<Row> statsRows{
        {QStringLiteral("statistics workbook, 20,000 machine records"), QStringLiteral("ms"),
         field(QStringLiteral("stats_machine_ms")), field(QStringLiteral("stats_machine_ms")), 1.2},
        {QStringLiteral("statistics workbook, 20,000 NG items"), QStringLiteral("ms"),
         field(QStringLiteral("stats_ng_ms")), field(QStringLiteral("stats_ng_ms")), 1.2},
    };
    for (const Row& row : statsRows) {
        printRow(row, statsExports);
    }
    const QList<Row> cameraRows{
        {QStringLiteral("camera frame 1280×720 → codes, one core: label"),
         QStringLiteral("ms"),
         field(QStringLiteral("camera_label_ms")),
         {},
         100,
         false},
        {QStringLiteral("camera frame 1280×720 → codes, one core: badge"),
         QStringLiteral("ms"),
         field(QStringLiteral("camera_badge_ms")),
         {},
         100,
         false},
        {QStringLiteral("camera frame 1280×720 → codes, one core: no code"),
         QStringLiteral("ms"),
         field(QStringLiteral("camera_empty_ms")),
         {},
         100,
         false},
    };
    for (const Row& row : cameraRows) {
        printRow(row, cameraDecodes);
    }
    // On a machine without a camera (CI), the answer is the failure the scan screens report.
    const QList<Row> cameraStartRows{
        {QStringLiteral("camera choice → picture or failure, 1st (loads the module)"),
         QStringLiteral("ms"),
         field(QStringLiteral("camera_start_first_ms")),
         {},
         1000,
         false},
        {QStringLiteral("camera choice → picture or failure, later"),
         QStringLiteral("ms"),
         field(QStringLiteral("camera_start_later_ms")),
         {},
         1000,
         false},
    };
    for (const Row& row : cameraStartRows) {
        printRow(row, cameraStarts);
    }
    const QList<Row> printingRows{
        {QStringLiteral("print job label: longest UI-thread block"),
         QStringLiteral("ms"),
         field(QStringLiteral("print_label_block_ms")),
         {},
         50,
         false},
        {QStringLiteral("print voucher of 3 pages: longest UI-thread block"),
         QStringLiteral("ms"),
         field(QStringLiteral("print_voucher_block_ms")),
         {},
         50,
         false},
    };
    for (const Row& row : printingRows) {
        printRow(row, printings);
    }
    // A label shows a bounded part of any text: a message of megabytes costs what a short one does.
    const QList<Row> hugeTextRows{
        {QStringLiteral("5 MB message in a label, words: set → laid out"),
         QStringLiteral("ms"),
         field(QStringLiteral("huge_text_words_ms")),
         {},
         50,
         false},
        {QStringLiteral("5 MB message in a label, one endless word"),
         QStringLiteral("ms"),
         field(QStringLiteral("huge_text_one_word_ms")),
         {},
         50,
         false},
        {QStringLiteral("5 MB message in a label, Chinese"),
         QStringLiteral("ms"),
         field(QStringLiteral("huge_text_chinese_ms")),
         {},
         50,
         false},
    };
    for (const Row& row : hugeTextRows) {
        printRow(row, hugeTexts);
    }
    // Both sides of the first row are measured from their own spawn. The memory rows compare
    // different names: the client's figure at that point of its session against the one figure the
    // bare window reports.
    const QList<Row> sessionRows{
        {QStringLiteral("cold start → first frame painted"), QStringLiteral("ms"),
         sinceSpawn(QStringLiteral("first_frame_ns")), sinceSpawn(QStringLiteral("first_frame_ns")), 1.2},
        {QStringLiteral("resident memory after sign-in (bare: nine characters, one face)"), QStringLiteral("MB"),
         field(QStringLiteral("rss_signed_in_kb"), 1.0 / 1024), field(QStringLiteral("rss_kb"), 1.0 / 1024), 1.4},
        {QStringLiteral("resident memory after opening the 30×200 order"), QStringLiteral("MB"),
         field(QStringLiteral("rss_order_kb"), 1.0 / 1024), field(QStringLiteral("rss_kb"), 1.0 / 1024), 2},
        {QStringLiteral("longest UI-thread stall (start … back)"),
         QStringLiteral("ms"),
         field(QStringLiteral("stall_max_ms")),
         {},
         50,
         false},
    };
    for (const Row& row : sessionRows) {
        printRow(row, sessions);
    }
    // Printed apart from the list above because it reads homeSessions, whose bare side is the
    // window with the home's texts.
    printRow({QStringLiteral("resident memory after sign-in (bare: the home's texts, its two faces)"),
              QStringLiteral("MB"), field(QStringLiteral("rss_signed_in_kb"), 1.0 / 1024),
              field(QStringLiteral("rss_kb"), 1.0 / 1024), 1.4},
             homeSessions);
    printShift(shift);
    printScreenOpens(shift, largeOpens);
    printLargeLists(lists);
    return 0;
}
