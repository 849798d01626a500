#pragma once

#include "core/outsource/outsource_item_edit.h"
#include "core/outsource/outsource_order_api.h"
#include "core/outsource/outsource_order_draft.h"
#include "core/outsource/outsource_order_records.h"
#include "ui/toolkit/snack_bar.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <functional>
#include <vector>

class CardFeed;
class DateField;
class LabeledTextField;
class MultiLineField;
class OutsourceEditorItemCard;
class PlainTextLabel;
class QPushButton;
class QVBoxLayout;
class VendorChips;

// Turns one group of pending items into a vendor order: ticks, the order header, item edits,
// a preview and the prints. The first voucher the print dialog reports as printed registers
// the order and locks the screen; labels printed before are reported once the order exists.
// A print the user leaves the screen during is registered all the same, its outcome shown on
// the screen on top.
// Pops with true when an item left the group (or none of its items is pending any more), so
// that the opener reloads; else without a result.
class OutsourceOrderEditorPage : public QWidget {
    Q_OBJECT
public:
    OutsourceOrderEditorPage(OutsourceOrderApi api, std::vector<OutsourceOrderItem> items, QStringList vendorNames,
                             QString defaultHandler, QWidget* parent = nullptr);

    // The title of the preview screen and of its button.
    static const QString& previewTitle();

private:
    friend class OutsourceOrderEditorProbe;

    // One step that runs with the busy flag set; true when it closed the screen.
    using Step = std::function<QCoro::Task<bool>()>;

    QCoro::Task<void> _pickProcessDate();
    QCoro::Task<void> _pickDueDate();
    QCoro::Task<void> _editItem(OutsourceOrderItem item);
    QCoro::Task<void> _preview();
    QCoro::Task<void> _printLabels();
    QCoro::Task<void> _printForm();
    // Runs the step with the busy flag set and shows its failure, after which a write whose
    // answer was lost reads the items again; the flag stays set when the screen closed.
    QCoro::Task<void> _runBusy(Step step);
    // Reads the pending items again and keeps those still in the group; closes with a change
    // when items left it or none is left. True when it closed the screen.
    QCoro::Task<bool> _readAfterLostAnswer();
    QCoro::Task<bool> _printFormSteps(QString jobName, OutsourceOrderRegistration registration);
    QCoro::Task<bool> _printLabelSteps(QStringList values, QString jobName);
    QCoro::Task<bool> _saveItem(OutsourceOrderItem item, OutsourceItemEdit edit, long long quantity);
    bool _validatePrint();
    QCoro::Task<QByteArray> _buildPdf() const;
    void _show(SnackBar::Words words);
    // Pops with true; false when the editor is not the top screen.
    bool _closeWithChange();
    void _buildHeader(QVBoxLayout* column);
    // The item cards: the first screenful at once, the rest a few per turn of the event loop,
    // so that a group of hundreds opens without holding the UI thread.
    void _rebuildItems();
    void _render();
    // Shows the tick and the enabled state of the item card at `index`.
    void _renderCard(OutsourceEditorItemCard* card, qsizetype index);

    const OutsourceOrderApi _api;
    const QStringList _vendorNames;
    OutsourceOrderDraft _draft;
    bool _busy = false;
    bool _writeAwaitingAnswer = false; // a step's write is sent and not answered yet

    PlainTextLabel* _title = nullptr;
    LabeledTextField* _vendor = nullptr;
    VendorChips* _chips = nullptr;
    LabeledTextField* _process = nullptr;
    DateField* _processDate = nullptr;
    LabeledTextField* _orderNo = nullptr;
    DateField* _dueDate = nullptr;
    LabeledTextField* _handler = nullptr;
    CardFeed* _itemList = nullptr; // the item cards, a screenful per turn
    MultiLineField* _remarks = nullptr;
    QPushButton* _printLabelsButton = nullptr;
    QPushButton* _previewButton = nullptr;
    QPushButton* _printFormButton = nullptr;
};
