/*
 * Drives the form for one employee account, blank for a new one or filled from the loaded one. The
 * constructor makes the inputs, draws the frame and starts the load; _buildRows puts the inputs
 * into rows, and _render rebuilds the login QR and account state below them. Button clicks start
 * coroutines that test the shared _busy flag, check or confirm what they need and then send a
 * request. The page can be destroyed while one of them waits, so code that uses members after a
 * wait tests a QPointer first.
 */
#include "ui/admin/employee_edit_page.h"

#include "core/admin/employee_label_field.h"
#include "core/admin/employee_qr_label_pdf.h"
#include "core/admin/employee_qr_label_printer.h"
#include "core/auth/employee_screen_rights.h"
#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "ui/admin/employee_qr_dialog.h"
#include "ui/module_home/page_request.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/labeled_text_field.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/theme.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {
constexpr int kPasswordMinLength = 6;
// Serves both as the inputs' maximum length and as the limit _save applies to the trimmed text:
// 100 passes, 101 is refused.
constexpr qsizetype kLabelFieldMax = 100;
// The codes are stored as item data and sent back on save. The shown text comes from the key
// "role_" plus the code, so a code added here needs such a text too.
const QStringList kRoles{QStringLiteral("admin"), QStringLiteral("office"), QStringLiteral("technician"),
                         QStringLiteral("worker")};
const QStringList kLanguages{QStringLiteral("zh-TW"), QStringLiteral("id"), QStringLiteral("vi")};

QLineEdit* passwordInput(QLineEdit* input)
{
    input->setEchoMode(QLineEdit::Password);
    input->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    QAction* eye =
        input->addAction(toolkitIcon(ToolkitIcon::Visibility, ThemeColor::fieldIcon), QLineEdit::TrailingPosition);
    eye->setObjectName(QStringLiteral("passwordVisibility"));
    QObject::connect(eye, &QAction::triggered, input, [input, eye] {
        // This is the mode to switch to, not the present one: a masked input gives false, so its
        // text becomes readable and the icon changes to VisibilityOff; the next click gives true
        // and masks it again.
        const bool obscure = input->echoMode() != QLineEdit::Password;
        input->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
        eye->setIcon(
            toolkitIcon(obscure ? ToolkitIcon::Visibility : ToolkitIcon::VisibilityOff, ThemeColor::fieldIcon));
    });
    return input;
}

PlainTextLabel* boldLine(QWidget* parent, const QString& text, const QColor& color = {})
{
    PlainTextLabel* line = plainTextLabel(parent, 16, QFont::Bold, color);
    line->setText(text);
    return line;
}

} // namespace

// The inputs are made here, hidden, and wait on the column until _buildRows gives them a row.
// _password gets one only for a new account, _newPassword only for an existing one; the other
// stays hidden.
EmployeeEditPage::EmployeeEditPage(const Session& session, long long employeeId, QWidget* parent)
    : EmployeeAccountPage(session, employeeId, parent)
{
    setObjectName(QStringLiteral("employeeEditPage"));
    QWidget* column = _column;
    const auto field = [column](const char* objectName) {
        auto* input = new QLineEdit(column);
        input->setObjectName(QLatin1String(objectName));
        input->hide();
        return input;
    };
    _name = field("employee_name_field");
    _account = field("employee_code_field");
    _organization = field("employee_label_organization_field");
    _jobTitle = field("employee_job_title_field");
    _password = passwordInput(field("employee_password_field"));
    _newPassword = passwordInput(field("employee_new_password_field"));
    _organization->setMaxLength(int(kLabelFieldMax));
    _jobTitle->setMaxLength(int(kLabelFieldMax));

    // The first draw comes before the load, while _stateBlock is still null, so only the frame is
    // drawn. The flag passed to _open is false for a new account, which has nothing to read.
    _render();
    fireAndForget(_open(textKeys(), !_isCreating()));
}

// After a write that may or may not have gone through, the flags shown could be stale, so they are
// read afresh. A create has no id to ask with and returns at once. If this read fails too, the old
// flags stay and the page is still redrawn.
QCoro::Task<void> EmployeeEditPage::_readAfterLostAnswer()
{
    if (_isCreating()) {
        co_return;
    }
    QPointer<EmployeeEditPage> self(this);
    try {
        const EmployeeDetail employee = co_await _api.detail(_employeeId);
        if (!self) {
            co_return;
        }
        _takeAccountState(employee.state);
    } catch (const std::exception&) {
        // The write's failure is on screen already; the state shown stays.
    }
    if (self) {
        _render();
    }
}

