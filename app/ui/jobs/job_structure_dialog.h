#pragma once

#include "core/jobs/job_structure_request.h"
#include "core/net/json_read.h"

#include <QDialog>
#include <QString>
#include <QCoroTask>

#include <optional>
#include <vector>

class QLineEdit;
class QToolButton;
class QVBoxLayout;

// One editable process row of the content dialog. Its widgets belong to the dialog and go
// with the row when it is removed.
struct JobStructureDraft {
    long long id = 0; // the entry's `id`; 0 for a row added here
    QWidget* row = nullptr;
    QLineEdit* nameInput = nullptr; // pre-filled with `process_code`, else `process_name`
    QLineEdit* vendorInput = nullptr;
    QToolButton* removeButton = nullptr;
};

// What a saved content dialog hands back.
struct JobStructureChange {
    long long quantity = 0;
    std::vector<JobStructureRow> rows;
};

// The work order's content: its quantity and its process rows with their default vendors.
// The first row is fixed (its process read-only, not removable); rows are added at the end,
// removed anywhere, never reordered. Saving with a quantity not above 0 or an empty process
// does nothing, silently.
class JobStructureDialog : public QDialog {
    Q_OBJECT
public:
    JobStructureDialog(const QString& quantityText, const std::vector<Json>& processes, QWidget* parent);

    QLineEdit* quantityField() const { return _quantityField; }
    const std::vector<JobStructureDraft>& drafts() const { return _drafts; }
    // The change the inputs give, when they may be saved.
    std::optional<JobStructureChange> change() const;

private:
    void _addRow(long long id, const QString& name, const QString& vendor);
    void _removeRow(QWidget* row);
    // Positions, the fixed first row and the remove buttons after rows came or went.
    void _renumber();
    void _save();

    QLineEdit* _quantityField = nullptr;
    QVBoxLayout* _rowsLayout = nullptr;
    std::vector<JobStructureDraft> _drafts;
};

// Shows the dialog and completes with the change when it was saved.
QCoro::Task<std::optional<JobStructureChange>> showJobStructureDialog(QWidget* parent, QString quantityText,
                                                                      std::vector<Json> processes);
