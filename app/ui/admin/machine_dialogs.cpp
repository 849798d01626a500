/*
 * Runs the dialogs that add and edit a machine. MachineFormDialog owns the frame, the request and
 * the error line; its two subclasses add their inputs to fields() and supply the check, the action
 * name and the body through virtual methods. A click on save goes through _save(), which checks
 * the inputs, locks the form, posts and then either accepts the dialog or unlocks it with an
 * error. The two functions at the end create a dialog, hand it the reread callback and turn its
 * result into a bool.
 */
#include "ui/admin/machine_dialogs.h"

#include "core/admin/admin_machine_list.h"
#include "core/base/fire_and_forget.h"
#include "core/l10n/app_text.h"
#include "ui/module_home/failed_write.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/labeled_text_field.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/progress_circle.h"
#include "ui/toolkit/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace {

constexpr int kDialogWidth = 420;

// The frame both machine dialogs share: title, scrolling fields, the red error line, and
// "back_previous" beside a save button that turns into a spinner while its one request runs.
class MachineFormDialog : public QDialog {
public:
    // Builds only the shared parts. The subclass overrides cannot be reached while a base
    // constructor runs, so each subclass adds its inputs in its own constructor, where they land
    // below the hint.
    MachineFormDialog(QWidget* parent, AdminApi api, const char* titleKey, const char* saveKey)
        : QDialog(parent)
        , _api(std::move(api))
    {
        setFixedWidth(kDialogWidth);
        auto* outer = new QVBoxLayout(this);
        outer->addWidget(dialogHeading(this, appText(titleKey)));
        auto* content = new QWidget;
        _fields = new QVBoxLayout(content);
        _fields->setContentsMargins(0, 0, 0, 0);
        _fields->setSpacing(12);
        PlainTextLabel* hint = plainTextLabel(content, 12, QFont::Normal, ThemeColor::secondaryText);
        hint->setText(appText("admin_machine_code_locked"));
        _fields->addWidget(hint);
        auto* scroll = new QScrollArea(this);
        // Lets the content follow the width of the scroll area and grow as subclasses add rows
        // after this point.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(content);
        outer->addWidget(scroll, 1);
        _error = plainTextLabel(this, 14, QFont::Normal, ThemeColor::danger);
        _error->setObjectName(QStringLiteral("machineFormError"));
        _error->hide();
        outer->addSpacing(8);
        outer->addWidget(_error);

        auto* actions = new QHBoxLayout;
        actions->addStretch(1);
        _back = new QPushButton(appText("back_previous"), this);
        _back->setObjectName(QStringLiteral("backButton"));
        actions->addWidget(_back);
        _saveButton = new QPushButton(appText(saveKey), this);
        _saveButton->setObjectName(QStringLiteral("saveButton"));
        _saveButton->setProperty("filled", true);
        // Kept because the button's text is emptied during a save and has to come back after a
        // failure.
        _saveText = _saveButton->text();
        // A layout on the button itself keeps the spinner centred where the text was.
        auto* spinnerHolder = new QHBoxLayout(_saveButton);
        spinnerHolder->setContentsMargins(0, 0, 0, 0);
        _spinner = new ProgressCircle(18, _saveButton);
        _spinner->setColor(Qt::white);
        _spinner->hide();
        spinnerHolder->addWidget(_spinner, 0, Qt::AlignCenter);
        actions->addWidget(_saveButton);
        outer->addLayout(actions);
        // reject() is virtual, so this click runs the override below and obeys the same lock as
        // Escape.
        connect(_back, &QPushButton::clicked, this, &QDialog::reject);
        connect(_saveButton, &QPushButton::clicked, this, [this] { fireAndForget(_save()); });
    }

    // Run after a save whose answer was lost: it reads the list behind the dialog again.
    void setReread(std::function<void()> reread) { _reread = std::move(reread); }

