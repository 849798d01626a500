/*
 * Carries an employee screen from opening to closing. _open loads the texts, reads the account if
 * asked, and has the subclass build its rows before the footer is added. Writes go through
 * _sendWrite, and a lost answer leads on to _afterLostAnswer for a fresh read. _loading,
 * _loadError and _busy decide what _renderFrame shows and enables, while _mayHaveChanged is the
 * result the back buttons hand over. The constructor builds only the empty frame, so a subclass
 * has to start _open itself.
 */
#include "ui/admin/employee_account_page.h"

#include "core/admin/employee_qr_label_pdf.h"
#include "core/admin/permission_tree.h"
#include "core/base/busy_scope.h"
#include "core/l10n/app_text.h"
#include "ui/admin/failure_text.h"
#include "ui/module_home/page_request.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/loading_screen_frame.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <optional>
#include <stdexcept>
#include <utility>

const QStringList& EmployeeAccountPage::textKeys()
{
    static const QStringList keys = [] {
        QStringList all =
            QStringList{
                // the account page
                "admin_people", "create_employee", "employee_name_label", "employee_account",
                "employee_label_organization", "employee_label_optional", "employee_job_title", "password",
                "employee_role_label", "role_admin", "role_office", "role_technician", "role_worker",
                "admin_initial_language", "lang_zh_tw", "lang_id", "lang_vi", "save", "reset_password", "new_password",
                "qr_login_management", "qr_created", "qr_revoked", "qr_not_created", "generate_login_qr",
                "regenerate_login_qr", "view_login_qr", "print_login_qr", "revoke_login_qr", "account_active",
                "account_inactive", "cannot_deactivate_self", "deactivate_employee", "activate_employee",
                "delete_employee", "confirm_toggle_employee_active", "confirm_delete_employee", "qr_reissue_warning",
                "dialog_cancel", "qr_reissue_confirm", "qr_revoke_warning", "qr_revoke_confirm", "employee_login_qr",
                "close_dialog", "password_min_length", "employee_label_organization_too_long",
                "employee_job_title_too_long", "print_in_progress", "qr_personal_use_only",
                // the permissions page
                "admin_permissions", "cannot_edit_role_permissions", "admin_has_all_permissions", "permissions_label",
                // outcomes
                "employee_created", "employee_create_failed", "employee_code_already_exists", "employee_code_exists",
                "employee_updated", "employee_update_failed", "employee_not_found", "cannot_change_own_admin_role",
                "employee_status_updated", "cannot_delete_self", "cannot_delete_active_employee", "employee_deleted",
                "password_reset_success", "password_reset_failed", "qr_generate_failed", "qr_view_failed",
                "qr_print_failed", "employees_no_permission", "nas_connection_failed", "system_connection_failed",
                // legacy keys, and the footer's
                "manage_employees", "manage_permissions", "manage_ng_options", "edit_ng_quantity", "app_title",
                "user_language", "admin_enable", "admin_disable", "back_previous", "back_system_home"}
            + employeeQrLabelTextKeys() // the printed badge's
            + permissionTreeKeys() + permissionTreeTextKeys();
        // The joined lists may name a key more than once; the first of each is kept, in order.
        all.removeDuplicates();
        return all;
    }();
    return keys;
}

