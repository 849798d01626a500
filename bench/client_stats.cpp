#include "bench_client.h"
#include "bench_probe.h"
#include "core/l10n/app_text_snapshot.h"
#include "core/net/json_read.h"
#include "core/stats/stats_section_sheets.h"
#include "stats_bench_data.h"

#include <QCoreApplication>

#include <vector>

namespace {

constexpr int kRepeats = 5;

// The stored reply → the workbook's final bytes, as the export worker does it: the screen keeps
// the reply it parsed for its view and the worker builds from that same value. The median of
// the repeats, or a negative figure when a workbook was not made.
double exportMs(const QString& kind, const QByteArray& reply, const AppTextSnapshot& texts)
{
    const std::optional<Json> stored = parseJsonObject(reply);
    if (!stored) {
        return -1;
    }
    std::vector<double> runs;
    for (int i = 0; i < kRepeats; ++i) {
        const long long start = bench::monotonicNs();
        const std::optional<QByteArray> bytes = stats::_buildExcelBytes(kind, *stored, texts);
        if (!bytes || bytes->isEmpty()) {
            return -1;
        }
        runs.push_back(bench::msSince(start));
    }
    return bench::medianOf(runs);
}

} // namespace

// The statistics replies of 20,000 machine records and of 20,000 NG items, as the server sends them.
QByteArray statsBenchMachineReply()
{
    Json rows = Json::array();
    for (const bench::StatsMachineRecord& r : bench::statsBenchMachineRecords()) {
        rows.push_back(Json{{"dept", r.dept},
                            {"date", r.date},
                            {"machine_code", r.code},
                            {"machine_name", r.name},
                            {"setup_count", r.setupCount},
                            {"setup_seconds", r.setupSeconds},
                            {"production_seconds", r.productionSeconds},
                            {"fault_seconds", r.faultSeconds},
                            {"idle_seconds", r.idleSeconds},
                            {"utilization_pct", r.utilization}});
    }
    return QByteArray::fromStdString(Json{{"success", true}, {"rows", std::move(rows)}}.dump());
}

QByteArray statsBenchNgReply()
{
    Json items = Json::array();
    for (const bench::StatsNgItem& item : bench::statsBenchNgItems()) {
        items.push_back(Json{{"date", item.date},
                             {"operator_name", item.person},
                             {"drawing_no", item.drawingNo},
                             {"control_no", item.controlNo},
                             {"ng_qty", item.ngQty},
                             {"reason", item.reason}});
    }
    return QByteArray::fromStdString(Json{{"success", true}, {"items", std::move(items)}}.dump());
}

// The statistics exports of 20,000 machine records and 20,000 NG items.
int benchClientStats(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const AppTextSnapshot texts = AppTextSnapshot::take(statsExportTextKeys());
    const double machine = exportMs(QStringLiteral("machine"), statsBenchMachineReply(), texts);
    const double ng = exportMs(QStringLiteral("ng"), statsBenchNgReply(), texts);
    if (machine < 0 || ng < 0) {
        return 1;
    }
    bench::report("stats_machine_ms", machine);
    bench::report("stats_ng_ms", ng);
    return 0;
}
