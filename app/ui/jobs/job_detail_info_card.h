#pragma once

#include "core/jobs/job_detail_data.h"
#include "ui/toolkit/rounded_panel.h"

#include <QList>

class PlainTextLabel;

// The work order's info card: drawing number, control number, quantity, setup NG, current
// process and status, values as sent.
class JobDetailInfoCard : public RoundedPanel {
    Q_OBJECT
public:
    explicit JobDetailInfoCard(const JobDetailData& data, QWidget* parent = nullptr);

    // Shows the values of a later reply in the same labels; a text that stays is not set again.
    void setData(const JobDetailData& data);

private:
    PlainTextLabel* _drawing = nullptr;
    QList<PlainTextLabel*> _lines;
};
