/*
 * Edits a job's quantity and its list of process steps in a dialog. Each row on screen has a draft
 * in _drafts with its entry id and pointers to its inputs, and the order of the drafts is the
 * order of the rows in the result. Adding and removing a row both end in _renumber, which restores
 * the position numbers and the lock on the first row. change reads the fields and answers only
 * when the whole form is valid: _save uses it as the check, and showJobStructureDialog calls it
 * again for the result.
 */
#include "ui/jobs/job_structure_dialog.h"

#include "core/jobs/job_process_entry.h"
#include "core/jobs/quantity_input.h"
#include "core/l10n/app_text.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kStructureContentWidth = 720;
// The row number before the fields and the remove button after them; the column heads leave the same.
constexpr int kRowPositionWidth = 34;
constexpr int kRowRemoveWidth = 32;

// The process text of an entry: its code when it has one (even an empty one), else its name.
QString processText(const Json& process)
{
    if (const std::optional<QString> code = jsonTextOpt(process, "process_code")) {
        return *code;
    }
    return jsonText(process, "process_name");
}

QLineEdit* inputField(QWidget* parent, const QString& text, const QString& label, const char* objectName)
{
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(QLatin1String(objectName));
    field->setPlaceholderText(label);
    field->setToolTip(label);
    field->setMinimumHeight(40);
    return field;
}

} // namespace

