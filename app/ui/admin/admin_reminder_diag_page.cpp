/*
 * Turns the session, the last test, the environment and the overdue monitor into one flat list of
 * lines, shown as labels. The timer, the text load and both buttons end in _render, which reads
 * the gate and the monitor afresh; the page itself stores only its message and the state of the
 * test. Nothing is filled in until the texts have loaded. The waiting work runs in coroutines,
 * which check that the page still exists before they change it.
 */
#include "ui/admin/admin_reminder_diag_page.h"

#include "core/admin/admin_text_keys.h"
#include "core/admin/reminder_diag_rows.h"
#include "core/auth/production_overdue_gate.h"
#include "core/base/clock.h"
#include "core/base/diagnostic_line.h"
#include "core/base/fire_and_forget.h"
#include "core/base/taipei_time.h"
#include "core/l10n/app_text.h"
#include "core/production/production_overdue_monitor.h"
#include "ui/production/production_reminder_dialog.h"
#include "ui/toolkit/next_frame.h"
#include "ui/toolkit/page_frame.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/wrap_row_layout.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QCoroTimer>

#include <utility>
#include <vector>

namespace {

// One shown line: a section heading, a row, or a plain text; the id tells whether a repaint
// can keep the label.
struct DiagLine {
    // A heading's id is its text key with "#" in front, a row's is its bare caption key, and
    // "=monitor_off" marks the plain text, so a heading and a row made from the same key still
    // differ.
    QString id;
    QString text;
    bool heading = false;
};

// Appends to `lines`, so the order of the calls is the order on the screen. A section without rows
// still gets its heading.
void addSection(std::vector<DiagLine>& lines, const QString& titleKey, const std::vector<ReminderDiagRow>& rows)
{
    lines.push_back({QStringLiteral("#") + titleKey, appText(titleKey), true});
    for (const ReminderDiagRow& row : rows) {
        lines.push_back({row.captionKey, appText(row.captionKey) + QStringLiteral("：") + row.value});
    }
}

} // namespace

const QStringList& AdminReminderDiagPage::textKeys()
{
    static const QStringList keys = kAdminTextKeys + reminderDiagTextKeys();
    return keys;
}

// An empty `showTestReminder` falls back to showProductionReminderTestDialog. The widgets are all
// made before _load starts, because the _render that follows the load writes to them.
AdminReminderDiagPage::AdminReminderDiagPage(const Session& session, TestReminder showTestReminder, QWidget* parent)
    : QWidget(parent)
    , _session(session)
    , _showTestReminder(showTestReminder ? std::move(showTestReminder) : TestReminder(showProductionReminderTestDialog))
    , _frame(this, {})
{
    setObjectName(QStringLiteral("adminReminderDiagPage"));
    QWidget* column = _frame.column();
    QVBoxLayout* rows = _frame.rows();
    _intro = plainTextLabel(column, 15);
    rows->addWidget(_intro);
    rows->addSpacing(12);
    _messageLine = _frame.addMessageLine(QStringLiteral("messageLine"), palette().color(QPalette::Highlight));
    rows->addSpacing(12);
    _buttons = new QWidget(column);
    auto* buttonRow = new WrapRowLayout(8, 8, _buttons);
    auto* test = new QPushButton(_buttons);
    test->setObjectName(QStringLiteral("testReminderButton"));
    test->setProperty("filled", true);
    connect(test, &QPushButton::clicked, this, [this] { fireAndForget(_runTestDialog()); });
    buttonRow->addWidget(test);
    auto* check = new QPushButton(_buttons);
    check->setObjectName(QStringLiteral("checkNowButton"));
    check->setProperty("outlined", true);
    connect(check, &QPushButton::clicked, this, [this] { fireAndForget(_runCheck()); });
    buttonRow->addWidget(check);
    rows->addWidget(_buttons);
    rows->addSpacing(16);
    _sections = _frame.addList(6);
    rows->addSpacing(16);
    _pushNote = plainTextLabel(column, 13);
    rows->addWidget(_pushNote);
    rows->addSpacing(16);

    // The timer is a child of the page and ends with it. A tick before the texts are in refreshes
    // only the frame, as _render returns early.
    _repaint = new QTimer(this);
    _repaint->setInterval(kRepaintPeriod);
    connect(_repaint, &QTimer::timeout, this, [this] { _render(); });
    _repaint->start();

    _render();
    fireAndForget(_load());
    fireAndForget(_announceOpen());
}

