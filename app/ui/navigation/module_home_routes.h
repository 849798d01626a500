#pragma once

#include <QString>

// Route names of the first screen of each module or work flow. Deeper screens pop back
// to them by name with popToNamedModuleHome. The machine-fault home has none.
inline const QString kErpHomeRoute = QStringLiteral("erp_home");
inline const QString kPackagingHomeRoute = QStringLiteral("module_packaging");
inline const QString kSetupHomeRoute = QStringLiteral("setup_home");
inline const QString kProductionHomeRoute = QStringLiteral("production_home");
inline const QString kWarRoomRoute = QStringLiteral("war_room");
inline const QString kExceptionHomeRoute = QStringLiteral("exception_home");
inline const QString kStatsHomeRoute = QStringLiteral("stats_home");
inline const QString kAdminHomeRoute = QStringLiteral("admin_home");
inline const QString kProductionAbnormalHistoryRoute = QStringLiteral("production_abnormal_history");
inline const QString kErpScanJobRoute = QStringLiteral("erp_scan_job");
inline const QString kJobQrWorkRoute = QStringLiteral("job_qr_work");
inline const QString kOutsourceWorkRoute = QStringLiteral("outsource_work");
inline const QString kFieldWorkRoute = QStringLiteral("field_work");
inline const QString kOutsourceOrderRoute = QStringLiteral("outsource_order");
