#pragma once

#include "core/net/json_read.h"

#include <QWidget>

#include <optional>
#include <vector>

// The NG pieces of a run's records with their breakdown by reason; the screens that show it
// load "prod_ng" and "exc_ng_breakdown".
class NgReasonSummary : public QWidget {
    Q_OBJECT
public:
    // No stage: every record counts.
    NgReasonSummary(const std::vector<Json>& records, std::optional<long long> stage, QWidget* parent = nullptr);
};
