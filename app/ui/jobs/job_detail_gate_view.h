#pragma once

#include "ui/jobs/job_detail_gate_view_values.h"

#include <QWidget>

#include <vector>

class QPushButton;

// The gate view inside an open lathe or mill process card: the current setup and production
// gates, then the setup and production stage records with each stage's completed runs on demand.
class JobDetailGateView : public QWidget {
    Q_OBJECT
public:
    explicit JobDetailGateView(const JobDetailGateViewValues& values, QWidget* parent = nullptr);

    // The correction buttons of the completed runs, off while a write of the page runs.
    void setWritesEnabled(bool enabled);

signals:
    // The details button of a production stage: the page opens or hides its runs.
    void productionStageToggled(long long stageNo);
    // A completed run's correction or audit button.
    void productionQtyEditRequested(const Json& run);

private:
    QWidget* _summaryCard(const GateSummaryCardValues& card);
    QWidget* _setupRecords(const JobDetailGateViewValues& values);
    QWidget* _productionRecords(const JobDetailGateViewValues& values);
    QWidget* _completedRun(QWidget* parent, const CompletedRunValues& run);

    std::vector<QPushButton*> _editButtons;
};