    // Escape does nothing while the save runs, so its outcome always reaches the caller.
    void reject() override
    {
        // Closing the window comes through here too: QDialog ignores the close event when the
        // dialog is still visible after reject().
        if (!_saving) {
            QDialog::reject();
        }
    }

protected:
    // Rows appear in the order they are added. Adding a widget also moves it from the dialog to
    // the scrolled content.
    QVBoxLayout* fields() const { return _fields; }
    // The key of the first missing input, or none.
    virtual std::optional<QString> _missingInput() const = 0;
    virtual QString _action() const = 0;
    // Called right after _missingInput() has found nothing missing, so the required inputs are
    // filled in.
    virtual Json _body() const = 0;
    virtual void _setInputsEnabled(bool enabled) = 0;

private:
    // Sends one request per accepted click. Success closes the dialog; failure leaves it open with
    // the input intact, so the user can try again.
    QCoro::Task<void> _save()
    {
        if (_saving) {
            co_return;
        }
        // A missing input ends the attempt before anything is locked or sent, and only the first
        // one is named.
        if (const std::optional<QString> missing = _missingInput()) {
            _showError(appText(*missing));
            co_return;
        }
        // The dialog goes away with its parent, which can happen while the request waits. From the
        // await on, members may be used only after this pointer has been checked.
        QPointer<MachineFormDialog> self(this);
        // Must come before the await: it blocks a second request and keeps the dialog open until
        // the answer is in. An error from an earlier attempt is cleared with it.
        _setSaving(true);
        _showError(QString());
        FailedWrite failure;
        try {
            co_await _api.post(_action(), _body());
            if (self) {
                // Only the flag is reset. The inputs stay disabled and the spinner stays on, since
                // the dialog is closing.
                _saving = false;
                accept();
            }
            co_return;
        } catch (const std::exception& error) {
            // Stored in a local, which remains valid even when the dialog itself is gone.
            failure = failedWrite<AdminApiException>(error, "nas_connection_failed");
        }
        if (!self) {
            co_return;
        }
        _setSaving(false);
        _showError(failure.text());
        // Without a callback the error text is the only sign of the lost answer.
        if (failure.outcomeUnknown && _reread) {
            // The machine may have been saved: the list behind shows what the server holds.
            _reread();
        }
    }

    // Switches the flag, both buttons, the spinner and the subclass inputs together, so the form
    // is either fully locked or fully usable.
    void _setSaving(bool saving)
    {
        _saving = saving;
        _back->setEnabled(!saving);
        _saveButton->setEnabled(!saving);
        _saveButton->setText(saving ? QString() : _saveText);
        _spinner->setVisible(saving);
        _setInputsEnabled(!saving);
    }

    // An empty text hides the line, so it takes no room while there is no error.
    void _showError(const QString& text)
    {
        _error->setText(text);
        _error->setVisible(!text.isEmpty());
    }

    const AdminApi _api;
    std::function<void()> _reread;
    // True from the start of a request until its outcome is known; both _save() and reject()
    // depend on it.
    bool _saving = false;
    QVBoxLayout* _fields = nullptr;
    PlainTextLabel* _error = nullptr;
    QPushButton* _back = nullptr;
    QPushButton* _saveButton = nullptr;
    QString _saveText;
    ProgressCircle* _spinner = nullptr;
};

// The object name goes on the inner line edit, so a lookup by that name finds the QLineEdit and
// not the labelled field around it.
LabeledTextField* textField(QWidget* parent, const QString& label, const char* objectName)
{
    auto* field = new LabeledTextField(parent);
    field->setLabel(label);
    field->input()->setObjectName(QLatin1String(objectName));
    return field;
}

// Collects a new machine. Code and name are required; the kind and the active state always have a
// value.
class AddMachineDialog final : public MachineFormDialog {
public:
    AddMachineDialog(QWidget* parent, AdminApi api)
        : MachineFormDialog(parent, std::move(api), "admin_add_machine", "admin_save")
    {
        setObjectName(QStringLiteral("addMachineDialog"));
        _code = textField(this, appText("admin_machine_code") + QStringLiteral(" *"), "machineCodeField");
        _name = textField(this, appText("admin_machine_name") + QStringLiteral(" *"), "machineNameField");
        fields()->addWidget(_code);
        fields()->addWidget(_name);
        PlainTextLabel* kindLabel = plainTextLabel(this, 13, QFont::Normal, ThemeColor::secondaryText);
        kindLabel->setText(appText("admin_machine_kind"));
        fields()->addWidget(kindLabel);
        _kind = new QComboBox(this);
        _kind->setObjectName(QStringLiteral("machineKindChoice"));
        // Each item shows the translated label and carries the plain kind as its data. The first
        // one added, "lathe", is selected at the start.
        for (const char* kind : {"lathe", "mill", "drill", "other"}) {
            _kind->addItem(appText(machineKindLabelKey(QString::fromLatin1(kind))), QString::fromLatin1(kind));
        }
        fields()->addWidget(_kind);
        _active = new QCheckBox(appText("admin_machine_active"), this);
        _active->setObjectName(QStringLiteral("machineActiveSwitch"));
        _active->setChecked(true);
        fields()->addWidget(_active);
    }

private:
    std::optional<QString> _missingInput() const override
    {
        // Checked from top to bottom, so with both fields empty the code is reported first. Input
        // made only of spaces counts as empty.
        if (_code->text().trimmed().isEmpty()) {
            return QStringLiteral("admin_machine_code_required");
        }
        if (_name->text().trimmed().isEmpty()) {
            return QStringLiteral("admin_machine_name_required");
        }
        return std::nullopt;
    }
    QString _action() const override { return QStringLiteral("add_machine"); }
    Json _body() const override
    {
        // Texts are sent without outer spaces, " M01 " as "M01". The kind comes from the item's
        // data, so the body does not depend on the display language.
        return Json{{"machine_code", toStd(_code->text().trimmed())},
                    {"name", toStd(_name->text().trimmed())},
                    {"kind", toStd(_kind->currentData().toString())},
                    {"is_active", _active->isChecked()}};
    }
    void _setInputsEnabled(bool enabled) override
    {
        // The element type is spelled out because the four pointers have different types and a
        // bare list could not be deduced.
        for (QWidget* input : std::initializer_list<QWidget*>{_code, _name, _kind, _active}) {
            input->setEnabled(enabled);
        }
    }

