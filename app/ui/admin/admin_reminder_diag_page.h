#pragma once

#include "core/auth/session.h"
#include "ui/admin/admin_screen_frame.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class PlainTextLabel;
class QTimer;
class QVBoxLayout;

// Why overdue reminders do or do not appear on this PC: the gate the home screen last decided
// on, the live monitor's diagnostics, the environment and a test reminder, read again every
// two seconds. It sends nothing to the server and writes nothing.
class AdminReminderDiagPage : public QWidget {
    Q_OBJECT
public:
    // Shows the test reminder; true once it was shown and closed.
    using TestReminder = std::function<QCoro::Task<bool>(QWidget* context)>;

    static constexpr std::chrono::milliseconds kRepaintPeriod{2000};
    static constexpr std::chrono::milliseconds kCheckWait{50};

    explicit AdminReminderDiagPage(const Session& session, TestReminder showTestReminder = {},
                                   QWidget* parent = nullptr);

    // The administration keys, then the screen's own.
    static const QStringList& textKeys();

private:
    QCoro::Task<void> _load();
    QCoro::Task<void> _announceOpen();
    QCoro::Task<void> _runCheck();
    QCoro::Task<void> _runTestDialog();
    // Reads every value again; labels whose rows stay are updated in place.
    void _render();

    const Session _session;
    const TestReminder _showTestReminder;

    bool _loaded = false;
    QString _message;
    std::optional<QDateTime> _testPressedAt;
    std::optional<bool> _testResult;
    QString _testFailReason;
    int _testRun = 0; // a later press takes over the one still waiting

    QTimer* _repaint = nullptr;
    const AdminScreenFrame _frame;
    PlainTextLabel* _intro = nullptr;
    PlainTextLabel* _messageLine = nullptr;
    QWidget* _buttons = nullptr;
    QVBoxLayout* _sections = nullptr;
    QStringList _shownLineIds;
    QList<PlainTextLabel*> _shownLines;
    PlainTextLabel* _pushNote = nullptr;
};
