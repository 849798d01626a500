#pragma once

#include "core/machine_fault/fault_pause_info.h"

#include <QWidget>

#include <vector>

class QToolButton;

// The words that differ between the setup and the production run screens.
struct FaultPauseSectionKeys {
    const char* title;
    const char* awaitingResume;
    const char* faultHandling;
    const char* resumed;
    const char* resumedAt;

    static const FaultPauseSectionKeys& setup();      // "setup_" words
    static const FaultPauseSectionKeys& production(); // "prod_" words
};

// The machine-fault pauses of a run: a card whose tile, collapsed at first, names how many
// there were and their effective downtime, and opens to one box per pause (open ones orange).
class FaultPauseSection : public QWidget {
    Q_OBJECT
public:
    // `reportedCount` and `reportedTotalSeconds` are the run's own figures; below 1 they are
    // counted from the pauses.
    FaultPauseSection(const FaultPauseSectionKeys& keys, const std::vector<FaultPauseInfo>& pauses,
                      long long reportedCount, long long reportedTotalSeconds, QWidget* parent = nullptr);

    bool isExpanded() const;
    void setExpanded(bool expanded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A tap on the header or its arrow: opened, the list comes into view.
    void _toggleByTap();
    QWidget* _header = nullptr;
    QToolButton* _toggle = nullptr;
    QWidget* _details = nullptr;
};
