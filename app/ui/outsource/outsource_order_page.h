#pragma once

#include "core/auth/session.h"
#include "core/outsource/outsource_order_api.h"
#include "core/outsource/outsource_order_groups.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

class CardFeed;
class PlainTextLabel;
class QScrollArea;

// Opens the order editor for a group of pending items and completes when it closes.
using OutsourceGroupOpener =
    std::function<QCoro::Task<void>(QWidget* context, const OutsourceOrderApi& api, OutsourceOrderGroup group,
                                    QStringList vendors, QString currentUserName)>;

// The screen's route name: deeper screens of the module pop back to it by name.
inline const QString kOutsourceOrderRoute = QStringLiteral("outsource_order");

// The outsourcing module's first screen: pending items grouped by process and vendor, and the
// orders already opened, which reprint their voucher and labels. Deletions are offered when the
// server allows them. Takes the session's language and cookie only.
class OutsourceOrderPage : public QWidget {
    Q_OBJECT
public:
    explicit OutsourceOrderPage(const Session& session, QWidget* parent = nullptr);

    static const QStringList& textKeys();
    // Where a tapped group goes: the order editor; tests put their own opener here.
    static OutsourceGroupOpener& groupOpener();

private:
    friend class OutsourceOrderPageProbe;

    QCoro::Task<void> _prepare();
    QCoro::Task<void> _load();
    QCoro::Task<void> _openGroup(OutsourceOrderGroup group);
    QCoro::Task<void> _deletePendingGroup(OutsourceOrderGroup group);
    QCoro::Task<void> _printHistoryForm(OutsourceOrderHistory order);
    QCoro::Task<void> _printLabels(OutsourceOrderHistory order);
    QCoro::Task<void> _deleteOpenedOrder(OutsourceOrderHistory order);
    void _toggleExpanded(long long orderId);
    void _render();
    // Builds one row of the column.
    using BuildRow = std::function<QWidget*()>;
    void _renderPending(std::vector<BuildRow>& rows);
    void _renderOpened(std::vector<BuildRow>& rows);
    QWidget* _orderCard(size_t index);

    const Session _session;
    const OutsourceOrderApi _api;

    bool _loading = true;
    QString _errorText;
    std::vector<OutsourceOrderItem> _items;
    std::vector<OutsourceOrderHistory> _orders;
    QStringList _vendors;
    QString _currentUserName;
    bool _canDelete = false;
    bool _busy = false;
    QSet<long long> _deletingIds;
    QSet<long long> _labelIds;
    QSet<long long> _formIds;
    QSet<long long> _expandedIds;
    // The order a tap has just expanded, brought into view by the next render.
    // The row of the first opened order in the column; -1 when none is shown.
    qsizetype _firstOrderRow = -1;

    PlainTextLabel* _title = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _column = nullptr;
    CardFeed* _rows = nullptr;
};