// Adds the body's pages in the order _renderFrame counts on: progress 0, the error 1, the rows 2.
// _render cannot be called here, since a virtual call in a base constructor does not reach the
// subclass.
EmployeeAccountPage::EmployeeAccountPage(const Session& session, long long employeeId, QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _api(session.cookie)
    , _employeeId(employeeId)
{
    const LoadingScreenFrame frame = loadingScreenFrame(this, QString(), AppNavBarOptions{{}, true, NavStep::screen});
    connect(frame.bar, &AppNavBar::backPressed, this, [this] { _closeWith(_mayHaveChanged); });
    _title = frame.bar->titleLabel();
    _body = frame.body;
    _errorView = plainTextLabel(_body, 16, QFont::Normal, QColor(), Qt::AlignCenter);
    _errorView->setObjectName(QStringLiteral("loadError"));
    _body->addWidget(_errorView);
    _column = new QWidget;
    _rows = new QVBoxLayout(_column);
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(12);
    _body->addWidget(scrollingPageBody(_body, _column, QMargins(16, 16, 16, 16)));
}

// Stops without touching a member if the page was destroyed during a wait. `textKeys` is taken by
// value because the coroutine can outlive the caller's argument.
QCoro::Task<void> EmployeeAccountPage::_open(QStringList textKeys, bool readsAccount)
{
    QPointer<EmployeeAccountPage> self(this);
    co_await AppText::load(_session.language, std::move(textKeys));
    if (!self) {
        co_return;
    }
    std::optional<EmployeeDetail> employee;
    if (readsAccount) {
        // The texts are in by now, so the screen can use them while the account is read; _loading
        // is still true and keeps the progress page up.
        _render();
        try {
            EmployeeDetail read = co_await _api.detail(_employeeId);
            if (!self) {
                co_return;
            }
            employee = std::move(read);
        } catch (const std::exception& error) {
            if (!self) {
                co_return;
            }
            _loadError = failureText<EmployeesApiException>(error, "nas_connection_failed");
        }
    }
    _loading = false;
    // A failed read leaves the screen with neither rows nor footer, so _footer stays null and
    // _renderFrame has to test it. A null account passed to _buildRows means that none was asked
    // for, not that the read failed.
    if (_loadError.isEmpty()) {
        _buildRows(employee ? &*employee : nullptr);
        _footer = new ModuleNavigationFooter(ModuleNavigationFooter::Fields{.previousStep = NavStep::screen}, _column);
        connect(_footer, &ModuleNavigationFooter::previousPressed, this, [this] { _closeWith(_mayHaveChanged); });
        _rows->addWidget(_footer);
        _rows->addStretch(1);
    }
    _render();
}

void EmployeeAccountPage::_renderFrame(const QString& title)
{
    _title->setText(title);
    _errorView->setText(_loadError);
    // Loading goes before an error and an error before the rows: with _loading false and
    // _loadError set, the index is 1.
    _body->setCurrentIndex(_loading ? 0 : !_loadError.isEmpty() ? 1 : 2);
    // The search reaches buttons at any depth, and the property set by _actionButton picks out the
    // actions. Their state comes from _busy alone, so a subclass that disables one for another
    // reason must do so after this call.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->property("employeeAction").toBool()) {
            button->setEnabled(!_busy);
        }
    }
    if (_footer) {
        _footer->refreshTexts();
    }
}

// The object name comes from the key, so "save" gives "saveButton". A button made while a write is
// running starts out disabled.
QPushButton* EmployeeAccountPage::_actionButton(const char* textKey, int height, const char* style)
{
    QPushButton* button = fullWidthButton(_column, appText(textKey), height, style);
    button->setObjectName(QLatin1String(textKey) + QStringLiteral("Button"));
    button->setProperty("employeeAction", true);
    button->setEnabled(!_busy);
    return button;
}

// `applied` is taken by value and so lives in this coroutine's frame until the request has ended,
// which keeps the pointer to it valid.
QCoro::Task<void> EmployeeAccountPage::_sendWrite(QCoro::Task<EmployeeActionDone> request, AfterSuccess after,
                                                  std::function<void(const EmployeeActionDone&)> applied)
{
    // The answer's step may hold no owning capture: it reaches `applied` through the frame.
    const auto* apply = &applied;
    const PageRequestEnd end = co_await sendPageRequest<EmployeesApiException>(
        this, _busy, &EmployeeAccountPage::_render, std::move(request), "system_connection_failed",
        [this, after, apply](EmployeeActionDone done, BusyScope& busy) {
            // The function holds its own copy of the key, as it may be called after `done` is
            // gone.
            SnackBar::show(this, [key = done.messageKey] { return appText(key); });
            // The list shows the account's state too (active, login QR): it reads again on return.
            _mayHaveChanged = true;
            if (after == AfterSuccess::close) {
                busy.keep();
                _closeWith(true);
                return;
            }
            // `applied` may be left out, and calling an empty std::function would throw.
            if (*apply) {
                (*apply)(done);
            }
            // Released before the repaint, because _renderFrame enables the buttons from _busy.
            busy.release();
            _render();
        });
    if (end == PageRequestEnd::unanswered) {
        co_await _afterLostAnswer();
    }
}

// Whether the write was applied is unknown, so the change is noted before the read and stands
// whatever the read brings. Busy is set before the first _render and released before the last,
// which keeps the actions disabled for the whole read.
QCoro::Task<void> EmployeeAccountPage::_afterLostAnswer()
{
    _mayHaveChanged = true;
    BusyScope busy(this, _busy);
    _render();
    QPointer<EmployeeAccountPage> self(this);
    co_await _readAfterLostAnswer();
    if (!self) {
        co_return;
    }
    busy.release();
    _render();
}

// The default reads nothing, for a screen with nothing to refresh.
QCoro::Task<void> EmployeeAccountPage::_readAfterLostAnswer()
{
    co_return;
}

// Both ids must be above 0, or an unknown user (0) would match an _employeeId of 0. With
// _employeeId 7 and _currentUserId 0 the answer is false, so false can also mean that the user is
// not known.
bool EmployeeAccountPage::_isSelf() const
{
    return _employeeId > 0 && _currentUserId > 0 && _employeeId == _currentUserId;
}

// The back buttons pass _mayHaveChanged and a closing write passes true, so the value tells
// whether the list should be read again.
void EmployeeAccountPage::_closeWith(const QVariant& result)
{
    popPage(this, result);
}
