#pragma once

#include "core/production/production_api.h"
#include "core/production/production_payload.h"
#include "core/production/production_run_info.h"
#include "ui/toolkit/navigator.h"

#include <QWidget>
#include <QCoroTask>

#include <cstddef>
#include <optional>

class AppNavBar;
class LabeledTextField;
class ModuleNavigationFooter;
class PlainTextLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// Corrects the processed quantity of one completed run, with a reason, and lists the run's
// earlier corrections. Closes with the new ProductionPayload after a save. A save whose answer was
// lost is never sent again on a guess: the order is read, a correction shown applied closes the
// screen as its success and says the quantity was corrected, else the server's figures show with
// the typed values kept, and leaving hands the read order back; until a read succeeds the save
// button reads instead of sending. Its texts are part of the production keys, which both openers
// have loaded.
class ProductionQtyEditPage : public QWidget, public PopGuard {
    Q_OBJECT
public:
    ProductionQtyEditPage(const ProductionApi& api, ProductionPayload payload, ProductionRunInfo run,
                          QWidget* parent = nullptr);

    QCoro::Task<bool> mayPop() override;

private:
    friend class ProductionQtyEditPageProbe;

    // The run's NG pieces: its records' sum when the payload has any for it, else its own figure.
    long long _ngQty() const;
    long long _computedGood() const;
    QCoro::Task<void> _save();
    // A save whose answer was lost, until a read of the order shows whether it was applied.
    struct LostSave {
        long long processed = 0;
        std::size_t auditsBefore = 0;
    };
    enum class LostSaveEnd {
        applied,    // the screen closes with the order read
        notApplied, // said so over the server's figures: the screen may send it
        unknown,    // the read failed too
    };
    QCoro::Task<LostSaveEnd> _settleLostSave();
    // The save button's press while a save is lost: a read, never the save again.
    QCoro::Task<void> _readAfterLostSave();
    // Pops this screen with the order; false when it is not the top one.
    bool _close(const ProductionPayload& payload);
    void _render();
    void _renderAudits();

    const ProductionApi _api;
    ProductionPayload _payload;
    ProductionRunInfo _run;
    bool _busy = false;
    std::optional<LostSave> _lostSave;
    // The order read after a lost save: what leaving hands back.
    bool _readAfterLoss = false;

    AppNavBar* _bar = nullptr;
    PlainTextLabel* _figures = nullptr;
    QWidget* _correction = nullptr;
    LabeledTextField* _processedField = nullptr;
    PlainTextLabel* _computed = nullptr;
    QPlainTextEdit* _reasonField = nullptr;
    PlainTextLabel* _reasonLabel = nullptr;
    QPushButton* _saveButton = nullptr;
    QVBoxLayout* _audits = nullptr;
    ModuleNavigationFooter* _footer = nullptr;
};