// Used by the first load and by the read after a lost answer, so both replace the same four
// values. It does not redraw; _render has to follow.
void EmployeeEditPage::_takeAccountState(const EmployeeAccountState& state)
{
    _isActive = state.active;
    _isDeleted = state.deleted;
    _qrStatus = state.qrStatus;
    _currentUserId = state.currentUserId;
}

// Stops at the first failed check with its message, before anything is sent. The password counts
// only for a new account and is measured untrimmed, so spaces count: five characters are refused,
// six pass.
QCoro::Task<void> EmployeeEditPage::_save()
{
    if (_busy) {
        co_return;
    }
    if (_isCreating() && _password->text().size() < kPasswordMinLength) {
        _showMessage(QStringLiteral("password_min_length"));
        co_return;
    }
    if (_organization->text().trimmed().size() > kLabelFieldMax) {
        _showMessage(QStringLiteral("employee_label_organization_too_long"));
        co_return;
    }
    if (_jobTitle->text().trimmed().size() > kLabelFieldMax) {
        _showMessage(QStringLiteral("employee_job_title_too_long"));
        co_return;
    }
    co_await _sendWrite(_saveRequest(), AfterSuccess::close);
}

// Not a coroutine itself: it reads the inputs when called and returns the API's task. Name and
// account go trimmed, the password exactly as typed. _languageChoice is null for an existing
// account, so it may be read only in the create branch.
QCoro::Task<EmployeeActionDone> EmployeeEditPage::_saveRequest() const
{
    EmployeeAccountFields fields{_name->text().trimmed(), _account->text().trimmed(),
                                 trimEmployeeLabelField(_organization->text()),
                                 trimEmployeeLabelField(_jobTitle->text()), _roleChoice->currentData().toString()};
    if (_isCreating()) {
        return _api.create(std::move(fields), _password->text(), _languageChoice->currentData().toString());
    }
    return _api.update(_employeeId, std::move(fields));
}

// Sends the new password alone, without the other inputs. The page stays open, so the callback
// empties the input; otherwise the password would remain there and another click would send it
// again.
QCoro::Task<void> EmployeeEditPage::_resetPassword()
{
    if (_busy) {
        co_return;
    }
    if (_newPassword->text().size() < kPasswordMinLength) {
        _showMessage(QStringLiteral("password_min_length"));
        co_return;
    }
    co_await _sendWrite(_api.resetPassword(_employeeId, _newPassword->text()), AfterSuccess::stay,
                        [this](const EmployeeActionDone&) { _newPassword->clear(); });
}

// The request names the account but not the wanted state, so the callback flips the page's own
// flag: true becomes false, and the next _render offers activation and deletion. One's own account
// is refused here too, though _render draws no button for it.
QCoro::Task<void> EmployeeEditPage::_toggleActive()
{
    if (_busy || _isSelf()) {
        co_return;
    }
    QPointer<EmployeeEditPage> self(this);
    const QString action = appText(_isActive ? "deactivate_employee" : "activate_employee");
    // Deactivating shuts the employee out; activating takes nothing away. Cancel reads in the
    // user's language, as the screen's other questions: the toolkit's own label follows the
    // system's, Chinese to an Indonesian or Vietnamese user on a Chinese computer.
    const bool confirmed =
        co_await showConfirmDialog(this, action, appText("confirm_toggle_employee_active"), appText("dialog_cancel"),
                                   action, _isActive ? ConfirmStyle::destructive : ConfirmStyle::plain);
    // Other events run while the question is open, so the page's life and the busy flag are tested
    // again. self comes first because _busy is a member of the page.
    if (self && confirmed && !_busy) {
        co_await _sendWrite(_api.toggleActive(_employeeId), AfterSuccess::stay,
                            [this](const EmployeeActionDone&) { _isActive = !_isActive; });
    }
}

// Deletion takes two steps: the account must be deactivated first. The guard repeats the
// conditions under which _render draws the button.
QCoro::Task<void> EmployeeEditPage::_delete()
{
    if (_busy || _isSelf() || _isActive || _isDeleted) {
        co_return;
    }
    QPointer<EmployeeEditPage> self(this);
    const QString action = appText("delete_employee");
    const bool confirmed = co_await showConfirmDialog(this, action, appText("confirm_delete_employee"),
                                                      appText("dialog_cancel"), action, ConfirmStyle::destructive);
    if (self && confirmed && !_busy) {
        co_await _sendWrite(_api.remove(_employeeId), AfterSuccess::close);
    }
}

