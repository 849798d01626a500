#pragma once

#include "core/exception/ng_count_limit.h"
#include "core/net/json_read.h"

#include <QDialog>
#include <QString>
#include <QCoroTask>

#include <optional>

class QLineEdit;

// What the batch correction dialog hands back when confirmed.
struct EditBatchResult {
    long long qty = 0; // 0 when the quantity input is no integer
    NgCountRuling ng;  // the NG input by the NG count rule, against the quantity

    // The key of the first check that fails, in this order: quantity above 0, NG not negative,
    // NG not above the quantity; none when the correction may be sent.
    std::optional<QString> refusalKey() const;
};

// The correction of one finished batch: its quantity and its NG quantity, pre-filled from the
// batch entry ("0" when missing). Cancel, Escape and a click outside give no result.
class EditBatchDialog : public QDialog {
    Q_OBJECT
public:
    EditBatchDialog(const Json& batch, QWidget* parent);

    QLineEdit* qtyField() const { return _qtyField; }
    QLineEdit* ngField() const { return _ngField; }
    // The inputs, trimmed and parsed.
    EditBatchResult correction() const;

private:
    QLineEdit* _qtyField = nullptr;
    QLineEdit* _ngField = nullptr;
};

// Shows the dialog and completes with its result when it was confirmed.
QCoro::Task<std::optional<EditBatchResult>> showEditBatchDialog(QWidget* parent, Json batch);
