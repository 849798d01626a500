#pragma once

#include "core/admin/admin_api.h"
#include "core/admin/admin_machine_list.h"
#include "core/auth/session.h"
#include "core/net/json_read.h"
#include "ui/admin/admin_screen_frame.h"
#include "ui/module_home/failed_write.h"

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

// The server's machine catalogue by kind: add, rename, enable, disable and delete machines.
class AdminMachinesPage : public QWidget {
    Q_OBJECT
public:
    explicit AdminMachinesPage(const Session& session, QWidget* parent = nullptr);

    // The administration keys and the catalog machines' names.
    static const QStringList& textKeys();

private:
    QCoro::Task<void> _load();
    QCoro::Task<void> _openAddForm();
    QCoro::Task<void> _openEditForm(Json machine);
    QCoro::Task<void> _toggle(Json machine);
    QCoro::Task<void> _confirmDelete(Json machine);
    // A card's enable, disable and delete send one request at a time: its buttons wait while
    // it runs, and a failure shows in the snack bar. None when the server took it.
    QCoro::Task<std::optional<FailedWrite>> _sendCardWrite(QString code, QString action, Json body);
    QWidget* _card(const Json& machine);
    void _render();

    const QString _language;
    const AdminApi _api;

    bool _loading = true;
    QString _error;
    std::vector<Json> _machines;
    // What the list shows: each kind's heading (no machine), then its machines.
    struct Row {
        size_t group;
        std::optional<size_t> machine;
    };
    std::vector<AdminMachineGroup> _machineGroups;
    std::vector<Row> _rows;
    QSet<QString> _busyCodes;
    bool _reading = false;
    bool _readAgain = false;

    const AdminScreenFrame _frame;
    QPushButton* _add = nullptr;
    PlainTextLabel* _errorLine = nullptr;
    CardFeed* _groups = nullptr;
};
