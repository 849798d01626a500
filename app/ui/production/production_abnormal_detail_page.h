/*
 * Declares a page that keeps everything it shows in fields: one JSON record, an error text and
 * flags for work in progress. Loading and editing are coroutines, so those flags carry the state
 * across their waits, while _render is an ordinary call.
 */
#pragma once

#include "core/auth/session.h"
#include "core/net/json_read.h"
#include "core/production/production_api.h"

#include <QString>
#include <QWidget>
#include <QCoroTask>

class AppNavBar;
class PlainTextLabel;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// One abnormal pause in full, with the trail of its corrections; a manager corrects an ended
// pause here. Opened by the history with its client; hands nothing back.
class ProductionAbnormalDetailPage : public QWidget {
    Q_OBJECT
public:
    ProductionAbnormalDetailPage(const Session& session, const ProductionApi& api, long long abnormalId,
                                 QWidget* parent = nullptr);

private:
    friend class ProductionAbnormalDetailPageProbe;

    QCoro::Task<void> _load();
    QCoro::Task<void> _edit();
    bool _canEdit() const;
    void _render();
    void _addLine(const char* key, const QString& value);

    // Session and client are held by value, so the page does not depend on how long the
    // constructor's reference arguments live.
    const Session _session;
    const ProductionApi _api;
    const long long _abnormalId;
    // Starts true, so the page counts as loading before any record has arrived.
    bool _loading = true;
    bool _editing = false;
    bool _reading = false;
    bool _readAgain = false;
    bool _canManage = false;
    QString _error;
    // Starts as an empty object rather than a JSON null, so a lookup by key before the first load
    // still meets an object.
    Json _record = Json::object();

    AppNavBar* _bar = nullptr;
    QToolButton* _editButton = nullptr;
    QStackedWidget* _body = nullptr;
    PlainTextLabel* _errorLine = nullptr;
    QLabel* _statusIcon = nullptr;
    PlainTextLabel* _reasonLabel = nullptr;
    PlainTextLabel* _statusWord = nullptr;
    QVBoxLayout* _lines = nullptr;
    PlainTextLabel* _hint = nullptr;
    PlainTextLabel* _auditHeading = nullptr;
    QVBoxLayout* _audits = nullptr;
};
