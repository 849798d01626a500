/*
 * Lays out the form for a new work order, checks it and sends it. The constructor builds the page
 * with one process row, renders it and starts the text load, which renders again when it ends.
 * Saving collects the inputs into an order, stops at the first missing field, and otherwise awaits
 * the send, after which the page is replaced or becomes usable again. _saveJob, its BusyScope and
 * _render share _saving, so a change to it shows on the button only after _render.
 */
#include "ui/jobs/create_job_page.h"

#include "core/base/busy_scope.h"
#include "core/base/fire_and_forget.h"
#include "core/jobs/create_job_request.h"
#include "core/jobs/order_quantity.h"
#include "core/l10n/app_text.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/jobs/job_process_input_row.h"
#include "ui/jobs/new_job_order_fields.h"
#include "ui/jobs/new_job_order_missing_field.h"
#include "ui/jobs/send_new_job_order.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/erp_nav_footer.h"
#include "ui/toolkit/labeled_text_field.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

const QStringList& CreateJobPage::textKeys()
{
    // Built once, on the first call. The adjacent literals are joined before the split, so the
    // space that ends each piece separates keys: without it "process" and "add_process" would
    // become one key.
    static const QStringList keys =
        QStringLiteral("create_job control_no drawing_no drawing_no_example quantity quantity_example process "
                       "add_process create_process material process_example delete control_no_missing "
                       "drawing_no_required valid_quantity_required job_create_success job_create_failed "
                       "control_no_already_exists material_first_process system_connection_failed")
            .split(QLatin1Char(' '))
        + ErpNavFooter::textKeys();
    return keys;
}

