/*
 * Keeps an employee's permission keys as an ordered list and translates between older and present
 * forms. After the keys are loaded, applyLoadAliases adds the present forms to the set itself;
 * savedKeys makes its addition only in the copy to be sent. Unknown keys pass through both.
 */
#include "core/admin/permission_set.h"

#include "core/admin/permission_keys.h"
#include "core/admin/permission_tree.h"

#include <algorithm>

PermissionSet::PermissionSet(const QStringList& keys)
{
    for (const QString& key : keys) {
        add(key);
    }
}

void PermissionSet::add(const QString& key)
{
    if (!holds(key)) {
        _keys.append(key);
    }
}

void PermissionSet::remove(const QString& key)
{
    _keys.removeAll(key);
}

void PermissionSet::applyLoadAliases()
{
    using namespace PermissionKeys;
    const std::pair<const char*, const char*> aliases[] = {
        {manageEmployees, adminEmployees},
        {managePermissions, adminPermissions},
        {manageNgOptions, adminNgReasons},
    };
    for (const auto& [legacy, present] : aliases) {
        if (holds(QLatin1String(legacy))) {
            add(QLatin1String(present));
        }
    }
    // Looked up after the aliases, because a key they added counts as a section: "module_admin"
    // with "manage_employees" gains only "admin_employees", not all six.
    const QStringList& sections = adminSectionKeys();
    const bool anySection =
        std::any_of(sections.begin(), sections.end(), [this](const QString& key) { return holds(key); });
    if (holds(QLatin1String(moduleAdmin)) && !anySection) {
        for (const QString& key : sections) {
            add(key);
        }
    }
}

QStringList PermissionSet::savedKeys() const
{
    QStringList keys = _keys;
    const QString production = QLatin1String(PermissionKeys::editProductionNg);
    if (holds(QLatin1String(PermissionKeys::editNgQuantity)) && !holds(production)) {
        keys.append(production);
    }
    return keys;
}

bool PermissionSet::isLastSelfAdminKey(const QString& key, bool editingSelf) const
{
    const QStringList& sections = adminSectionKeys();
    if (!editingSelf || !sections.contains(key) || !holds(key)) {
        return false;
    }
    // True only if no other section is held. With "admin_machines" and "module_admin" the answer
    // for "admin_machines" is true, since "module_admin" is no section key.
    return std::none_of(sections.begin(), sections.end(),
                        [&](const QString& other) { return other != key && holds(other); });
}
