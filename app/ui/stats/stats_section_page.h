#pragma once

#include "core/auth/session.h"
#include "core/stats/stats_api.h"
#include "core/stats/stats_section_query.h"
#include "core/stats/stats_view_rows.h"

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <QCoroTask>

#include <array>

class LabeledTextField;
class PlainTextLabel;
class ProgressCircle;
class QPushButton;
class StatsEntryList;

// One statistics section: the period chips, the section's figures read for that period, a
// search (drawings) and a pager (drawings, NG), and the export of what is shown as a workbook.
class StatsSectionPage : public QWidget {
    Q_OBJECT
public:
    static constexpr std::array<const char*, 4> kPeriods{"today", "week", "month", "custom"};

    StatsSectionPage(StatsApi api, QString kind, const Session& session, QWidget* parent = nullptr);

private:
    // Reads are not serialised; only the latest one's reply or error is applied, and the
    // spinner stays until it ends.
    QCoro::Task<void> _load();
    QCoro::Task<void> _pickCustom();
    void _choosePeriod(const QString& period);
    void _goToPage(long long page);
    void _search();
    void _openWorkOrder(const QString& controlNo);
    QueryItems _query() const;
    void _render();

    // Refetches NG in full, builds the workbook on a worker and saves it; one at a time.
    QCoro::Task<void> _export();
    QCoro::Task<void> _saveExcel(QByteArray bytes);

    const StatsApi _api;
    const QString _kind;
    const Session _session;
    StatsSectionQuery _state;
    bool _loading = true;
    bool _exporting = false;
    int _generation = 0;
    QString _error;
    StatsReply _reply;
    StatsView _view;

    PlainTextLabel* _title = nullptr;
    std::array<QPushButton*, 4> _chips{};
    LabeledTextField* _searchField = nullptr;
    QPushButton* _searchButton = nullptr;
    QWidget* _spinnerBox = nullptr; // the spinner with its band of space, shown only while loading
    ProgressCircle* _spinner = nullptr;
    PlainTextLabel* _errorLine = nullptr;
    QWidget* _viewBox = nullptr;
    StatsEntryList* _entries = nullptr;
    QWidget* _pager = nullptr;
    QPushButton* _previous = nullptr;
    PlainTextLabel* _pageText = nullptr;
    QPushButton* _next = nullptr;
    StatsEntryList* _afterPager = nullptr;
    QPushButton* _exportButton = nullptr;
};
