#pragma once

#include "core/machine_fault/machine_fault_record.h"
#include "ui/machine_fault/machine_fault_list_page.h"

#include <QString>
#include <QCoroTask>

#include <vector>

class PlainTextLabel;
class QComboBox;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

// The repair history: fault records newest repair date first, narrowed to one machine chosen
// from a list that a search field filters.
class MachineFaultMachineHistoryPage : public MachineFaultListPage {
    Q_OBJECT
public:
    explicit MachineFaultMachineHistoryPage(const Session& session, QWidget* parent = nullptr);

private:
    friend class MachineFaultMachineHistoryPageProbe;

    // Not serialised: a reply overtaken by a newer load is dropped.
    QCoro::Task<void> _load() override;
    QStringList _machineOptions() const;
    void _renderMachineField();
    void _render() override;

    bool _loading = true;
    int _generation = 0;
    QString _machine;
    std::vector<MachineFaultRecord> _records;

    PlainTextLabel* _title = nullptr;
    QStackedWidget* _body = nullptr;
    PlainTextLabel* _messageLine = nullptr;
    QLineEdit* _search = nullptr;
    PlainTextLabel* _machineLabel = nullptr;
    QComboBox* _machineField = nullptr;
    QVBoxLayout* _cards = nullptr;
};
