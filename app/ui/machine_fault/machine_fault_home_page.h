#pragma once

#include "core/machine_fault/machine_fault_record.h"
#include "ui/machine_fault/machine_fault_list_page.h"

#include <QString>
#include <QCoroTask>

#include <vector>

class PlainTextLabel;
class QComboBox;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The machine-fault module's first screen: the faults still active, then the history narrowed
// by machine and state; it leads to the repair history and the fault time, cards open a
// record's detail, and managers delete records from here.
class MachineFaultHomePage : public MachineFaultListPage {
    Q_OBJECT
public:
    explicit MachineFaultHomePage(const Session& session, QWidget* parent = nullptr);

private:
    friend class MachineFaultHomePageProbe;

    // Not serialised: a reply overtaken by a newer load is dropped.
    QCoro::Task<void> _load() override;
    void _render() override;
    QWidget* _card(const MachineFaultRecord& record);

    bool _loading = true;
    int _generation = 0;
    std::vector<MachineFaultRecord> _active;
    std::vector<MachineFaultRecord> _history;
    QString _machineFilter;
    QString _statusFilter;

    PlainTextLabel* _title = nullptr;
    QStackedWidget* _body = nullptr;
    PlainTextLabel* _messageLine = nullptr;
    QPushButton* _historyButton = nullptr;
    QPushButton* _timeButton = nullptr;
    PlainTextLabel* _currentHeading = nullptr;
    QVBoxLayout* _activeCards = nullptr;
    PlainTextLabel* _historyHeading = nullptr;
    PlainTextLabel* _machineLabel = nullptr;
    QComboBox* _machineField = nullptr;
    PlainTextLabel* _statusLabel = nullptr;
    QComboBox* _statusField = nullptr;
    QVBoxLayout* _historyCards = nullptr;
};