// Serves the first issue and the re-issue. With status "none" there is no earlier code to lose, so
// the request goes out unasked; otherwise the user confirms first. The new payload arrives with
// the answer and goes straight to the dialog.
QCoro::Task<void> EmployeeEditPage::_generateQr()
{
    if (_busy || _isCreating()) {
        co_return;
    }
    QPointer<EmployeeEditPage> self(this);
    if (_qrStatus != QLatin1String("none")) {
        const bool confirmed = co_await showConfirmDialog(this, appText("regenerate_login_qr"),
                                                          appText("qr_reissue_warning"), appText("dialog_cancel"),
                                                          appText("qr_reissue_confirm"), ConfirmStyle::destructive);
        if (!self || !confirmed || _busy) {
            co_return;
        }
    }
    // A lost answer may have issued a new code: it is handled as every write's.
    const PageRequestEnd end = co_await sendPageRequest<EmployeesApiException>(
        this, _busy, &EmployeeEditPage::_render, _api.generateQr(_employeeId), "system_connection_failed",
        [this](EmployeeActionDone done, BusyScope& busy) -> QCoro::Task<void> {
            // The busy scope stays held while the dialog is open, so the other actions, which test
            // _busy, do not start beneath it.
            QPointer<EmployeeEditPage> page(this);
            // An answer without a status counts as "created". The redraw comes before the dialog,
            // so the page behind it already shows the new status.
            _qrStatus = done.qrStatus.isEmpty() ? QStringLiteral("created") : done.qrStatus;
            _render();
            co_await showEmployeeQrDialog(this, _name->text(), _account->text(), done.qrPayload);
            // The page may have gone while the dialog was open. The release comes before the
            // redraw, which would otherwise still run with the flag set.
            if (page) {
                busy.release();
                _render();
            }
        });
    if (end == PageRequestEnd::unanswered) {
        co_await _afterLostAnswer();
    }
}

QCoro::Task<void> EmployeeEditPage::_revokeQr()
{
    if (_busy || _isCreating() || _qrStatus != QLatin1String("created")) {
        co_return;
    }
    // A revoked code no longer signs in: the printed badge is lost.
    QPointer<EmployeeEditPage> self(this);
    const bool confirmed =
        co_await showConfirmDialog(this, appText("revoke_login_qr"), appText("qr_revoke_warning"),
                                   appText("dialog_cancel"), appText("qr_revoke_confirm"), ConfirmStyle::destructive);
    if (!self || !confirmed || _busy) {
        co_return;
    }
    // The fallback mirrors the one in _generateQr: without a status in the answer the code counts
    // as "revoked", and _render then offers only the re-issue.
    co_await _sendWrite(_api.revokeQr(_employeeId), AfterSuccess::stay, [this](const EmployeeActionDone& done) {
        _qrStatus = done.qrStatus.isEmpty() ? QStringLiteral("revoked") : done.qrStatus;
    });
}

// This and _printQr exist because _render keeps its button actions as pointers to members without
// parameters, which _useQrPayload does not fit.
QCoro::Task<void> EmployeeEditPage::_viewQr()
{
    return _useQrPayload(QrUse::view);
}

QCoro::Task<void> EmployeeEditPage::_printQr()
{
    return _useQrPayload(QrUse::print);
}

// The payload is fetched anew for each use and held in a local, not in the page. With no code, or
// a revoked one, the call ends before any request.
QCoro::Task<void> EmployeeEditPage::_useQrPayload(QrUse use)
{
    if (_busy || _isCreating() || _qrStatus != QLatin1String("created")) {
        co_return;
    }
    BusyScope busy(this, _busy);
    _render();
    QPointer<EmployeeEditPage> self(this);
    try {
        const QString payload = co_await _api.viewQr(_employeeId);
        if (self && use == QrUse::view) {
            co_await showEmployeeQrDialog(this, _name->text(), _account->text(), payload);
        } else if (self) {
            // The label takes its texts from the inputs as they stand now, not from the last saved
            // account.
            EmployeeQrLabel label{_account->text().trimmed(), _name->text().trimmed(),
                                  trimEmployeeLabelField(_jobTitle->text()),
                                  trimEmployeeLabelField(_organization->text()), payload};
            co_await printEmployeeQrLabel(std::move(label));
        }
    } catch (const std::exception& error) {
        // Reading the payload changes nothing: a refusal shows its text, any other failure the use's.
        const auto* refusal = dynamic_cast<const EmployeesApiException*>(&error);
        if (self && refusal && !refusal->outcomeUnknown) {
            // The lambda holds a copy of the exception, because the caught one ends with this
            // block while the snack bar may ask for the text later.
            SnackBar::show(this, [refusal = *refusal] { return refusal.shownText(); });
        } else if (self) {
            _showMessage(use == QrUse::view ? QStringLiteral("qr_view_failed") : QStringLiteral("qr_print_failed"));
        }
    }
    if (!self) {
        co_return;
    }
    busy.release();
    _render();
}