QCoro::Task<void> AdminReminderDiagPage::_load()
{
    QPointer<AdminReminderDiagPage> self(this);
    co_await AppText::load(_session.language, textKeys());
    if (!self) {
        co_return;
    }
    _loaded = true;
    _render();
}

// Waits a frame first, so that the page can appear before the hook runs. The hook may be unset.
QCoro::Task<void> AdminReminderDiagPage::_announceOpen()
{
    QPointer<AdminReminderDiagPage> self(this);
    co_await afterNextFrame(this);
    if (self && overdueMonitorEnsureHook) {
        overdueMonitorEnsureHook(QStringLiteral("admin_diag_open"));
    }
}

// Calls the hook, waits kCheckWait, then ticks the monitor directly. The check goes on if the page
// is closed meanwhile; only the message and the repaint need the page.
QCoro::Task<void> AdminReminderDiagPage::_runCheck()
{
    QPointer<AdminReminderDiagPage> self(this);
    if (overdueMonitorEnsureHook) {
        overdueMonitorEnsureHook(QStringLiteral("admin_diag_check"));
    }
    co_await QCoro::sleepFor(kCheckWait);
    // Looked up after the wait, so that a monitor started during it is found.
    QPointer<ProductionOverdueMonitor> monitor(ProductionOverdueMonitor::current());
    if (!monitor) {
        if (self) {
            _message = appText("admin_reminder_diag_monitor_off") + QStringLiteral("（")
                + ProductionOverdueMonitor::gateInfo().notStartedReason + QStringLiteral("）");
            _render();
        }
        co_return;
    }
    co_await monitor->_tick(QStringLiteral("admin_diag"));
    if (self) {
        _message = appText("admin_reminder_diag_checked");
        _render();
    }
}

// Tries the reminder at most twice: a first try that returns false is followed by one more, a
// frame later. An exception from either try ends the test as failed, with the exception's type
// name as the reason.
QCoro::Task<void> AdminReminderDiagPage::_runTestDialog()
{
    QPointer<AdminReminderDiagPage> self(this);
    // Each press takes the next number. If a second press makes _testRun 2 while the first still
    // waits with `run` 1, the first finds 1 != 2 at the end and leaves the second's result alone.
    const int run = ++_testRun;
    _testPressedAt = taipeiWallClockNow();
    // An empty _testResult means no outcome yet, unlike false, a failed test. The old outcome must
    // go before the repaint, or it would stand beside the new press time.
    _testResult.reset();
    _testFailReason.clear();
    _message = appText("admin_reminder_diag_test_running");
    _render();
    bool ok = false;
    QString reason;
    try {
        ok = co_await _showTestReminder(this);
        if (!ok) {
            co_await afterNextFrame(self.data());
            if (!self) {
                reason = QStringLiteral("page_unmounted_after_frame");
            } else {
                ok = co_await _showTestReminder(this);
                reason = ok ? QString() : QStringLiteral("showDialog_returned_false");
            }
        }
    } catch (const std::exception& failure) {
        ok = false;
        reason = failureTypeName(failure);
    }
    if (!self || run != _testRun) {
        co_return;
    }
    _testResult = ok;
    _testFailReason = reason;
    _message = ok ? appText("admin_reminder_diag_test_ok")
                  : appText("admin_reminder_diag_test_fail") + QStringLiteral("（") + reason + QStringLiteral("）");
    _render();
}

