#pragma once

#include "core/auth/session.h"
#include "core/production/production_api.h"
#include "ui/toolkit/date_range_picker.h"

#include <QSet>
#include <QString>
#include <QWidget>
#include <QCoroTask>

#include <optional>
#include <vector>

class AppNavBar;
class CardFeed;
class LabeledTextField;
class ModuleNavigationFooter;
class PlainTextLabel;
class QComboBox;
class QPushButton;
class QToolButton;

// The screen's route name: deeper screens of the module pop back to it by name.
inline const QString kProductionAbnormalHistoryRoute = QStringLiteral("production_abnormal_history");

// The abnormal pauses of production runs, filtered by control number, status and date range:
// today's count and time, a card per pause that opens its detail, and for a manager the
// deletion of ended pauses.
class ProductionAbnormalHistoryPage : public QWidget {
    Q_OBJECT
public:
    static const QStringList& textKeys();

    explicit ProductionAbnormalHistoryPage(const Session& session, QWidget* parent = nullptr);

private:
    friend class ProductionAbnormalHistoryPageProbe;

    QCoro::Task<void> _load();
    QCoro::Task<void> _pickRange();
    QCoro::Task<void> _openDetail(long long abnormalId);
    QCoro::Task<void> _deleteRecord(long long abnormalId);
    bool _canDelete() const;
    void _clearFilters();
    void _render();
    void _renderRecords();

    const Session _session;
    const ProductionApi _api;
    int _loadsRunning = 0;
    QString _error;
    QString _status;
    std::optional<DateRange> _range;
    long long _todayCount = 0;
    long long _todaySeconds = 0;
    bool _canManage = false;
    QSet<long long> _deleting;
    bool _openingDetail = false; // one detail screen at a time, however fast the taps
    std::vector<Json> _records;

    AppNavBar* _bar = nullptr;
    QToolButton* _refresh = nullptr;
    PlainTextLabel* _countTitle = nullptr;
    PlainTextLabel* _countValue = nullptr;
    PlainTextLabel* _timeTitle = nullptr;
    PlainTextLabel* _timeValue = nullptr;
    QPushButton* _filterToggle = nullptr;
    QWidget* _filterBody = nullptr;
    LabeledTextField* _search = nullptr;
    PlainTextLabel* _statusLabel = nullptr;
    QComboBox* _statusChoice = nullptr;
    QPushButton* _rangeButton = nullptr;
    QPushButton* _clearButton = nullptr;
    QPushButton* _applyButton = nullptr;
    PlainTextLabel* _errorLine = nullptr;
    QWidget* _spinner = nullptr;
    PlainTextLabel* _empty = nullptr;
    CardFeed* _list = nullptr;
    ModuleNavigationFooter* _footer = nullptr;
};
