#pragma once

#include "core/auth/session.h"
#include "core/base/clock.h"
#include "core/field_work/process_work_scope.h"
#include "core/jobs/batch_request_sender.h"
#include "core/net/json_read.h"
#include "ui/toolkit/snack_bar.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <optional>
#include <vector>

class PlainTextLabel;
class QFrame;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

// Work on the steps of one work order done away from the machines, by scanning only the work
// order: start a batch, finish it with its NG count, confirm a material quantity, and in area 1
// close a step or the whole order for those who may. Only the steps of its scope can be worked.
class OfflineWorkPage : public QWidget {
    Q_OBJECT
public:
    OfflineWorkPage(QString controlNo, const Session& session, ProcessWorkScope scope, QWidget* parent = nullptr);

    // The translation keys the page loads before each read of the work order.
    static const QStringList& textKeys();

private:
    friend class OfflineWorkPageProbe;

    QCoro::Task<void> _load();
    void _selectProcess(const Json& process);
    QCoro::Task<void> _start();
    QCoro::Task<void> _finish();
    QCoro::Task<void> _tempClose();
    QCoro::Task<void> _forceClose();
    // Sends a batch or closing body with the screen's habits.
    QCoro::Task<BatchReply> _post(BatchEndpoint endpoint, Json body);
    // Sends one action with the busy flag held; none when the page went away meanwhile.
    QCoro::Task<std::optional<BatchReply>> _postBusy(BatchEndpoint endpoint, Json body);
    // A batch's end: its pass is spent as it leaves (NgGateClosed, nothing sent, when it may not).
    QCoro::Task<std::optional<BatchReply>> _postBusy(NgBatchBody body);
    // What a failed batch action shows: the refusal's `message`, else the fallback.
    static SnackBar::Words _failureWords(const BatchReply& reply, SnackBar::Words refusedFallback);
    // Shows the failure; after one that may hide a done action, reads the order again.
    QCoro::Task<void> _answerFailedBatch(BatchReply reply, SnackBar::Words failure);

    bool _hasJobPermission(const QString& key) const;
    bool _belongsToScope(const Json& process) const;
    // A snack bar with the text, the first "Exception: " removed, while the page is shown.
    void _show(SnackBar::Words words);
    // The quantity field: the step's available quantity, empty below 1.
    void _fillQuantity(const std::optional<Json>& process);
    void _tick();

    void _build();
    // The screen's fixed words, drawn again once its texts arrive.
    void _renderFixedTexts();
    void _render();
    void _renderTiles();
    void _renderInfo();
    // One label and value line of the info card.
    void _row(const QString& label, const QString& value, PlainTextLabel** valueLabel = nullptr);

    const QString _controlNo;
    const Session _session;
    const ProcessWorkScope _scope;

    bool _loading = true;
    bool _busy = false;
    QString _errorText;
    Json _job;
    std::vector<Json> _processes;
    std::optional<Json> _currentProcess;
    std::optional<Json> _activeBatch;
    std::optional<long long> _selectedProcessId;
    Clock::TimePoint _clockTime;
    // Reads started; a reply of an older read than the last is dropped.
    int _loadGeneration = 0;

    QTimer* _clockTimer = nullptr;
    PlainTextLabel* _title = nullptr;
    PlainTextLabel* _bannerText = nullptr;
    PlainTextLabel* _outsideText = nullptr;
    PlainTextLabel* _noteText = nullptr;
    PlainTextLabel* _quantityLabel = nullptr;
    QLineEdit* _quantityField = nullptr;
    QWidget* _progress = nullptr;
    QFrame* _errorCard = nullptr;
    PlainTextLabel* _errorLabel = nullptr;
    QWidget* _content = nullptr;
    PlainTextLabel* _sequenceHeading = nullptr;
    QVBoxLayout* _tilesLayout = nullptr;
    QVBoxLayout* _infoLayout = nullptr;
    PlainTextLabel* _elapsedValue = nullptr;
    QFrame* _outsideCard = nullptr;
    QFrame* _waitingCard = nullptr;
    PlainTextLabel* _waitingLabel = nullptr;
    QWidget* _quantityBlock = nullptr;
    PlainTextLabel* _quantityHint = nullptr;
    QPushButton* _startButton = nullptr;
    QPushButton* _finishButton = nullptr;
    QPushButton* _tempCloseButton = nullptr;
    QPushButton* _forceCloseButton = nullptr;
};
