#pragma once

#include "core/machine_fault/machine_fault_record.h"
#include "ui/machine_fault/machine_fault_list_page.h"

#include <QString>
#include <QCoroTask>

#include <vector>

class QLineEdit;

// The repair history: fault records newest repair date first, narrowed to one machine chosen
// from a list that a search field filters.
class MachineFaultMachineHistoryPage : public MachineFaultListPage {
    Q_OBJECT
public:
    explicit MachineFaultMachineHistoryPage(const Session& session, QWidget* parent = nullptr);

private:
    friend class MachineFaultMachineHistoryPageProbe;

    QCoro::Task<bool> _fetch(LoadTicket load) override;
    QStringList _machineOptions() const;
    void _render() override;

    std::vector<MachineFaultRecord> _records;

    QLineEdit* _search = nullptr;
    CardFeed* _cards = nullptr;
};
