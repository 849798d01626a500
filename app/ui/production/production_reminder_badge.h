#pragma once

#include "core/net/json_read.h"
#include "core/production/production_run_info.h"

#include "ui/toolkit/rounded_panel.h"

#include <QColor>
#include <QString>

#include <optional>

class QLabel;

// The small orange chip beside a running job that is past its expected end: a timer icon and
// "⏱ " with the reminder's label. It does nothing when clicked.
class ProductionReminderChip : public RoundedPanel {
    Q_OBJECT
public:
    static constexpr QRgb kInk = 0xFFE65100;
    static constexpr QRgb kFill = 0xFFFFE0B2;
    static constexpr int kIconSize = 18;

    ProductionReminderChip(const QString& label, QWidget* parent);

    QString text() const;

private:
    QLabel* _text = nullptr;
};

// The chip of a stage and its minutes past the expected end; none for a stage without a label.
ProductionReminderChip* productionReminderBadge(long long minutes, const QString& stage, QWidget* parent = nullptr);
// The chip of a job list entry: only for a running entry whose clock is not paused.
ProductionReminderChip* productionOverdueBadgeFromMap(const Json& entry, QWidget* parent = nullptr);
// The chip of a run: only for a running run whose clock is not paused.
ProductionReminderChip* productionOverdueBadgeFromRun(const std::optional<ProductionRunInfo>& run,
                                                      QWidget* parent = nullptr);
