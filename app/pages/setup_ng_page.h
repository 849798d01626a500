#pragma once

#include "net/json_read.h"
#include "setup/setup_api.h"
#include "setup/setup_payload.h"

#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <optional>
#include <vector>

class AppNavBar;
class LabeledTextField;
class ModuleNavigationFooter;
class PlainTextLabel;
class QPushButton;
class QVBoxLayout;

// Registers NG pieces of a work order's setup: one reason of the setup type, a quantity and,
// for a reason marked as other, a note; lists the order's setup NG records of every stage and
// voids one. A done add or void closes the screen with the new payload; the quantity 0 closes
// it without one.
class SetupNgPage : public QWidget {
    Q_OBJECT
public:
    SetupNgPage(const SetupApi& api, SetupPayload payload, QWidget* parent = nullptr);

    // The setup keys and the NG screen's own.
    static const QStringList& textKeys();

private:
    friend class SetupNgPageProbe;

    QCoro::Task<void> _load();
    QCoro::Task<void> _save();
    QCoro::Task<void> _voidNg(Json record);
    // Pops this screen with the result, when it is still the top one.
    void _close(const std::optional<SetupPayload>& result);
    void _chooseReason(const Json& option);
    void _render();
    void _renderReasons();
    void _showChosenReason();
    void _renderRecords();

    const SetupApi _api;
    SetupPayload _payload;
    std::vector<Json> _options;
    std::optional<long long> _chosen;
    bool _other = false;
    bool _busy = false;
    bool _voiding = false;

    AppNavBar* _bar = nullptr;
    PlainTextLabel* _drawingLine = nullptr;
    PlainTextLabel* _reasonCaption = nullptr;
    QVBoxLayout* _reasons = nullptr;
    LabeledTextField* _quantityField = nullptr;
    LabeledTextField* _noteField = nullptr;
    QPushButton* _confirmButton = nullptr;
    QVBoxLayout* _records = nullptr;
    ModuleNavigationFooter* _footer = nullptr;
};
