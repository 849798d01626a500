/*
 * Defines which permission keys can be granted and how they are grouped, and derives flat lists
 * from that one tree. The key list and the text list are built by walking the tree, so a new group
 * or section reaches both without further edits. The administration keys have a list of their own,
 * which the tree reuses as the children of "module_admin".
 */
#include "core/admin/permission_tree.h"

#include "core/admin/permission_keys.h"

using namespace PermissionKeys;

const std::vector<PermissionSection>& permissionTree()
{
    const QString home = QLatin1String(kParentHintKey);
    // Built once, on the first call, and returned by reference from then on. A group is written as
    // parent, children, hint; "machine_occupancy_manage" stands as a parent without children but
    // carries the child hint.
    static const std::vector<PermissionSection> tree{
        {QStringLiteral("home_shortcuts"),
         {{fieldWork, {machineFaultReport}, home},
          {jobQrWork, {}, home},
          {outsourceWork, {}, home},
          {outsourceOrder, {outsourceOrderDelete}, home}}},
        {QStringLiteral("area1_title"),
         {{modulePackaging, {}, home},
          {moduleErp,
           {scanJob, searchJob, viewRecords, createJob, photoJob, editBatch, tempCloseProcess, forceCloseJob, deleteJob,
            editJobStructure},
           home}}},
        {QStringLiteral("area2_title"),
         {{moduleSetup, {editStageCount, changeSetupMode, editSetupPieceTime}, home},
          {moduleProduction,
           {editProductionQuantity, productionOverdueReminder, productionAbnormalReport, productionAbnormalResume,
            productionAbnormalView, productionAbnormalManage, productionAbnormalAdmin},
           home},
          {moduleWarRoom, {}, home},
          {moduleMachineFault, {machineFaultManage, machineFaultClear}, home},
          {moduleException, {}, home},
          {moduleStats, {}, home}}},
        {QStringLiteral("shared_management_title"),
         {{moduleAdmin, adminSectionKeys(), home}, {machineOccupancyManage, {}, QLatin1String(kChildHintKey)}}},
    };
    return tree;
}

QStringList permissionTreeKeys()
{
    QStringList keys;
    for (const PermissionSection& section : permissionTree()) {
        for (const PermissionGroup& group : section.groups) {
            // The first section gives "field_work", "machine_fault_report", "job_qr_work",
            // "outsource_work", "outsource_order", "outsource_order_delete".
            keys << group.parentKey << group.childKeys;
        }
    }
    return keys;
}

QStringList permissionTreeTextKeys()
{
    QStringList keys;
    for (const PermissionSection& section : permissionTree()) {
        keys << section.titleKey;
    }
    // The hints are shared by the groups, so each is added once: four titles and two hints make
    // six keys.
    return keys << QLatin1String(kParentHintKey) << QLatin1String(kChildHintKey);
}

const QStringList& adminSectionKeys()
{
    static const QStringList keys{adminEmployees, adminPermissions, adminLanguage,
                                  adminMachines,  adminNgReasons,   adminSystemInfo};
    return keys;
}
