/*
 * Lets a user with the right to do so tick the permission keys of one account and save them
 * together. The loaded keys go into _permissions, from which the tree is built; a toggled tile
 * changes that set through _onTileToggled, and _save sends its savedKeys(). For an admin account,
 * or a user without the right, a line of text stands in place of the tree.
 */
#include "ui/admin/employee_permissions_page.h"

#include "core/admin/permission_tree.h"
#include "core/auth/employee_screen_rights.h"
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "ui/admin/permission_tree_view.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QPushButton>
#include <QVBoxLayout>

EmployeePermissionsPage::EmployeePermissionsPage(const Session& session, long long employeeId, QWidget* parent)
    : EmployeeAccountPage(session, employeeId, parent)
{
    setObjectName(QStringLiteral("employeePermissionsPage"));
    _render();
    fireAndForget(_open(textKeys(), true));
}

// The guard repeats the cases in which _buildRows makes no save button, so such a page sends
// nothing even if this is called.
QCoro::Task<void> EmployeePermissionsPage::_save()
{
    if (_busy || !canManagePermissions(_session) || _role == QLatin1String("admin")) {
        co_return;
    }
    co_await _sendWrite(_api.updatePermissions(_employeeId, _permissions.savedKeys()), AfterSuccess::close);
}

void EmployeePermissionsPage::_onTileToggled(const QString& key, bool ticked)
{
    if (ticked) {
        _permissions.add(key);
    } else if (_permissions.isLastSelfAdminKey(key, _isSelf())) {
        // The key stays in the set and its tile is ticked again, so users cannot take the last
        // such key from their own account. The tree has already changed by now, which is why it
        // must be set back.
        _tree->setTicked(key, true);
    } else {
        _permissions.remove(key);
    }
}

// Needs a loaded employee, as the pointer is used without a test; the constructor therefore opens
// the page with the flag true.
void EmployeePermissionsPage::_buildRows(const EmployeeDetail* employee)
{
    _role = employee->role;
    _currentUserId = employee->state.currentUserId;
    _permissions = PermissionSet(employee->permissions);
    // Has to come before the tree is built from this set, so that tiles and saved keys start from
    // the same state.
    _permissions.applyLoadAliases();

    QWidget* column = _column;
    const auto line = [&](const char* labelKey, const QString& value, bool bold) {
        PlainTextLabel* label = plainTextLabel(column, 16, bold ? QFont::Bold : QFont::Normal);
        label->setText(appText(labelKey) + QStringLiteral("：") + value);
        _rows->addWidget(label);
    };
    const auto boldLine = [&](const QString& text, const QColor& color = {}) {
        PlainTextLabel* label = plainTextLabel(column, 16, QFont::Bold, color);
        label->setText(text);
        _rows->addWidget(label);
    };
    line("employee_name_label", employee->name, true);
    line("employee_account", employee->code, false);
    line("employee_role_label", appText(QStringLiteral("role_") + _role), false);
    if (!canManagePermissions(_session)) {
        boldLine(appText("cannot_edit_role_permissions"), ThemeColor::danger);
    } else if (_role == QLatin1String("admin")) {
        PlainTextLabel* all = plainTextLabel(column, 16);
        all->setText(appText("admin_has_all_permissions"));
        _rows->addWidget(all);
    } else {
        boldLine(appText("permissions_label"));
        _tree = new PermissionTreeView(_permissions, column);
        connect(_tree, &PermissionTreeView::tileToggled, this, &EmployeePermissionsPage::_onTileToggled);
        _rows->addWidget(_tree);
        QPushButton* save = _actionButton("save", 52, "filled");
        connect(save, &QPushButton::clicked, this, [this] { fireAndForget(_save()); });
        _rows->addWidget(save);
    }
}

void EmployeePermissionsPage::_render()
{
    _renderFrame(appText("admin_permissions"));
}
