#pragma once

#include "jobs/job_detail_data.h"
#include "auth/session.h"
#include "toolkit/navigator.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// The work-order detail: one work order with its processes and their batches. It refuses an
// ordinary pop and leaves with whether anything was changed while it was open.
class JobDetailPage : public QWidget, public PopGuard {
    Q_OBJECT
public:
    JobDetailPage(QString controlNo, const Session& session, QWidget* parent = nullptr);

    QCoro::Task<bool> mayPop() override;

private:
    friend class JobDetailPageProbe;

    QCoro::Task<void> _preparePage();
    QCoro::Task<void> _loadJobDetail(bool showLoading = true);
    void _popJobDetail();

    bool _canEditJobStructure() const;
    bool _canForceCloseJob() const;
    bool _canUndoForceCloseJob() const;

    // Redraws the body from the state. Cards keep their open state per process.
    void _render();
    void _addProcessCards(QWidget* parent, QVBoxLayout* layout);

    const QString _controlNo;
    const Session _session;

    bool _loading = true;
    QString _errorKey;
    JobDetailData _data;
    QHash<long long, QString> _materialQtyInputs;
    std::optional<long long> _expandedProcessId;
    bool _changed = false;
    bool _loadInFlight = false;
    std::optional<long long> _materialBusyProcessId;
    // The open state of each process card (by process id) once it has been built.
    QHash<long long, bool> _cardOpen;

    QStackedWidget* _body = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _column = nullptr;
};
