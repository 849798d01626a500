/*
 * Turns the state of the overdue reminder into caption and value rows for a diagnostics screen,
 * one function for each section. The functions only format what they are given, apart from the
 * application's identity and one translated text, and change no state. Captions stay translation
 * keys, which have to be among those of reminderDiagTextKeys for their texts to be loaded, while
 * most values are fixed technical words that do not follow the language.
 */
#include "core/admin/reminder_diag_rows.h"

#include "core/admin/employee_role_label.h"
#include "core/base/app_identity.h"
#include "core/base/taipei_time.h"
#include "core/l10n/app_text.h"

namespace {

// Stands for a value that is absent or empty, so that a row is still shown and can be told from
// "no" or 0.
const QString kDash = QStringLiteral("-");
const QString kTimeForm = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

QString orDash(const QString& text)
{
    return text.isEmpty() ? kDash : text;
}

// Adds the common prefix, so "role" becomes "admin_reminder_diag_role". A suffix used here must
// also be in the list below, since nothing checks that the two agree.
ReminderDiagRow row(const char* suffix, QString value)
{
    return ReminderDiagRow{QStringLiteral("admin_reminder_diag_") + QLatin1String(suffix), std::move(value)};
}

} // namespace

const QStringList& reminderDiagTextKeys()
{
    // The lambda runs once, on the first call, and later calls share the list. The first entry is
    // the bare prefix without a trailing underscore, which is why it is not part of the loop.
    static const QStringList keys = [] {
        QStringList list{QStringLiteral("admin_reminder_diag")};
        for (const char* suffix : {"intro",
                                   "test_btn",
                                   "check_btn",
                                   "push_note",
                                   "session",
                                   "logged_in",
                                   "identity",
                                   "role",
                                   "perms_ready",
                                   "has_reminder_perm",
                                   "cookie_present",
                                   "session_usable",
                                   "nav_ok",
                                   "not_started_reason",
                                   "last_ensure",
                                   "test_section",
                                   "test_pressed_at",
                                   "test_result",
                                   "test_fail_reason",
                                   "env",
                                   "build_date",
                                   "is_web",
                                   "is_ios",
                                   "standalone",
                                   "na",
                                   "doc_visibility",
                                   "taipei_now",
                                   "monitor",
                                   "started",
                                   "monitor_off",
                                   "lifecycle",
                                   "visibility",
                                   "doc_hidden",
                                   "paused_flag",
                                   "last_event",
                                   "last_event_at",
                                   "last_check",
                                   "last_check_reason",
                                   "api_ok",
                                   "api_error",
                                   "incomplete",
                                   "overdue",
                                   "skip",
                                   "snoozed",
                                   "snooze_details",
                                   "last_shown_run",
                                   "last_shown_at",
                                   "pending",
                                   "next_allow",
                                   "period",
                                   "dialog_open",
                                   "tick_in_flight",
                                   "checked",
                                   "test_running",
                                   "test_ok",
                                   "test_fail"}) {
            list.append(QStringLiteral("admin_reminder_diag_") + QLatin1String(suffix));
        }
        return list;
    }();
    return keys;
}

QString reminderDiagTime(const std::optional<QDateTime>& at)
{
    // Taiwan is eight hours ahead of UTC, so 2024-05-01 16:30:00 UTC is shown as "2024-05-02
    // 00:30:00".
    return at ? toTaipeiWallClock(*at).toString(kTimeForm) : kDash;
}

std::vector<ReminderDiagRow> reminderDiagSessionRows(const ProductionOverdueGateInfo& gate, bool monitorStarted,
                                                     const ReminderDiagUser& user, bool navigatorAvailable)
{
    // The gate's role wins and is shown as the raw role with its label in full-width brackets.
    // Only when the gate has none does the user's own role appear, without a label, and "-" if
    // that is empty too.
    const QString role = !gate.role.isEmpty()
        ? gate.role + QStringLiteral("（") + employeeRoleLabel(gate.role) + QStringLiteral("）")
        : orDash(user.role);
    // A stored reason is shown even when the monitor has started since. Without one, a monitor
    // that is not started gives "unknown", and a started one gives "-" because there is nothing to
    // explain.
    const QString notStarted = !gate.notStartedReason.isEmpty() ? gate.notStartedReason
        : !monitorStarted                                       ? QStringLiteral("unknown")
                                                                : kDash;
    // The reminder permission is "yes" when either the gate or the screen's user has it, so the
    // row alone does not tell which. The last row joins an event and its time, each with its own
    // dash: with neither recorded it reads "- @ -".
    return {
        row("logged_in", yesNo(gate.loggedIn)),
        row("identity", orDash(gate.identity)),
        row("role", role),
        row("perms_ready", yesNo(gate.permissionsReady)),
        row("has_reminder_perm", yesNo(gate.hasReminderPermission || user.mayReceiveReminders)),
        row("cookie_present", yesNo(gate.cookiePresent)),
        row("session_usable", yesNo(gate.sessionUsable)),
        row("nav_ok", yesNo(navigatorAvailable)),
        row("not_started_reason", notStarted),
        row("last_ensure", orDash(gate.lastEnsureEvent) + QStringLiteral(" @ ") + reminderDiagTime(gate.lastEnsureAt)),
    };
}