// Hands over a function instead of a finished text, so the key is looked up when the snack bar
// calls it. The key is copied in, as the caller's string may be gone by then.
void EmployeeEditPage::_showMessage(const QString& key)
{
    SnackBar::show(this, [key] { return appText(key); });
}

// Without an employee the inputs stay empty and the member defaults hold, such as role "worker"
// and QR status "none".
void EmployeeEditPage::_buildRows(const EmployeeDetail* employee)
{
    if (employee) {
        _name->setText(employee->name);
        _account->setText(employee->code);
        _organization->setText(employee->labelOrganization);
        _jobTitle->setText(employee->jobTitle);
        _role = employee->role;
        _language = employee->language;
        _takeAccountState(employee->state);
    }
    QWidget* column = _column;
    // Puts an input under its caption in a box of its own. setParent hides a widget, so the show()
    // below is needed for the input to appear. A null hintKey means no placeholder.
    const auto labelled = [&](QLineEdit* input, const char* labelKey, const char* hintKey) {
        auto* box = new QWidget(column);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        PlainTextLabel* label = plainTextLabel(box, 14, QFont::Normal, ThemeColor::secondaryText);
        label->setText(appText(labelKey));
        layout->addWidget(label);
        input->setParent(box);
        input->setMinimumHeight(40);
        if (hintKey) {
            input->setPlaceholderText(appText(hintKey));
        }
        input->show();
        layout->addWidget(input);
        _rows->addWidget(box);
    };
    labelled(_name, "employee_name_label", nullptr);
    labelled(_account, "employee_account", nullptr);
    labelled(_organization, "employee_label_organization", "employee_label_optional");
    labelled(_jobTitle, "employee_job_title", "employee_label_optional");
    if (_isCreating()) {
        labelled(_password, "password", nullptr);
    }

    const auto choice = [&](const char* labelKey, const QString& objectName) {
        PlainTextLabel* label = plainTextLabel(column, 14, QFont::Normal, ThemeColor::secondaryText);
        label->setText(appText(labelKey));
        _rows->addWidget(label);
        auto* combo = new QComboBox(column);
        combo->setObjectName(objectName);
        combo->setMinimumHeight(40);
        _rows->addWidget(combo);
        return combo;
    };
    _roleChoice = choice("employee_role_label", QStringLiteral("employeeRoleChoice"));
    for (const QString& role : kRoles) {
        _roleChoice->addItem(shownText(appText(QStringLiteral("role_") + role)), role);
    }
    // A role the four do not name stays choosable, labelled with its code, and goes back as it is.
    if (!kRoles.contains(_role)) {
        _roleChoice->addItem(shownText(_role), _role);
    }
    // An unknown role must have been added by now: findData gives -1 for a missing code, which
    // would leave nothing selected and save an empty role. The known roles sit at 0 to 3, so an
    // added one is found at 4.
    _roleChoice->setCurrentIndex(_roleChoice->findData(_role));
    if (_isCreating()) {
        _languageChoice = choice("admin_initial_language", QStringLiteral("employeeLanguageChoice"));
        // Paired with kLanguages by index, so both must keep the same order and length. The combo
        // selects its first item by itself, which makes zh-TW the initial choice.
        const char* labels[] = {"lang_zh_tw", "lang_id", "lang_vi"};
        for (int i = 0; i < kLanguages.size(); ++i) {
            _languageChoice->addItem(shownText(appText(labels[i])), kLanguages.at(i));
        }
    }

    QPushButton* save = _actionButton(_isCreating() ? "create_employee" : "save", 52, "filled");
    save->setObjectName(QStringLiteral("saveButton"));
    connect(save, &QPushButton::clicked, this, [this] { fireAndForget(_save()); });
    _rows->addWidget(save);

    if (!_isCreating()) {
        _rows->addSpacing(12);
        _rows->addWidget(boldLine(column, appText("reset_password")));
        labelled(_newPassword, "new_password", nullptr);
        QPushButton* reset = _actionButton("reset_password", 48);
        connect(reset, &QPushButton::clicked, this, [this] { fireAndForget(_resetPassword()); });
        _rows->addWidget(reset);
        // Made only for an existing account, so a null pointer tells _render that there is no
        // state to draw. The layout belongs to _rows once added.
        _stateBlock = new QVBoxLayout;
        _stateBlock->setSpacing(12);
        _rows->addLayout(_stateBlock);
    }
}

