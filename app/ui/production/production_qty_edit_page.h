#pragma once

#include "core/production/production_api.h"
#include "core/production/production_payload.h"
#include "core/production/production_run_info.h"

#include <QWidget>
#include <QCoroTask>

class AppNavBar;
class LabeledTextField;
class ModuleNavigationFooter;
class PlainTextLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// Corrects the processed quantity of one completed run, with a reason, and lists the run's
// earlier corrections. Closes with the new ProductionPayload after a save. Its texts are part of
// the production keys, which both openers have loaded.
class ProductionQtyEditPage : public QWidget {
    Q_OBJECT
public:
    ProductionQtyEditPage(const ProductionApi& api, ProductionPayload payload, ProductionRunInfo run,
                          QWidget* parent = nullptr);

private:
    friend class ProductionQtyEditPageProbe;

    // The run's NG pieces: its records' sum when the payload has any for it, else its own figure.
    long long _ngQty() const;
    long long _computedGood() const;
    QCoro::Task<void> _save();
    void _render();

    const ProductionApi _api;
    const ProductionPayload _payload;
    const ProductionRunInfo _run;
    bool _busy = false;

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
