#pragma once

#include "core/production/production_run_info.h"

#include <QWidget>

// The abnormal pauses of a run on its screen: how many there were, then one short line per
// pause with its reason, when it began and ended, how long it took and who reported it.
class ProductionAbnormalPauseSection : public QWidget {
    Q_OBJECT
public:
    explicit ProductionAbnormalPauseSection(const ProductionRunInfo& run, QWidget* parent = nullptr);
};
