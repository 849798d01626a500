#pragma once

#include "ui/jobs/job_detail_process_card_values.h"
#include "ui/toolkit/rounded_panel.h"

#include <QString>

#include <vector>

class CardFeed;
class JobDetailGateView;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// One expandable card per process step: the header (order, name, status, vendor) opens and
// closes the body with the totals, the batches, the material block and the closing controls.
class JobDetailProcessCard : public RoundedPanel {
    Q_OBJECT
public:
    // `open` is the state the card starts in; `materialText` and `materialBusy` fill the
    // material block. The body (totals, batches, controls) is built when the card first opens.
    JobDetailProcessCard(JobDetailProcessCardValues values, bool open, bool canEditBatch, const QString& materialText,
                         bool materialBusy, QWidget* parent = nullptr);

    // Takes the values of a later reply: equal values change nothing; otherwise the header is
    // redrawn when what it shows changed, and a built body is built again. The open state stays.
    void update(JobDetailProcessCardValues values, bool materialBusy);

    const JobDetailProcessCardValues& values() const { return _values; }
    bool isOpen() const { return _open; }
    bool isHeaderEnabled() const { return _values.enabled; }
    // Opens or closes the card as a click on its header does; nothing on a disabled card.
    void toggle();

    // While a write of the page runs, its temporary-close and batch-correction buttons are off.
    void setWritesEnabled(bool enabled);

    QPushButton* tempCloseButton() const { return _tempCloseButton; }
    QLineEdit* materialField() const { return _materialField; }
    QPushButton* materialButton() const { return _materialButton; }

signals:
    // The user opened or closed the card.
    void toggled(bool open);
    // The material quantity field changed.
    void materialTextChanged(const QString& text);
    void tempCloseRequested();
    void materialConfirmRequested();
    // The correction button of the batch at this index of values().batches.
    void editBatchRequested(int batchIndex);
    // The gate view's details button of a production stage, and a completed run's correction.
    void productionStageToggled(long long stageNo);
    void productionQtyEditRequested(const Json& run);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _buildHeader();
    QWidget* _buildBody();
    void _addTotalsView(QWidget* body, QVBoxLayout* layout);
    void _addGateView(QWidget* body, QVBoxLayout* layout);
    void _addMaterialBlock(QWidget* body, QVBoxLayout* layout);
    void _addClosingControls(QWidget* body, QVBoxLayout* layout);
    // Puts `replacement` where `old` was and deletes `old` once its events are done.
    void _swap(QWidget* old, QWidget* replacement);
    void _applyOpen();
    void _applyWritesEnabled();

    JobDetailProcessCardValues _values;
    bool _open;
    const bool _canEditBatch;
    QString _materialText; // as typed, kept for a body built again
    bool _materialBusy;
    bool _writesEnabled = true;

    QWidget* _header = nullptr;
    QLabel* _chevron = nullptr;
    QWidget* _body = nullptr; // none until the card first opens
    QPushButton* _tempCloseButton = nullptr;
    QLineEdit* _materialField = nullptr;
    QPushButton* _materialButton = nullptr;
    std::vector<QPushButton*> _editBatchButtons; // of the batch cards built so far
    CardFeed* _batchCards = nullptr;
    JobDetailGateView* _gateView = nullptr;
};