void AdminReminderDiagPage::_render()
{
    _frame.render(_loaded ? appText("admin_reminder_diag") : QString(), !_loaded);
    if (!_loaded) {
        return;
    }
    _intro->setText(appText("admin_reminder_diag_intro"));
    _messageLine->setText(_message);
    _messageLine->setVisible(!_message.isEmpty());
    // Both buttons are found by the object names the constructor gave them. findChild returns null
    // for a name that no longer matches, so the names must change together.
    _buttons->findChild<QPushButton*>(QStringLiteral("testReminderButton"))
        ->setText(appText("admin_reminder_diag_test_btn"));
    _buttons->findChild<QPushButton*>(QStringLiteral("checkNowButton"))
        ->setText(appText("admin_reminder_diag_check_btn"));
    _pushNote->setText(appText("admin_reminder_diag_push_note"));

    ProductionOverdueMonitor* monitor = ProductionOverdueMonitor::current();
    const ProductionOverdueGateInfo gate = ProductionOverdueMonitor::gateInfo();
    const ReminderDiagUser user{_session.role, canReceiveProductionOverdueReminders(_session)};
    std::vector<DiagLine> lines;
    addSection(lines, QStringLiteral("admin_reminder_diag_session"),
               reminderDiagSessionRows(gate, monitor && monitor->isStarted(), user,
                                       ProductionOverdueMonitor::navigatorAvailable()));
    addSection(lines, QStringLiteral("admin_reminder_diag_test_section"),
               reminderDiagTestRows(_testPressedAt, _testResult, _testFailReason));
    addSection(lines, QStringLiteral("admin_reminder_diag_env"), reminderDiagEnvironmentRows(taipeiWallClockNow()));
    if (monitor) {
        addSection(lines, QStringLiteral("admin_reminder_diag_monitor"),
                   reminderDiagMonitorRows(monitor->diagnostics()));
    } else {
        // Without a monitor there are no diagnostics to read, so the section is filled by hand
        // with "no" and the gate's reason. The extra id makes the list differ from the one with a
        // monitor, so the labels are rebuilt when a monitor comes or goes.
        addSection(lines, QStringLiteral("admin_reminder_diag_monitor"),
                   {ReminderDiagRow{QStringLiteral("admin_reminder_diag_started"), QStringLiteral("no")}});
        const QString reason = gate.notStartedReason.isEmpty() ? QStringLiteral("-") : gate.notStartedReason;
        lines.push_back({QStringLiteral("=monitor_off"),
                         appText("admin_reminder_diag_monitor_off") + QLatin1Char('\n')
                             + appText("admin_reminder_diag_not_started_reason") + QStringLiteral("：") + reason});
    }

    QStringList ids;
    for (const DiagLine& line : lines) {
        ids.append(line.id);
    }
    // The same ids in the same order mean that label i still belongs to line i, so setting its
    // text is enough. On the first full render _shownLineIds is empty while `lines` has its
    // headings, so the labels get built.
    if (ids == _shownLineIds) {
        for (qsizetype i = 0; i < _shownLines.size(); ++i) {
            _shownLines[i]->setText(lines[std::size_t(i)].text);
        }
        return;
    }
    // _shownLines must be emptied along with the layout, or a later in-place pass would pair new
    // lines with old labels.
    clearRebuiltLayout(_sections);
    _shownLines.clear();
    bool first = true;
    for (const DiagLine& line : lines) {
        // The gap goes above every heading but the first, so the list does not begin with empty
        // room.
        if (line.heading && !first) {
            _sections->addSpacing(12);
        }
        first = false;
        PlainTextLabel* label =
            plainTextLabel(nullptr, line.heading ? 16 : 14, line.heading ? QFont::Bold : QFont::Normal);
        label->setObjectName(line.heading ? QStringLiteral("diagSection") : QStringLiteral("diagRow"));
        label->setProperty("diagId", line.id);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setText(line.text);
        _sections->addWidget(label);
        _shownLines.append(label);
    }
    _shownLineIds = ids;
}
