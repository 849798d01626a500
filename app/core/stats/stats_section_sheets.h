#pragma once

#include "core/net/json_object_refs.h"
#include "core/stats/stats_xlsx_cell.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class AppTextSnapshot;

// What each statistics section exports: pure functions of the reply and a snapshot of the
// texts, so that the whole workbook is built off the UI thread. Each gives the workbook's bytes,
// or none when there is nothing to write or the writer fails.

// The keys the exports read; take the snapshot with them.
const QStringList& statsExportTextKeys();

namespace stats {

// Headers and rows of the plain sheets of "summary" and "drawing"; none for other kinds.
struct StatsExcelPayload {
    QStringList headers;
    std::vector<StatsXlsxValueRow> rows;
};
std::optional<StatsExcelPayload> _excelPayloadFor(const QString& kind, const Json& reply, const AppTextSnapshot& texts);

std::optional<QByteArray> _ngExcelBytes(const Json& reply, const AppTextSnapshot& texts);

std::vector<StatsXlsxCellRow> _setupDeptExcelRows(const JsonObjectRefs& records, const AppTextSnapshot& texts);
// None for a block without rows.
std::optional<StatsXlsxCellRow> _setupDeptTotalRow(const std::vector<StatsXlsxCellRow>& rows,
                                                   const AppTextSnapshot& texts);
std::optional<QByteArray> _setupExcelBytes(const Json& reply, const AppTextSnapshot& texts);

std::vector<StatsXlsxCellRow> _machineDeptExcelRows(const JsonObjectRefs& records, const AppTextSnapshot& texts);
// Sums saturate; utilisation is Σ used ÷ Σ available within 0–100 %, "—" without available time.
std::optional<StatsXlsxCellRow> _machineDeptTotalRow(const JsonObjectRefs& records, const AppTextSnapshot& texts);
std::optional<QByteArray> _machineExcelBytes(const Json& reply, const AppTextSnapshot& texts);

std::vector<StatsXlsxCellRow> _efficiencyDeptExcelRows(const JsonObjectRefs& records, const AppTextSnapshot& texts);
std::optional<QByteArray> _efficiencyExcelBytes(const Json& reply, const AppTextSnapshot& texts);

// The rows of the people whose `identity` is "master" or "operator".
std::vector<StatsXlsxCellRow> _peopleIdentityExcelRows(const JsonObjectRefs& people, const QString& identity,
                                                       const AppTextSnapshot& texts);
std::optional<QByteArray> _peopleExcelBytes(const Json& reply, const AppTextSnapshot& texts);

// The builder of a section kind.
std::optional<QByteArray> _buildExcelBytes(const QString& kind, const Json& reply, const AppTextSnapshot& texts);

} // namespace stats