CreateJobPage::CreateJobPage(const Session& session, QWidget* parent)
    : QWidget(parent)
    , _session(session)
{
    setObjectName(QStringLiteral("createJobPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    AppNavBar* bar = appNavBar(this, QString(), AppNavBarOptions{{}, true, NavStep::standard});
    _title = bar->titleLabel();
    outer->addWidget(bar);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    _fields = new NewJobOrderFields(column);
    layout->addWidget(_fields);
    auto* processes = new QWidget(column);
    _processColumn = new QVBoxLayout(processes);
    _processColumn->setContentsMargins(0, 0, 0, 0);
    _processColumn->setSpacing(12);
    layout->addWidget(processes);

    _addButton = fullWidthButton(column, QString(), 48, "outlined");
    _addButton->setObjectName(QStringLiteral("addProcessButton"));
    connect(_addButton, &QPushButton::clicked, this, &CreateJobPage::_addProcess);
    layout->addWidget(_addButton);
    _saveButton = fullWidthButton(column, QString(), 52, "filled");
    _saveButton->setObjectName(QStringLiteral("saveJobButton"));
    connect(_saveButton, &QPushButton::clicked, this, [this] { fireAndForget(_saveJob()); });
    layout->addWidget(_saveButton);
    layout->addWidget(new ErpNavFooter(NavStep::standard, column));
    layout->addStretch(1);

    outer->addWidget(scrollingPageBody(this, column, QMargins(16, 16, 16, 16)), 1);

    // Gives the form its first row, which _removeProcess then never takes away. It needs
    // _processColumn, so it has to come after the layout above.
    _addProcess();
    _render();
    fireAndForget(_loadTexts());
}

QCoro::Task<void> CreateJobPage::_loadTexts()
{
    // The page can be deleted while the load is awaited, so no member may be touched after the
    // await until this pointer has been tested.
    QPointer<CreateJobPage> self(this);
    co_await AppText::load(_session.language, textKeys());
    if (!self) {
        co_return;
    }
    _render();
}

void CreateJobPage::_addProcess()
{
    auto* row = new JobProcessInputRow(JobProcessInputRow::Vendor::hidden, _processColumn->parentWidget());
    // Set here because a row added after the last _render would otherwise have no label until the
    // next one.
    row->refreshTexts(appText("process"));
    connect(row, &JobProcessInputRow::removeRequested, this, [this, row] { _removeProcess(row); });
    _processColumn->addWidget(row);
    _processInputs.push_back(row);
}

void CreateJobPage::_removeProcess(JobProcessInputRow* row)
{
    // A row that sends the signal again while it waits for deletion is no longer in the list, and
    // the call ends here.
    const auto found = std::find(_processInputs.begin(), _processInputs.end(), row);
    if (found == _processInputs.end()) {
        return;
    }
    if (_processInputs.size() == 1) {
        row->nameField()->setText(QString());
        return;
    }
    // Taken out of the list at once, so that _enteredProcesses and _render no longer see a row
    // that is about to be deleted. It stays in the layout until then, which is why it is also
    // hidden.
    _processInputs.erase(found);
    // Deleted later: the row's own button is sending the signal that got here.
    row->hide();
    row->deleteLater();
}

QStringList CreateJobPage::_enteredProcesses() const
{
    QStringList names;
    for (const JobProcessInputRow* row : _processInputs) {
        const QString name = row->nameField()->text().trimmed();
        if (!name.isEmpty()) {
            names.append(name);
        }
    }
    return names;
}

QCoro::Task<void> CreateJobPage::_saveJob()
{
    // Ends a second call made while the first is still waiting for its answer, so one order is not
    // sent twice from this page.
    if (_saving) {
        co_return;
    }
    // The control and drawing numbers are trimmed before the check, so one made only of spaces
    // counts as empty. The quantity goes to its parser as typed.
    NewJobOrder order{_fields->controlNo()->text().trimmed(), _fields->drawingNo()->text().trimmed(),
                      orderQuantityFromText(_fields->quantity()->text()), _enteredProcesses()};
    if (const std::optional<SnackBar::Words> missing = missingNewJobOrderField(order, "control_no_missing")) {
        _showMessage(*missing);
        co_return;
    }
    // Taken only after the check, so a refused form never becomes busy. The _render that follows
    // shows the new state on the save button.
    BusyScope saving(this, _saving);
    _render();
    // Copied now because the order is moved into the send, while the number is needed after the
    // answer to open the detail page.
    const QString controlNo = order.controlNo;
    // An order that exists after a lost answer opens as after a success; otherwise the form
    // stays as typed, to be sent again by the user.
    const auto showMessage = [this](SnackBar::Words message) { _showMessage(std::move(message)); };
    QCoro::Task<std::optional<bool>> sending = sendNewJobOrder(this, std::move(order), _session, showMessage);
    const std::optional<bool> created = co_await std::move(sending);
    // No value differs from false: the coroutine ends without rendering or opening anything.
    if (!created) {
        co_return;
    }
    if (*created) {
        _openCreated(controlNo, saving);
        co_return;
    }
    // Has to come before _render, which reads _saving to decide whether the button is enabled.
    saving.release();
    _render();
}

// The scope belongs to _saveJob, which is still running here, so it comes by reference. It is told
// to keep its state before the replacement, so that the end of _saveJob does not undo it on a page
// being left.
void CreateJobPage::_openCreated(const QString& controlNo, BusyScope& saving)
{
    // The detail takes this screen's place, so back from it leads to the ERP home.
    saving.keep();
    appPageReplace(this, new JobDetailPage(controlNo, _session));
}

void CreateJobPage::_showMessage(SnackBar::Words message)
{
    SnackBar::show(this, std::move(message));
}

void CreateJobPage::_render()
{
    _title->setText(appText("create_job"));
    _fields->refreshTexts();
    // Rows created before the texts arrived get their label here, the first row among them.
    for (JobProcessInputRow* row : _processInputs) {
        row->refreshTexts(appText("process"));
    }
    _addButton->setText(shownText(QStringLiteral("＋ ") + appText("add_process")));
    _saveButton->setText(shownText(appText("create_process")));
    _saveButton->setEnabled(!_saving);
    // Found by type, since the constructor keeps no pointer to the footer it creates.
    for (auto* footer : findChildren<ModuleNavigationFooter*>()) {
        footer->refreshTexts();
    }
}
