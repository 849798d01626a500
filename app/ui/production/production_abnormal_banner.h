#pragma once

#include "core/production/production_run_info.h"
#include "ui/toolkit/rounded_panel.h"

class PlainTextLabel;
class QPushButton;

// The orange box over the run screen while its run is paused for an abnormal reason: the
// reason, since when, for how long, who reported it and the note, and the button that ends the
// pause. Hidden, and taking no space, for a run that is not paused so.
class ProductionAbnormalBanner : public RoundedPanel {
    Q_OBJECT
public:
    explicit ProductionAbnormalBanner(QWidget* parent = nullptr);

    // Shows the run's current abnormal pause; none or a run not paused hides the box.
    void setRun(const ProductionRunInfo* run);
    // The screen shows and enables it by its rights and state.
    QPushButton* resumeButton() const { return _resume; }

private:
    PlainTextLabel* _headline;
    PlainTextLabel* _lines;
    QPushButton* _resume;
};
