#pragma once

#include "core/admin/machine_occupancy_manage_api.h"
#include "core/admin/occupancy_active_item.h"
#include "core/auth/session.h"
#include "ui/admin/admin_screen_frame.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <optional>
#include <vector>

class CardFeed;
class PlainTextLabel;
class QPushButton;

// The runs that hold a machine, as the server lists them: tick the clearable ones, confirm,
// and they are cleared one after another with a fixed reason.
class AdminOccupancyClearPage : public QWidget {
    Q_OBJECT
public:
    explicit AdminOccupancyClearPage(const Session& session, QWidget* parent = nullptr);

    // The administration keys, then the screen's own.
    static const QStringList& textKeys();

private:
    QCoro::Task<void> _loadTexts();
    QCoro::Task<void> _reload();
    QCoro::Task<void> _confirmClear();
    void _render();

    const QString _language;
    const MachineOccupancyManageApi _api;

    bool _loading = true;
    bool _busy = false;
    std::optional<QString> _message;
    std::vector<OccupancyActiveItem> _items;
    QSet<QString> _selected;

    const AdminScreenFrame _frame;
    PlainTextLabel* _description = nullptr;
    PlainTextLabel* _count = nullptr;
    QPushButton* _refresh = nullptr;
    QPushButton* _clear = nullptr;
    PlainTextLabel* _messageLine = nullptr;
    CardFeed* _cards = nullptr;
};
