#pragma once

#include "core/exception/exception_api.h"
#include "core/net/json_read.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <vector>

class CardFeed;
class ModuleNavigationFooter;
class NgFilterFields;
class PlainTextLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The NG records of one view ("" all, "setup" or "production") with a drawing-number and an
// operator filter. A card opens the record's detail; a record the server lets the user void
// is voided from here after a confirmation.
class ExceptionListPage : public QWidget {
    Q_OBJECT
public:
    ExceptionListPage(ExceptionApi api, QString type, QWidget* parent = nullptr);
    ~ExceptionListPage() override;

    static const QStringList& textKeys();

private:
    friend class ExceptionListPageProbe;

    // Ignored while one runs.
    QCoro::Task<void> _load();
    QCoro::Task<void> _clearFilters();
    QCoro::Task<void> _openDetail(Json record);
    QCoro::Task<void> _voidFromList(Json record);
    Json _filters() const;
    QString _pageTitle() const;
    void _render();
    // The records' cards, built anew; the list comes back at the scroll position it had.
    void _renderRecords(int scrolled);

    const ExceptionApi _api;
    const QString _type;

    bool _loading = true;
    bool _loadInFlight = false;
    bool _voiding = false;
    QString _error;
    std::vector<Json> _records;

    PlainTextLabel* _title = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _column = nullptr;
    NgFilterFields* _filterFields = nullptr;
    QPushButton* _apply = nullptr;
    QPushButton* _clear = nullptr;
    PlainTextLabel* _errorLine = nullptr;
    QVBoxLayout* _recordsStatus = nullptr; // the progress or the empty line
    CardFeed* _recordsFeed = nullptr;
    ModuleNavigationFooter* _footer = nullptr;
};
