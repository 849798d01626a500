#pragma once

#include "ui/admin/employee_account_page.h"

#include <QString>
#include <QStringList>
#include <QCoroTask>

class QComboBox;
class QLineEdit;
class QVBoxLayout;

// One employee account: creates an account (id 0) or edits its fields, password, state and
// login QR (its permission keys are EmployeePermissionsPage's). Pops true after a create, save
// or delete.
class EmployeeEditPage : public EmployeeAccountPage {
    Q_OBJECT
public:
    EmployeeEditPage(const Session& session, long long employeeId, QWidget* parent = nullptr);

private:
    void _buildRows(const EmployeeDetail* employee) override;
    void _render() override;
    // Reads the account's state again (active, deleted, login QR); the typed fields stay.
    QCoro::Task<void> _readAfterLostAnswer() override;

    // The state the actions change: active, deleted, login QR, who is asking.
    void _takeAccountState(const EmployeeAccountState& state);
    QCoro::Task<void> _save();
    // The create or the update, from the form.
    QCoro::Task<EmployeeActionDone> _saveRequest() const;
    QCoro::Task<void> _resetPassword();
    QCoro::Task<void> _toggleActive();
    QCoro::Task<void> _delete();
    QCoro::Task<void> _generateQr();
    QCoro::Task<void> _revokeQr();
    QCoro::Task<void> _viewQr();
    QCoro::Task<void> _printQr();
    enum class QrUse { view, print };
    // Reads the current payload, then shows or prints it; the page stays busy throughout.
    QCoro::Task<void> _useQrPayload(QrUse use);

    bool _isCreating() const { return _employeeId <= 0; }
    void _showMessage(const QString& key);

    QString _role = QStringLiteral("worker"); // the edited employee's
    QString _language = QStringLiteral("zh-TW");
    bool _isActive = true;
    bool _isDeleted = false;
    QString _qrStatus = QStringLiteral("none");

    QLineEdit* _name = nullptr;
    QLineEdit* _account = nullptr;
    QLineEdit* _organization = nullptr;
    QLineEdit* _jobTitle = nullptr;
    QLineEdit* _password = nullptr;
    QLineEdit* _newPassword = nullptr;
    QComboBox* _roleChoice = nullptr;
    QComboBox* _languageChoice = nullptr;
    QVBoxLayout* _stateBlock = nullptr; // QR and account state, rebuilt on change
};
