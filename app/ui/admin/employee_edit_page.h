#pragma once

#include "core/admin/employees_api.h"
#include "core/auth/session.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <QCoroTask>

#include <optional>

class ModuleNavigationFooter;
class PlainTextLabel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// One employee account: creates an account (id 0) or edits its fields, password, state and
// login QR (its permission keys are EmployeePermissionsPage's). Pops true after a create, save
// or delete, and on the way back after a write whose answer was lost; false on every other way
// back.
class EmployeeEditPage : public QWidget {
    Q_OBJECT
public:
    EmployeeEditPage(const Session& session, long long employeeId, QWidget* parent = nullptr);

    static const QStringList& textKeys();

private:
    friend class EmployeeEditPageProbe;

    QCoro::Task<void> _open();
    QCoro::Task<void> _loadEmployee();
    enum class MessageForm {
        account, // the reply's message_key, else the fallback
        qr,      // the same, then the reply's error_code in full-width parentheses
    };

    // Awaits one action and shows its message whatever the outcome; "system_connection_failed"
    // when the request fails, after which the account is read again. None then, or when the
    // page is gone.
    QCoro::Task<std::optional<EmployeeActionReply>>
    _sendAction(QCoro::Task<EmployeeActionReply> request, QString fallback, MessageForm form = MessageForm::account);
    // The create or the update, from the form.
    QCoro::Task<EmployeeActionReply> _saveRequest() const;
    // After a write whose answer was lost: reads the account's state again, keeps what is typed.
    QCoro::Task<void> _readAfterLostAnswer();
    // The state the actions change: active, deleted, login QR, who is asking.
    void _takeAccountState(const EmployeeAccountState& state);
    QCoro::Task<void> _save();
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
    // The current payload, or none after the failure message was shown.
    QCoro::Task<std::optional<QString>> _fetchPayload();

    bool _isCreating() const { return _employeeId <= 0; }
    bool _isSelf() const;
    void _closeWith(const QVariant& result);
    void _showMessage(const QString& key);

    void _buildAccountForm();
    void _render();
    QPushButton* _actionButton(QWidget* parent, const char* textKey, int height, const char* style = nullptr);

    const Session _session;
    const EmployeesApi _api;
    const long long _employeeId;

    bool _loading = true;
    bool _busy = false;
    bool _mayHaveChanged = false; // a write's answer was lost: the list reads again on the way back
    QString _loadError;
    QString _role = QStringLiteral("worker"); // the edited employee's
    QString _language = QStringLiteral("zh-TW");
    bool _isActive = true;
    bool _isDeleted = false;
    long long _currentUserId = 0;
    QString _qrStatus = QStringLiteral("none");

    PlainTextLabel* _title = nullptr;
    QStackedWidget* _body = nullptr;
    PlainTextLabel* _errorView = nullptr;
    QWidget* _column = nullptr;
    QVBoxLayout* _form = nullptr;
    ModuleNavigationFooter* _footer = nullptr;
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