JobStructureDialog::JobStructureDialog(const QString& quantityText, const std::vector<Json>& processes, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("jobStructureDialog"));
    setWindowTitle(appText("edit_job_content"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->setSpacing(12);
    layout->addWidget(dialogHeading(this, appText("edit_job_content")));

    // Created without a parent, as the scroll area takes ownership in setWidget below.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("jobStructureContent"));
    content->setFixedWidth(kStructureContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    PlainTextLabel* quantityLabel = plainTextLabel(content, 14);
    quantityLabel->setText(appText("quantity"));
    column->addWidget(quantityLabel);
    _quantityField = inputField(content, quantityText, appText("quantity"), "jobQuantityField");
    _quantityField->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(_quantityField);
    column->addSpacing(14);

    // The rows' two columns are named above them: a placeholder goes once the field is filled.
    auto* heads = new QWidget(content);
    heads->setObjectName(QStringLiteral("jobStructureColumnHeads"));
    auto* headLine = new QHBoxLayout(heads);
    // These margins stand in for the number and the remove button, so the heads line up with the
    // inputs. Of 720 pixels, 34, 32 and the gap of 8 go away; the other 646 are shared 2 to 1,
    // about 431 for the process and 215 for the vendor. A change to the widths or stretches in
    // _addRow has to be made here too.
    headLine->setContentsMargins(kRowPositionWidth, 0, kRowRemoveWidth, 4);
    headLine->setSpacing(0);
    PlainTextLabel* processHead = plainTextLabel(heads, 14);
    processHead->setObjectName(QStringLiteral("processColumnHead"));
    processHead->setText(appText("process"));
    headLine->addWidget(processHead, 2);
    headLine->addSpacing(8);
    PlainTextLabel* vendorHead = plainTextLabel(heads, 14);
    vendorHead->setObjectName(QStringLiteral("vendorColumnHead"));
    vendorHead->setText(appText("default_vendor"));
    headLine->addWidget(vendorHead, 1);
    column->addWidget(heads);

    _rowsLayout = new QVBoxLayout;
    _rowsLayout->setSpacing(8);
    column->addLayout(_rowsLayout);
    column->addSpacing(8);
    QPushButton* add = fullWidthButton(content, appText("add_process"), 44, "outlined");
    add->setObjectName(QStringLiteral("addProcessButton"));
    add->setIcon(toolkitIcon(ToolkitIcon::Add));
    // A row added by hand has no entry behind it and carries the id 0 into the result.
    connect(add, &QPushButton::clicked, this, [this] { _addRow(0, {}, {}); });
    column->addWidget(add);
    column->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("jobStructureScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    // The extra 16 pixels leave room for the vertical scroll bar beside the fixed-width content.
    // Horizontal scrolling is off, so a narrower area would cut off the end of the rows.
    scroll->setMinimumSize(kStructureContentWidth + 16, 360);
    layout->addWidget(scroll, 1);

    // Needs _rowsLayout to be in place, since _addRow appends to it.
    for (const Json& process : processes) {
        _addRow(entryId(process), processText(process), jsonText(process, "default_vendor"));
    }

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(appText("dialog_cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Its own click handler answers; the role places it after cancel and off the Return key.
    QPushButton* save = buttons->addButton(appText("save_job_content"), QDialogButtonBox::YesRole);
    save->setObjectName(QStringLiteral("saveJobContentButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &JobStructureDialog::_save);
    layout->addWidget(buttons);
}

void JobStructureDialog::_addRow(long long id, const QString& name, const QString& vendor)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("jobStructureRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto* position = new QLabel(row);
    position->setObjectName(QStringLiteral("rowPosition"));
    position->setFixedWidth(kRowPositionWidth);
    line->addWidget(position);
    QLineEdit* nameInput = inputField(row, name, appText("process"), "processInput");
    line->addWidget(nameInput, 2);
    line->addSpacing(8);
    QLineEdit* vendorInput = inputField(row, vendor, appText("default_vendor"), "vendorInput");
    line->addWidget(vendorInput, 1);
    auto* remove = new QToolButton(row);
    remove->setObjectName(QStringLiteral("removeRowButton"));
    remove->setIcon(toolkitIcon(ToolkitIcon::RemoveCircleOutline));
    remove->setIconSize(QSize(24, 24));
    remove->setFixedWidth(kRowRemoveWidth);
    remove->setAutoRaise(true);
    // The row's pointer is captured, not its index, because an index would be out of date once an
    // earlier row is removed.
    connect(remove, &QToolButton::clicked, this, [this, row] { _removeRow(row); });
    line->addWidget(remove);

    // Adding the row to the layout gives it its parent, which then owns it; the draft just points
    // to it.
    _rowsLayout->addWidget(row);
    _drafts.push_back(JobStructureDraft{id, row, nameInput, vendorInput, remove});
    // Runs after the draft is stored, or the new row would get no number.
    _renumber();
}

void JobStructureDialog::_removeRow(QWidget* row)
{
    const auto draft =
        std::find_if(_drafts.begin(), _drafts.end(), [row](const JobStructureDraft& one) { return one.row == row; });
    // Refuses the first row, whatever state its button is in, and a row whose draft is already
    // gone.
    if (draft == _drafts.begin() || draft == _drafts.end()) {
        return;
    }
    // The draft goes before the widget, so neither _renumber nor change can reach the inputs of a
    // row about to be deleted.
    _drafts.erase(draft);
    _rowsLayout->removeWidget(row);
    // Until it is deleted the row is still a child of the content, so it is hidden to vanish at
    // once.
    row->hide();
    // Later: its button is sending the click that removes it.
    row->deleteLater();
    _renumber();
}

void JobStructureDialog::_renumber()
{
    // After row 2 of 4 is removed, the old rows 3 and 4 read 2 and 3.
    for (std::size_t i = 0; i < _drafts.size(); ++i) {
        const JobStructureDraft& draft = _drafts[i];
        // The label is looked up by the object name set in _addRow and used without a null check,
        // so the two names must stay the same.
        draft.row->findChild<QLabel*>(QStringLiteral("rowPosition"))->setText(QString::number(i + 1));
        // The first row keeps its process name and its place, while its vendor can still be
        // edited.
        draft.nameInput->setReadOnly(i == 0);
        draft.removeButton->setEnabled(i != 0);
    }
}

std::optional<JobStructureChange> JobStructureDialog::change() const
{
    // Text that gives no integer becomes 0, so the check below turns it away together with a typed
    // 0 or a negative number.
    JobStructureChange change{integerFromInput(_quantityField->text()).value_or(0), {}};
    if (change.quantity <= 0) {
        return std::nullopt;
    }
    for (const JobStructureDraft& draft : _drafts) {
        JobStructureRow row{draft.id, draft.nameInput->text().trimmed(), draft.vendorInput->text().trimmed()};
        // Names are trimmed first, so three spaces count as empty, and one empty name refuses the
        // whole change. An empty vendor is accepted.
        if (row.processName.isEmpty()) {
            return std::nullopt;
        }
        change.rows.push_back(std::move(row));
    }
    return change;
}

void JobStructureDialog::_save()
{
    // With invalid input nothing happens and the dialog stays open with what was typed.
    if (change()) {
        accept();
    }
}

// The text and the list are taken by value, so the coroutine owns its copies whatever the caller
// does with its own while the dialog is open.
QCoro::Task<std::optional<JobStructureChange>> showJobStructureDialog(QWidget* parent, QString quantityText,
                                                                      std::vector<Json> processes)
{
    auto* dialog = new JobStructureDialog(quantityText, processes, parent);
    if (co_await awaitDialog(dialog) != QDialog::Accepted) {
        co_return std::nullopt;
    }
    // Reads the fields after the dialog has been accepted, so the dialog must still be alive when
    // awaitDialog returns.
    co_return dialog->change();
}
