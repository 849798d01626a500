#pragma once

#include "core/auth/session.h"
#include "core/exception/exception_api.h"
#include "core/exception/ng_summary.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

class BackToSystemHomeButton;
class PlainTextLabel;
class QPushButton;
class QStackedWidget;

// The screen's route name: deeper screens of the module pop back to it by name.
inline const QString kExceptionHomeRoute = QStringLiteral("exception_home");

// The NG module's home: today's and this month's NG figures, and the record list in three
// views. Rights come from the server's flags, so it tests none itself.
class ExceptionHomePage : public QWidget {
    Q_OBJECT
public:
    explicit ExceptionHomePage(const Session& session, QWidget* parent = nullptr);

    static const QStringList& textKeys();

private:
    friend class ExceptionHomePageProbe;

    // Ignored while one runs; keeps the figures on screen.
    QCoro::Task<void> _load();
    void _openList(const QString& type);
    void _render();

    const ExceptionApi _api;
    const QString _language;

    bool _loaded = false;
    bool _loadInFlight = false;
    QString _error;
    NgSummary _summary;

    PlainTextLabel* _title = nullptr;
    QStackedWidget* _body = nullptr;
    PlainTextLabel* _errorLine = nullptr;
    PlainTextLabel* _todayCount = nullptr;
    PlainTextLabel* _todayQty = nullptr;
    PlainTextLabel* _monthQty = nullptr;
    QList<QPair<QPushButton*, const char*>> _buttons; // with their text keys
    BackToSystemHomeButton* _footer = nullptr;
};
