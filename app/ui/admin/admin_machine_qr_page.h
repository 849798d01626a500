#pragma once

#include "core/admin/admin_api.h"
#include "core/auth/session.h"
#include "core/net/json_read.h"
#include "ui/admin/admin_screen_frame.h"

#include <QString>
#include <QWidget>
#include <QCoroTask>

#include <vector>

class PlainTextLabel;
class QVBoxLayout;

// Every machine whose code a machine QR can carry, by kind: view its QR or print its label.
// When the server's list cannot be read, the built-in catalog stands in so the standard
// machines' labels can still be printed.
class AdminMachineQrPage : public QWidget {
    Q_OBJECT
public:
    explicit AdminMachineQrPage(const Session& session, QWidget* parent = nullptr);

private:
    // Also the refresh button's and F5's action.
    QCoro::Task<void> _load();
    QCoro::Task<void> _showQr(Json machine);
    // One label at a time: every view and print button waits while one prints.
    QCoro::Task<void> _printQr(Json machine);
    void _render();

    const QString _language;
    const AdminApi _api;

    bool _loading = true;
    bool _printing = false;
    QString _error;
    std::vector<Json> _machines;

    const AdminScreenFrame _frame;
    PlainTextLabel* _errorLine = nullptr;
    QVBoxLayout* _groups = nullptr;
};
