#include "ui/admin/employee_permissions_page.h"

#include "core/auth/employee_screen_rights.h"
#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "ui/admin/employee_edit_page.h"
#include "ui/admin/permission_tree_view.h"
#include "ui/module_home/failed_write.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/loading_screen_frame.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/theme.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <optional>

const QStringList& EmployeePermissionsPage::textKeys()
{
    return EmployeeEditPage::textKeys();
}

EmployeePermissionsPage::EmployeePermissionsPage(const Session& session, long long employeeId, QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _api(session.cookie)
    , _employeeId(employeeId)
{
    setObjectName(QStringLiteral("employeePermissionsPage"));
    const LoadingScreenFrame frame = loadingScreenFrame(this, QString(), AppNavBarOptions{{}, true, NavStep::screen});
    connect(frame.bar, &AppNavBar::backPressed, this, [this] { _closeWith(_mayHaveChanged); });
    _title = frame.bar->titleLabel();
    _body = frame.body;
    _errorView = plainTextLabel(_body, 16, QFont::Normal, QColor(), Qt::AlignCenter);
    _errorView->setObjectName(QStringLiteral("loadError"));
    _body->addWidget(_errorView);
    _column = new QWidget;
    _form = new QVBoxLayout(_column);
    _form->setContentsMargins(0, 0, 0, 0);
    _form->setSpacing(12);
    _body->addWidget(scrollingPageBody(_body, _column, QMargins(16, 16, 16, 16)));
    _render();
    fireAndForget(_open());
}

QCoro::Task<void> EmployeePermissionsPage::_open()
{
    QPointer<EmployeePermissionsPage> self(this);
    co_await AppText::load(_session.language, textKeys());
    if (!self) {
        co_return;
    }
    std::optional<EmployeeDetail> employee;
    try {
        EmployeeDetailReply reply = co_await _api.detail(_employeeId);
        if (!self) {
            co_return;
        }
        employee = std::move(reply.employee);
        if (!employee) {
            _loadError = appText(reply.messageKey.isEmpty() ? QStringLiteral("employee_not_found") : reply.messageKey);
        }
    } catch (const std::exception&) {
        if (!self) {
            co_return;
        }
        _loadError = appText("nas_connection_failed");
    }
    _loading = false;
    if (employee) {
        _build(*employee);
    }
    _render();
}

QCoro::Task<void> EmployeePermissionsPage::_save()
{
    if (_busy || !canManagePermissions(_session) || _role == QLatin1String("admin")) {
        co_return;
    }
    const QString fallback = QStringLiteral("employee_update_failed");
    BusyScope busy(this, _busy);
    _render();
    QPointer<EmployeePermissionsPage> self(this);
    std::optional<FailedWrite> failure;
    try {
        const EmployeeActionReply reply = co_await _api.updatePermissions(_employeeId, _permissions.savedKeys());
        if (!self) {
            co_return;
        }
        SnackBar::show(this, appText(reply.messageKeyOr(fallback)));
        if (reply.succeeded()) {
            busy.keep();
            _closeWith(true);
            co_return;
        }
    } catch (const std::exception& error) {
        // No connection, the time limit, or a reply that is no object: it may have been applied.
        failure = failedWrite(error, "system_connection_failed");
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        // The list reads again on the way back; the ticked keys stay, saving them again does no harm.
        _mayHaveChanged = true;
        SnackBar::show(this, failure->text);
    }
    busy.release();
    _render();
}

void EmployeePermissionsPage::_onTileToggled(const QString& key, bool ticked)
{
    if (ticked) {
        _permissions.add(key);
    } else if (_permissions.isLastSelfAdminKey(key, _isSelf())) {
        _tree->setTicked(key, true);
    } else {
        _permissions.remove(key);
    }
}

bool EmployeePermissionsPage::_isSelf() const
{
    return _employeeId > 0 && _currentUserId > 0 && _employeeId == _currentUserId;
}

void EmployeePermissionsPage::_closeWith(const QVariant& result)
{
    if (!canSafePop(this)) {
        return;
    }
    Navigator::of(this)->pop(result);
}

void EmployeePermissionsPage::_build(const EmployeeDetail& employee)
{
    _role = employee.role;
    _currentUserId = employee.state.currentUserId;
    _permissions = PermissionSet(employee.permissions);
    _permissions.applyLoadAliases();

    QWidget* column = _column;
    const auto line = [&](const char* labelKey, const QString& value, bool bold) {
        PlainTextLabel* label = plainTextLabel(column, 16, bold ? QFont::Bold : QFont::Normal);
        label->setText(appText(labelKey) + QStringLiteral("：") + value);
        _form->addWidget(label);
    };
    const auto boldLine = [&](const QString& text, const QColor& color = {}) {
        PlainTextLabel* label = plainTextLabel(column, 16, QFont::Bold, color);
        label->setText(text);
        _form->addWidget(label);
    };
    line("employee_name_label", employee.name, true);
    line("employee_account", employee.code, false);
    line("employee_role_label", appText(QStringLiteral("role_") + _role), false);
    if (!canManagePermissions(_session)) {
        boldLine(appText("cannot_edit_role_permissions"), ThemeColor::danger);
    } else if (_role == QLatin1String("admin")) {
        PlainTextLabel* all = plainTextLabel(column, 16);
        all->setText(appText("admin_has_all_permissions"));
        _form->addWidget(all);
    } else {
        boldLine(appText("permissions_label"));
        _tree = new PermissionTreeView(_permissions, column);
        connect(_tree, &PermissionTreeView::tileToggled, this, &EmployeePermissionsPage::_onTileToggled);
        _form->addWidget(_tree);
        QPushButton* save = fullWidthButton(column, appText("save"), 52, "filled");
        save->setObjectName(QStringLiteral("saveButton"));
        save->setProperty("employeeAction", true);
        connect(save, &QPushButton::clicked, this, [this] { fireAndForget(_save()); });
        _form->addWidget(save);
    }
    _footer = new ModuleNavigationFooter(ModuleNavigationFooter::Fields{.previousStep = NavStep::screen}, column);
    connect(_footer, &ModuleNavigationFooter::previousPressed, this, [this] { _closeWith(_mayHaveChanged); });
    _form->addWidget(_footer);
    _form->addStretch(1);
}

void EmployeePermissionsPage::_render()
{
    _title->setText(appText("admin_permissions"));
    _errorView->setText(_loadError);
    _body->setCurrentIndex(_loading ? 0 : !_loadError.isEmpty() ? 1 : 2);
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->property("employeeAction").toBool()) {
            button->setEnabled(!_busy);
        }
    }
    if (_footer) {
        _footer->refreshTexts();
    }
}
