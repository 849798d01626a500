#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A parent key (whether the home screen shows a module) with its child keys (what can be used
// inside it). Ticking one never ticks another.
struct PermissionGroup {
    QString parentKey;
    QStringList childKeys;
    QString parentHintKey;
};

struct PermissionSection {
    QString titleKey;
    std::vector<PermissionGroup> groups;
};

inline constexpr char kParentHintKey[] = "permission_module_home_hint";
inline constexpr char kChildHintKey[] = "permission_feature_ops_hint";

// The four sections of grantable keys, in display order.
const std::vector<PermissionSection>& permissionTree();
// Every key of the tree, parents before their children, in display order.
QStringList permissionTreeKeys();
// Section titles and hints, for loading their texts.
QStringList permissionTreeTextKeys();
// The six administration keys, always in this order.
const QStringList& adminSectionKeys();
