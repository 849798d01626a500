#pragma once

#include "core/auth/session.h"
#include "core/jobs/batch_request_sender.h"
#include "core/jobs/job_detail_data.h"
#include "ui/jobs/job_detail_process_card_values.h"
#include "ui/toolkit/navigator.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CardFeed;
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
    // Ignored while another load runs; except the read after a write (`afterWrite`): the running
    // load may have been answered before the write, so that one follows it. The scroll position
    // stays over a read.
    QCoro::Task<void> _loadJobDetail(bool showLoading = true, bool afterWrite = false);
    void _popJobDetail();
    // The column keeps its height until the cards of a read are all built: cards built over
    // several turns leave it short meanwhile, which would pull the view towards its end.
    void _holdColumnHeightWhileCardsBuild();

    bool _canEditJobStructure() const;
    bool _canForceCloseJob() const;
    bool _canUndoForceCloseJob() const;

    // Closing actions: the whole work order by force and back, one process for now, and the
    // material quantity.
    QCoro::Task<void> _forceCloseJob();
    QCoro::Task<void> _undoForceCloseJob();
    QCoro::Task<void> _tempCloseProcess(std::shared_ptr<const Json> process);
    QCoro::Task<void> _completeMaterialQty(std::shared_ptr<const Json> process);
    bool _canConfirmMaterial(const Json& process) const;
    // Asks the question (the action's name as title and confirming button), then sends the body
    // with the page's write flag held; none when not confirmed, when another write runs, or when
    // the page went away meanwhile.
    QCoro::Task<std::optional<BatchReply>> _confirmAndSend(std::function<QCoro::Task<bool>()> question,
                                                           BatchEndpoint endpoint, Json body);
    // After a close: the page has changed, the barcode shows, then the order reloads quietly.
    QCoro::Task<void> _closed(QString barcodeTitle);
    // The close barcode over this page, when it is still shown.
    QCoro::Task<void> _showCloseBarcode(QString title);

    // Corrections: one finished batch, and the work order's quantity and processes.
    QCoro::Task<void> _editBatch(Json batch);
    QCoro::Task<void> _editJobStructure();

    // A lathe/mill stage's completed runs show or hide, in every card of the page.
    void _toggleProductionStage(long long stageNo);
    // A completed run goes to the production module's correction screen, which corrects the
    // work order's own production state; afterwards the order reloads quietly.
    QCoro::Task<void> _openProductionQtyEdit(Json run);

    // What the order read after a write whose answer was lost shows of it, when it can tell.
    struct LostWriteCheck {
        std::function<bool(const JobDetailData&)> applied;
        QString successText;
    };
    // A batch or closing request that failed: the refusal's text; else the connection failure,
    // and the order read again, since it may have been applied: with a check, the read shown
    // applied says the write's success instead.
    QCoro::Task<void> _answerFailedWrite(BatchReply reply, ApiErrorText refusal,
                                         std::optional<LostWriteCheck> check = std::nullopt);
    // The write controls follow _writeBusy: off while a write runs.
    void _showWriteBusy();
    // The process entry a card shows now; none for a card no longer in place.
    std::shared_ptr<const Json> _processOfCard(const JobDetailProcessCard* card) const;

    // The column's lasting parts, filled by _render.
    void _buildColumn();
    // Shows the state: updates the column's parts and the process cards where they stand.
    void _render();
    // One card per process, kept while the process stays at its place; a card builds its
    // batches only once it is open. At most kCardsPerTurn cards are built per turn of the event
    // loop (a CardFeed): the first screenful comes at once, a long order's further cards with
    // the next turns, so that no turn holds the screen for long.
    void _updateProcessCards();
    static constexpr int kCardsPerTurn = 11;
    JobDetailCardRights _cardRights() const;
    JobDetailProcessCard* _processCard(JobDetailProcessCardValues values);

    const QString _controlNo;
    const Session _session;

    bool _loading = true;
    QString _errorKey;
    JobDetailData _data;
    QHash<long long, QString> _materialQtyInputs;
    std::optional<long long> _expandedProcessId;
    bool _changed = false;
    bool _loadInFlight = false;
    bool _readAfterRunningLoad = false;
    // Judged by the end of the load that reads after the lost write.
    std::optional<LostWriteCheck> _lostWrite;
    std::optional<long long> _materialBusyProcessId;
    // A close, undo, temporary close, batch correction or content change is being sent.
    bool _writeBusy = false;
    // The production stages whose completed runs show; kept over reloads.
    QSet<long long> _expandedProductionStages;
    // The correction screen is open; a second press opens nothing.
    bool _qtyEditOpen = false;
    // The open state of each process card (by process id) once it has been built.
    QHash<long long, bool> _cardOpen;

    // The body of the last reply taken whole; the same bytes again need no redraw.
    QByteArray _lastTakenReply;

    QStackedWidget* _body = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _column = nullptr;
    PlainTextLabel* _errorLine = nullptr;
    JobDetailInfoCard* _infoCard = nullptr;
    PlainTextLabel* _progressHeading = nullptr;
    CardFeed* _cardsFeed = nullptr;           // the process cards, in the order of the processes
    QPushButton* _forceCloseButton = nullptr; // with its undo, only for those who may force a close
    QPushButton* _undoForceCloseButton = nullptr;
    QPushButton* _editJobContentButton = nullptr;
};
