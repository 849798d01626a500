#include "ui/stats/stats_section_page.h"

#include "core/base/busy_scope.h"
#include "core/base/clock.h"
#include "core/base/worker.h"
#include "core/l10n/app_text_snapshot.h"
#include "core/stats/stats_section_sheets.h"
#include "core/stats/stats_xlsx_message.h"
#include "ui/platform/workbook_save.h"
#include "ui/toolkit/snack_bar.h"

#include <QPointer>

#include <chrono>

namespace {

std::optional<QByteArray> workbookOf(QString kind, StatsReply reply, AppTextSnapshot texts)
{
    return stats::_buildExcelBytes(kind, *reply, texts);
}

} // namespace

// The section's stored reply is never changed by an export; NG alone is read again in full.
// The button stays disabled until the export ends: a second press would open a second save
// dialog and write the file twice.
QCoro::Task<void> StatsSectionPage::_export()
{
    if (_exporting) {
        co_return;
    }
    QPointer<StatsSectionPage> self(this);
    BusyScope busy(this, _exporting);
    _render();
    StatsReply reply = _reply;
    if (_kind == QLatin1String("ng")) {
        const StatsApi api = _api;
        QueryItems query = _query();
        query.append({QStringLiteral("all"), QStringLiteral("1")});
        query.append({QStringLiteral("page_size"), QStringLiteral("500")});
        try {
            const QString action = statsActionFor(_kind);
            StatsReply all = co_await api.get(action, query);
            reply = std::move(all);
        } catch (const std::exception&) {
            // The page shown is exported instead, without a word on the failed read.
        }
        if (!self) {
            co_return;
        }
    }
    const AppTextSnapshot texts = AppTextSnapshot::take(statsExportTextKeys());
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await onWorker(&workbookOf, _kind, reply, texts);
    } catch (const std::exception&) {
        bytes.reset();
    }
    if (!self) {
        co_return;
    }
    if (bytes && !bytes->isEmpty()) {
        co_await _saveExcel(std::move(*bytes));
        if (!self) {
            co_return;
        }
    }
    busy.release();
    _render();
}

QCoro::Task<void> StatsSectionPage::_saveExcel(QByteArray bytes)
{
    QPointer<StatsSectionPage> self(this);
    const auto epochMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::instance().now().time_since_epoch()).count();
    const QString name = _kind + QLatin1Char('_') + QString::number(epochMs) + QStringLiteral(".xlsx");
    WorkbookSaveResult result;
    try {
        result = co_await saveWorkbook(name, std::move(bytes));
    } catch (const std::exception&) {
        co_return; // the clipboard failed as well: nothing to tell
    }
    if (!self || result.status == QLatin1String("cancelled")) {
        co_return;
    }
    if (!statsXlsxMessage(result).isEmpty()) {
        SnackBar::show(this, [result] { return statsXlsxMessage(result); });
    }
}
