/*
 * Holds the request paths as inline constants, so all test sources that include the header share
 * one definition of each and the linker sees no duplicates. Every path starts at the server root
 * and carries neither host nor query, so a test that compares it with a full address has to take
 * the path part first. A changed endpoint needs a change only here.
 */
#pragma once

#include <QString>

// The endpoints the tests answer or inspect, named once for every test that uses them.
inline const QString kLoginApiPath = QStringLiteral("/api/login_api.php");
inline const QString kSessionApiPath = QStringLiteral("/api/session_api.php");
inline const QString kAdminApiPath = QStringLiteral("/api/admin_api.php");
inline const QString kEmployeesApiPath = QStringLiteral("/api/employees_api.php");
inline const QString kMachineOccupancyManageApiPath = QStringLiteral("/api/machine_occupancy_manage_api.php");
inline const QString kCreateJobApiPath = QStringLiteral("/api/create_job_api.php");
inline const QString kJobDetailApiPath = QStringLiteral("/api/job_detail_api.php");
inline const QString kDeleteJobApiPath = QStringLiteral("/api/delete_job_api.php");
inline const QString kUpdateJobStructureApiPath = QStringLiteral("/api/update_job_structure_api.php");
inline const QString kLanguageApiPath = QStringLiteral("/api/language_api.php");
inline const QString kOutsourceOrderApiPath = QStringLiteral("/api/outsource_order_api.php");
inline const QString kProductionApiPath = QStringLiteral("/api/production_api.php");
inline const QString kWarRoomApiPath = QStringLiteral("/api/war_room_api.php");
