#pragma once

#include "core/machine_fault/machine_fault_record.h"
#include "ui/machine_fault/machine_fault_list_page.h"

#include <QString>
#include <QCoroTask>

#include <vector>

class PlainTextLabel;
class QComboBox;
class QPushButton;

// The machine-fault module's first screen: the faults still active, then the history narrowed
// by machine and state; it leads to the repair history and the fault time, cards open a
// record's detail, and managers delete records from here.
class MachineFaultHomePage : public MachineFaultListPage {
    Q_OBJECT
public:
    explicit MachineFaultHomePage(const Session& session, QWidget* parent = nullptr);

private:
    friend class MachineFaultHomePageProbe;

    QCoro::Task<bool> _fetch(LoadTicket load) override;
    void _render() override;
    QWidget* _card(const MachineFaultRecord& record);

    std::vector<MachineFaultRecord> _active;
    std::vector<MachineFaultRecord> _history;
    QString _statusFilter;

    QPushButton* _historyButton = nullptr;
    QPushButton* _timeButton = nullptr;
    PlainTextLabel* _currentHeading = nullptr;
    CardFeed* _activeCards = nullptr;
    PlainTextLabel* _historyHeading = nullptr;
    PlainTextLabel* _statusLabel = nullptr;
    QComboBox* _statusField = nullptr;
    CardFeed* _historyCards = nullptr;
};
