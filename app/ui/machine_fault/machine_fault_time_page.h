#pragma once

#include "core/machine_fault/machine_fault_time_summary.h"
#include "ui/machine_fault/machine_fault_list_page.h"

#include <QDate>
#include <QString>
#include <QCoroTask>

#include <optional>

class PlainTextLabel;
class QGridLayout;
class QPushButton;
class QVBoxLayout;

// How much machine time faults took in the month, the year or a custom range: the totals, the
// time per machine and every fault of the period; narrowed to one machine on request.
class MachineFaultTimePage : public MachineFaultListPage {
    Q_OBJECT
public:
    explicit MachineFaultTimePage(const Session& session, QWidget* parent = nullptr);

private:
    friend class MachineFaultTimePageProbe;

    QString _loadRefusal() const override;
    QCoro::Task<bool> _fetch(LoadTicket load) override;
    QCoro::Task<void> _pickRange();
    void _choosePeriod(const QString& period);
    void _render() override;

    QString _period = QStringLiteral("month");
    std::optional<QDate> _from;
    std::optional<QDate> _to;
    MachineFaultTimeSummary _summary;

    QPushButton* _monthChip = nullptr;
    QPushButton* _yearChip = nullptr;
    QPushButton* _customChip = nullptr;
    PlainTextLabel* _rangeLine = nullptr;
    QVBoxLayout* _summaryLines = nullptr;
    PlainTextLabel* _byMachineHeading = nullptr;
    QGridLayout* _table = nullptr;
    PlainTextLabel* _historyHeading = nullptr;
    CardFeed* _items = nullptr;
};
