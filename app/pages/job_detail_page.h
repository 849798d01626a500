#pragma once

#include "auth/session.h"
#include "jobs/job_detail_data.h"
#include "toolkit/navigator.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <optional>
#include <vector>

class JobDetailInfoCard;
class JobDetailProcessCard;
class PlainTextLabel;
class QPushButton;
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

    static const QStringList& textKeys();

private:
    friend class JobDetailPageProbe;

    QCoro::Task<void> _preparePage();
    QCoro::Task<void> _loadTexts();
    QCoro::Task<void> _loadJobDetail(bool showLoading = true);
    void _popJobDetail();

    bool _canEditJobStructure() const;
    bool _canForceCloseJob() const;
    bool _canUndoForceCloseJob() const;

    // The column's lasting parts, filled by _render.
    void _buildColumn();
    // Shows the state: updates the column's parts and the process cards where they stand.
    void _render();
    // One card per process, kept while the process stays at its place; a card builds its
    // batches only once it is open.
    void _updateProcessCards();
    void _dropCard(JobDetailProcessCard* card);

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

    // The body of the last reply taken whole; the same bytes again need no redraw.
    QByteArray _lastTakenReply;

    QStackedWidget* _body = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _column = nullptr;
    PlainTextLabel* _errorLine = nullptr;
    JobDetailInfoCard* _infoCard = nullptr;
    QVBoxLayout* _cardsLayout = nullptr;
    std::vector<JobDetailProcessCard*> _cards; // in the order of the processes
    QPushButton* _forceCloseButton = nullptr;  // with its undo, only for those who may force a close
    QPushButton* _undoForceCloseButton = nullptr;
};