// Draws the frame, then rebuilds the QR and account part from the member flags. The block is
// emptied first, or each redraw would add a second set of buttons; the form rows lie outside it,
// so clearing it leaves typed text alone.
void EmployeeEditPage::_render()
{
    _renderFrame(appText(_isCreating() ? "create_employee" : "admin_people"));
    if (_stateBlock) {
        clearRebuiltLayout(_stateBlock);
        QWidget* column = _column;
        if (canManageQr(_session)) {
            _stateBlock->addWidget(boldLine(column, appText("qr_login_management")));
            const char* statusKey = _qrStatus == QLatin1String("created") ? "qr_created"
                : _qrStatus == QLatin1String("revoked")                   ? "qr_revoked"
                                                                          : "qr_not_created";
            PlainTextLabel* status = plainTextLabel(column, 15);
            status->setObjectName(QStringLiteral("qrStatusLine"));
            status->setText(appText("qr_login_management") + QStringLiteral("：") + appText(statusKey));
            _stateBlock->addWidget(status);
            using Action = QCoro::Task<void> (EmployeeEditPage::*)();
            // Pairs a text key with the member a click runs. "none" and "revoked" both lead to
            // _generateQr under different labels; "created" gives all four actions.
            std::vector<std::pair<const char*, Action>> buttons;
            if (_qrStatus == QLatin1String("none")) {
                buttons = {{"generate_login_qr", &EmployeeEditPage::_generateQr}};
            } else if (_qrStatus == QLatin1String("revoked")) {
                buttons = {{"regenerate_login_qr", &EmployeeEditPage::_generateQr}};
            } else {
                buttons = {{"view_login_qr", &EmployeeEditPage::_viewQr},
                           {"print_login_qr", &EmployeeEditPage::_printQr},
                           {"regenerate_login_qr", &EmployeeEditPage::_generateQr},
                           {"revoke_login_qr", &EmployeeEditPage::_revokeQr}};
            }
            for (const auto& [key, action] : buttons) {
                // Red where its question is: a re-issue or a revoke kills the code of a badge.
                const bool asksRed = action == &EmployeeEditPage::_revokeQr
                    || (action == &EmployeeEditPage::_generateQr && _qrStatus != QLatin1String("none"));
                QPushButton* button = _actionButton(key, 48, asksRed ? "outlined" : nullptr);
                button->setProperty("destructive", asksRed);
                // The action is captured by value, since the vector holding the pointers is gone
                // before a click can come.
                connect(button, &QPushButton::clicked, this, [this, action] { fireAndForget((this->*action)()); });
                _stateBlock->addWidget(button);
            }
        }
        PlainTextLabel* state = boldLine(column, appText(_isActive ? "account_active" : "account_inactive"));
        state->setObjectName(QStringLiteral("accountStateLine"));
        _stateBlock->addWidget(state);
        if (_isSelf()) {
            PlainTextLabel* self = plainTextLabel(column, 15);
            self->setObjectName(QStringLiteral("cannotDeactivateSelf"));
            self->setText(appText("cannot_deactivate_self"));
            _stateBlock->addWidget(self);
        } else {
            // Red where its question is: deactivating and deleting take the account away.
            QPushButton* toggle = _isActive ? _actionButton("deactivate_employee", 48, "outlined")
                                            : _actionButton("activate_employee", 48);
            toggle->setProperty("destructive", _isActive);
            connect(toggle, &QPushButton::clicked, this, [this] { fireAndForget(_toggleActive()); });
            _stateBlock->addWidget(toggle);
            // An inactive account that is not deleted has both buttons, activate above delete;
            // once it is deleted, this one is left out.
            if (!_isActive && !_isDeleted) {
                QPushButton* remove = _actionButton("delete_employee", 48, "outlined");
                remove->setProperty("destructive", true);
                connect(remove, &QPushButton::clicked, this, [this] { fireAndForget(_delete()); });
                _stateBlock->addWidget(remove);
            }
        }
    }
}
