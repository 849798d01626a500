#pragma once

#include "core/machine_fault/machine_fault_info.h"
#include "ui/toolkit/rounded_panel.h"

class PlainTextLabel;

// The amber warning box over a machine's screens while its fault is active; hidden, and taking
// no space, otherwise.
class MachineFaultBanner : public RoundedPanel {
    Q_OBJECT
public:
    explicit MachineFaultBanner(QWidget* parent = nullptr);

    void setFault(const MachineFaultInfo& fault);
    const MachineFaultInfo& fault() const { return _fault; }
    // Shows the texts again, after the screen loaded its translations.
    void render();

private:
    MachineFaultInfo _fault;
    PlainTextLabel* _headline;
    PlainTextLabel* _startedLine;
};
