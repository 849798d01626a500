#pragma once

#include "core/admin/admin_api.h"
#include "core/auth/session.h"
#include "core/net/json_read.h"
#include "ui/admin/admin_screen_frame.h"

#include <QString>
#include <QWidget>
#include <QCoroTask>

class QVBoxLayout;

// The client's version and platform, the account the server sees, the state of its gateway,
// data API and database, the last successful reply and the calendar data per year. Read once.
class AdminInfoPage : public QWidget {
    Q_OBJECT
public:
    explicit AdminInfoPage(const Session& session, QWidget* parent = nullptr);

private:
    QCoro::Task<void> _load();
    void _render();

    const QString _language;
    const QString _role;
    const AdminApi _api;

    bool _loading = true;
    QString _message;
    Json _health = Json::object();

    const AdminScreenFrame _frame;
    QVBoxLayout* _lines = nullptr;
};
