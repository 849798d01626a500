#pragma once

#include "jobs/job_detail_data.h"

#include <QFrame>

// The work order's info card: drawing number, control number, quantity, setup NG, current
// process and status, values as sent.
class JobDetailInfoCard : public QFrame {
    Q_OBJECT
public:
    explicit JobDetailInfoCard(const JobDetailData& data, QWidget* parent = nullptr);
};