    LabeledTextField* _code = nullptr;
    LabeledTextField* _name = nullptr;
    QComboBox* _kind = nullptr;
    QCheckBox* _active = nullptr;
};

// Edits the names of an existing machine. The code identifies the machine in the request and
// cannot be changed here.
class EditMachineDialog final : public MachineFormDialog {
public:
    EditMachineDialog(QWidget* parent, AdminApi api, const Json& machine)
        : MachineFormDialog(parent, std::move(api), "admin_edit_machine", "admin_save_machine_edit")
        , _machineCode(adminMachineCode(machine))
    {
        setObjectName(QStringLiteral("editMachineDialog"));
        auto* code = textField(this, appText("admin_machine_code"), "machineCodeField");
        code->setText(_machineCode);
        // Read-only, so the code can still be selected and copied.
        code->input()->setReadOnly(true);
        fields()->addWidget(code);
        const QString nameZh = jsonText(machine, "name_zh").trimmed();
        _zhCtrl = textField(this, appText("admin_machine_name_zh") + QStringLiteral(" *"), "machineNameZhField");
        // A machine with a blank Chinese name starts from its general name: name_zh " " and name
        // "Lathe 3" show "Lathe 3", and saving then sends that as name_zh.
        _zhCtrl->setText(nameZh.isEmpty() ? jsonText(machine, "name").trimmed() : nameZh);
        fields()->addWidget(_zhCtrl);
        _idCtrl = _optionalName("admin_machine_name_id", "machineNameIdField", jsonText(machine, "name_id"));
        _viCtrl = _optionalName("admin_machine_name_vi", "machineNameViField", jsonText(machine, "name_vi"));
    }

private:
    // Adds a name field with the note that it may stay empty. The caller keeps the returned
    // pointer, as _body() reads the field later.
    LabeledTextField* _optionalName(const char* labelKey, const char* objectName, const QString& value)
    {
        LabeledTextField* field = textField(this, appText(labelKey), objectName);
        field->setText(value.trimmed());
        fields()->addWidget(field);
        PlainTextLabel* note = plainTextLabel(this, 12, QFont::Normal, ThemeColor::secondaryText);
        note->setText(appText("admin_machine_name_optional_hint"));
        fields()->addWidget(note);
        return field;
    }

    std::optional<QString> _missingInput() const override
    {
        // Only the Chinese name is required.
        if (_zhCtrl->text().trimmed().isEmpty()) {
            return QStringLiteral("admin_machine_name_required");
        }
        return std::nullopt;
    }
    QString _action() const override { return QStringLiteral("update_machine"); }
    Json _body() const override
    {
        // All three names go out at each save, changed or not; one that was cleared is sent as an
        // empty string. The code comes from the stored value, not from the field.
        return Json{{"machine_code", toStd(_machineCode)},
                    {"name_zh", toStd(_zhCtrl->text().trimmed())},
                    {"name_id", toStd(_idCtrl->text().trimmed())},
                    {"name_vi", toStd(_viCtrl->text().trimmed())}};
    }
    void _setInputsEnabled(bool enabled) override
    {
        // The code field is left out, since it is read-only anyway.
        for (LabeledTextField* input : {_zhCtrl, _idCtrl, _viCtrl}) {
            input->setEnabled(enabled);
        }
    }

    const QString _machineCode;
    LabeledTextField* _zhCtrl = nullptr;
    LabeledTextField* _idCtrl = nullptr;
    LabeledTextField* _viCtrl = nullptr;
};

} // namespace

QCoro::Task<bool> showAddMachineDialog(QWidget* parent, AdminApi api, std::function<void()> reread)
{
    auto* dialog = new AddMachineDialog(parent, std::move(api));
    dialog->setReread(std::move(reread));
    // co_await binds tighter than ==, so the dialog's result is what gets compared; anything but
    // Accepted gives false.
    co_return co_await awaitDialog(dialog) == QDialog::Accepted;
}

QCoro::Task<bool> showEditMachineDialog(QWidget* parent, AdminApi api, Json machine, std::function<void()> reread)
{
    // The dialog takes its texts out of the machine while it is constructed and keeps no reference
    // to it.
    auto* dialog = new EditMachineDialog(parent, std::move(api), machine);
    dialog->setReread(std::move(reread));
    co_return co_await awaitDialog(dialog) == QDialog::Accepted;
}
