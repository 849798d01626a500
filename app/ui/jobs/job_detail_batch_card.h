#pragma once

#include "core/net/json_read.h"
#include "ui/toolkit/rounded_panel.h"

class QPushButton;

// One batch of a process: title, quantities, start and completion, and the correction button
// for a finished batch when the user may correct batches.
class JobDetailBatchCard : public RoundedPanel {
    Q_OBJECT
public:
    JobDetailBatchCard(const Json& batch, bool canEditBatch, QWidget* parent = nullptr);

    // The correction button; none for a batch in progress or without the right.
    QPushButton* editButton() const { return _editButton; }

private:
    QPushButton* _editButton = nullptr;
};
