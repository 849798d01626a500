#pragma once

#include "core/exception/exception_api.h"
#include "core/exception/ng_lost_write.h"
#include "core/exception/order_ng_ledger.h"
#include "core/net/json_read.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <optional>

class ModuleNavigationFooter;
class PlainTextLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// One NG record in full: work order, process, machine, reason, quantity, who and when, its
// voided state, the run it was registered in and its quantity corrections. The server's
// flags decide whether it can be voided or corrected here.
class ExceptionDetailPage : public QWidget {
    Q_OBJECT
public:
    // `ngType` and `id` address every request of the page.
    ExceptionDetailPage(ExceptionApi api, QString ngType, long long id, QWidget* parent = nullptr);

    static const QStringList& textKeys();

private:
    friend class ExceptionDetailPageProbe;

    // Ignored while another load runs; except the read after a write (`afterWrite`): the running
    // load may have been answered before the write, so that one follows it.
    QCoro::Task<void> _load(bool afterWrite = false);
    QCoro::Task<void> _voidNg();
    QCoro::Task<void> _saveQty();
    // The record's order on the station's record of NG writes of unknown outcome; none for a
    // type the NG module does not write.
    std::optional<NgOrder> _order() const;

    bool _isVoided() const;
    void _render();
    void _renderRecord(const Json& record);

    const ExceptionApi _api;
    const QString _ngType;
    const long long _id;

    bool _loading = true;
    bool _loadInFlight = false;
    bool _readAfterRunningLoad = false;
    bool _voiding = false;
    bool _saving = false;
    QString _error;
    std::optional<Json> _record;
    bool _canEditQty = false;

    PlainTextLabel* _title = nullptr;
    QStackedWidget* _body = nullptr;
    QWidget* _column = nullptr;
    QVBoxLayout* _content = nullptr;
    QWidget* _correction = nullptr;
    PlainTextLabel* _qtyLabel = nullptr;
    PlainTextLabel* _noteLabel = nullptr;
    QLineEdit* _qty = nullptr;
    QLineEdit* _note = nullptr;
    QPushButton* _save = nullptr;
    ModuleNavigationFooter* _footer = nullptr;
};
