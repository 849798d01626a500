#pragma once

#include "erp/job_detail_process_card_values.h"

#include <QFrame>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// One expandable card per process step: the header (order, name, status, vendor) opens and
// closes the body with the totals, the batches, the material block and the closing controls.
class JobDetailProcessCard : public QFrame {
    Q_OBJECT
public:
    struct Hooks {
        // The user opened or closed the card.
        std::function<void(bool open)> onToggled;
        // The material quantity field changed.
        std::function<void(const QString&)> onMaterialTextChanged;
    };

    // `open` is the state the card starts in; `materialText` and `materialBusy` fill the
    // material block.
    JobDetailProcessCard(JobDetailProcessCardValues values, bool open, bool canEditBatch, const QString& materialText,
                         bool materialBusy, Hooks hooks, QWidget* parent = nullptr);

    const JobDetailProcessCardValues& values() const { return _values; }
    bool isOpen() const { return _open; }
    bool isHeaderEnabled() const { return _values.enabled; }
    // Opens or closes the card as a click on its header does; nothing on a disabled card.
    void toggle();

    QPushButton* tempCloseButton() const { return _tempCloseButton; }
    QLineEdit* materialField() const { return _materialField; }
    QPushButton* materialButton() const { return _materialButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _buildHeader();
    QWidget* _buildBody(bool canEditBatch, const QString& materialText, bool materialBusy);
    void _addTotalsView(QWidget* body, QVBoxLayout* layout, bool canEditBatch);
    void _addMaterialBlock(QWidget* body, QVBoxLayout* layout, const QString& materialText, bool materialBusy);
    void _addClosingControls(QWidget* body, QVBoxLayout* layout);
    void _applyOpen();

    JobDetailProcessCardValues _values;
    bool _open;
    Hooks _hooks;

    QWidget* _header = nullptr;
    QLabel* _chevron = nullptr;
    QWidget* _body = nullptr;
    QPushButton* _tempCloseButton = nullptr;
    QLineEdit* _materialField = nullptr;
    QPushButton* _materialButton = nullptr;
};
