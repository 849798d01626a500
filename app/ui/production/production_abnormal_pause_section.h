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

// The stretches the run's order stood closed by force, each from the close to its undo and how
// long: pauses of the run, so that its working time and all its listed pauses make the time since
// its start.
class ProductionClosedPauseSection : public QWidget {
    Q_OBJECT
public:
    explicit ProductionClosedPauseSection(const ProductionRunInfo& run, QWidget* parent = nullptr);
};