std::vector<ReminderDiagRow> reminderDiagTestRows(const std::optional<QDateTime>& pressedAt, std::optional<bool> result,
                                                  const QString& failReason)
{
    // Three states: no result yet gives "-", and only then is the stored value read. Testing
    // `result` alone would show a failed test as "ok", because an optional holding false still
    // counts as present.
    const QString resultText = !result ? kDash : *result ? QStringLiteral("ok") : QStringLiteral("fail");
    return {row("test_pressed_at", reminderDiagTime(pressedAt)), row("test_result", resultText),
            row("test_fail_reason", orDash(failReason))};
}

std::vector<ReminderDiagRow> reminderDiagEnvironmentRows(const QDateTime& now)
{
    // The version row is built without row() because its caption key lacks the diagnostics prefix,
    // so it is not in reminderDiagTextKeys and its text must be loaded by other means. The web,
    // iOS and visibility values are constants, not measurements. The "standalone" value is the one
    // translated here, looked up anew at each call.
    return {
        ReminderDiagRow{QStringLiteral("admin_app_version"), AppIdentity::version()},
        row("build_date", AppIdentity::buildDate()),
        row("is_web", QStringLiteral("no")),
        row("is_ios", QStringLiteral("no")),
        row("standalone", appText("admin_reminder_diag_na")),
        row("doc_visibility", QStringLiteral("n/a")),
        row("taipei_now", reminderDiagTime(now)),
    };
}

std::vector<ReminderDiagRow> reminderDiagMonitorRows(const ProductionOverdueDiagSnapshot& snapshot)
{
    // An empty optional means no outcome is known and shows "-", which keeps it apart from a
    // failed call, shown as "no".
    const QString apiOk = !snapshot.apiOk ? kDash : yesNo(*snapshot.apiOk);
    // Only a missing id gives the dash: 42 shows as "run#42", and an id of 0 would show as
    // "run#0".
    const QString lastShown =
        snapshot.lastShownRunId ? QStringLiteral("run#") + QString::number(*snapshot.lastShownRunId) : kDash;
    // The order here is the order of the returned rows. Counts are printed even when they are 0,
    // and a period of 300 reads "300s". The lifecycle and the snooze details are passed on as they
    // are, without the dash, so an empty text there leaves an empty value.
    return {
        row("started", yesNo(snapshot.started)),
        row("lifecycle", snapshot.lifecycle),
        row("visibility", QStringLiteral("n/a")),
        row("doc_hidden", yesNo(snapshot.documentHidden)),
        row("paused_flag", yesNo(snapshot.paused)),
        row("last_event", orDash(snapshot.lastEvent)),
        row("last_event_at", reminderDiagTime(snapshot.lastEventAt)),
        row("last_check", reminderDiagTime(snapshot.lastCheckAt)),
        row("last_check_reason", orDash(snapshot.lastCheckReason)),
        row("api_ok", apiOk),
        row("api_error", orDash(snapshot.apiError)),
        row("incomplete", QString::number(snapshot.incompleteCount)),
        row("overdue", QString::number(snapshot.overdueCount)),
        row("skip", orDash(snapshot.skipReason)),
        row("snoozed", QString::number(snapshot.snoozedCount)),
        row("snooze_details", snapshot.snoozeDetails),
        row("last_shown_run", lastShown),
        row("last_shown_at", reminderDiagTime(snapshot.lastShownAt)),
        row("pending", QString::number(snapshot.pendingCount)),
        row("next_allow", reminderDiagTime(snapshot.nextAllowAt)),
        row("period", QString::number(snapshot.periodSeconds) + QStringLiteral("s")),
        row("dialog_open", yesNo(snapshot.dialogOpen)),
        row("tick_in_flight", yesNo(snapshot.tickInFlight)),
    };
}
