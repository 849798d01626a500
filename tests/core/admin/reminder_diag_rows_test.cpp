/*
 * Checks how the state of the overdue reminder is turned into caption and value rows for a
 * diagnostic screen. The row builders take plain values such as a gate, a monitor snapshot or a
 * test result, so the tests fill these by hand and look single rows up by their caption key. Much
 * of the attention goes to values that are not known: they must show as a dash or a fallback word,
 * distinct from a plain no. Times must read as Taiwan time whatever zone the PC is set to.
 */
#include "core/admin/reminder_diag_rows.h"
#include "core/l10n/app_text.h"
#include "support/scoped_time_zone.h"
#include "support/test_registry.h"

#include <QSet>
#include <QTest>

namespace {

// Finds the first row with the full caption key built from the suffix. A row that does not exist
// gives a marker of its own, so it cannot be mistaken for one whose value is a dash or empty.
QString valueOf(const std::vector<ReminderDiagRow>& rows, const char* suffix)
{
    const QString key = QStringLiteral("admin_reminder_diag_") + QLatin1String(suffix);
    for (const ReminderDiagRow& row : rows) {
        if (row.captionKey == key) {
            return row.value;
        }
    }
    return QStringLiteral("<missing>");
}

} // namespace

class ReminderDiagRowsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { AppText::clear(); }

    void theScreenLoadsItsFiftySevenKeys()
    {
        const QStringList& keys = reminderDiagTextKeys();
        QCOMPARE(keys.size(), 57);
        // The same size as a set means no key is listed twice.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 57);
        for (const QString& key : keys) {
            QVERIFY(key.startsWith(QStringLiteral("admin_reminder_diag")));
        }
    }

    void timesAreTaiwansWithTwoDigitFields()
    {
        QCOMPARE(reminderDiagTime(std::nullopt), QStringLiteral("-"));
        // Taiwan is eight hours ahead of UTC, so 05:06:07 becomes 13:06:07. The one-digit month,
        // day, minute and second show that each is padded to two digits.
        const QDateTime at = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
        // The reading is repeated under different PC time zones and must give the same text in
        // each, which fails as soon as the local zone slips into the formatting.
        QCOMPARE(readInEachPcZone([&at] { return reminderDiagTime(at); }), inEachPcZone("2026-03-04 13:06:07"));
        QCOMPARE(readInEachPcZone([&at] { return valueOf(reminderDiagEnvironmentRows(at), "taipei_now"); }),
                 inEachPcZone("2026-03-04 13:06:07"));
        // The build date is a value of its own and does not follow the time passed in.
        QCOMPARE(valueOf(reminderDiagEnvironmentRows(at), "build_date"), QStringLiteral("2026-11-03"));
    }

    void sessionRows_data()
    {
        QTest::addColumn<QString>("gateRole");
        QTest::addColumn<QString>("gateReason");
        QTest::addColumn<bool>("monitorStarted");
        QTest::addColumn<QString>("screenRole");
        QTest::addColumn<bool>("userMay");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("mayReceive");
        // With an empty role in the gate, the role known to the screen is shown instead.
        QTest::newRow("gate closed with a reason") << ""
                                                   << "no_permission" << false << "worker" << false << "worker"
                                                   << "no_permission"
                                                   << "no";
        // Nothing is known here: the role becomes a dash, and a monitor that is not running
        // without a stated reason reads as unknown.
        QTest::newRow("no monitor, no reason") << ""
                                               << "" << false << "" << false << "-"
                                               << "unknown"
                                               << "no";
        // Once the monitor runs, an empty reason is normal and shows as a dash. The office role is
        // followed by its display name in full-width brackets.
        QTest::newRow("running") << "office"
                                 << "" << true << "office" << false << "office（辦公室）"
                                 << "-"
                                 << "no";
        // The gate's own permission flag is left at its default in each row, so the yes here comes
        // from the user passed by the screen.
        QTest::newRow("admin may though the gate says no") << "admin"
                                                           << "" << true << "admin" << true << "admin（管理者）"
                                                           << "-"
                                                           << "yes";
    }
    void sessionRows()
    {
        QFETCH(QString, gateRole);
        QFETCH(QString, gateReason);
        QFETCH(bool, monitorStarted);
        QFETCH(QString, screenRole);
        QFETCH(bool, userMay);
        QFETCH(QString, role);
        QFETCH(QString, reason);
        QFETCH(QString, mayReceive);
        // Only role and reason are set. The untouched event and time of the last check are what
        // give the row "- @ -" further down.
        ProductionOverdueGateInfo gate;
        gate.role = gateRole;
        gate.notStartedReason = gateReason;
        // The closing true is what the nav_ok row reports as yes.
        const auto rows = reminderDiagSessionRows(gate, monitorStarted, ReminderDiagUser{screenRole, userMay}, true);
        QCOMPARE(valueOf(rows, "role"), role);
        QCOMPARE(valueOf(rows, "not_started_reason"), reason);
        QCOMPARE(valueOf(rows, "has_reminder_perm"), mayReceive);
        QCOMPARE(valueOf(rows, "last_ensure"), QStringLiteral("- @ -"));
        QCOMPARE(valueOf(rows, "nav_ok"), QStringLiteral("yes"));
    }

    void monitorShowsTwentyThreeRowsInOrder()
    {
        ProductionOverdueDiagSnapshot snapshot;
        snapshot.started = true;
        snapshot.lifecycle = QStringLiteral("resumed");
        // This field has three states: false shows as no, while the fresh snapshot at the end of
        // the test, where it was not set, shows a dash.
        snapshot.apiOk = false;
        snapshot.apiError = QStringLiteral("prod_save_failed");
        snapshot.periodSeconds = 60;
        snapshot.lastShownRunId = 301;
        snapshot.snoozeDetails = QStringLiteral("-");
        const auto rows = reminderDiagMonitorRows(snapshot);
        // Count, first row and last row together guard the layout, so a row added at either end or
        // in between has to be entered here.
        QCOMPARE(rows.size(), std::size_t(23));
        QCOMPARE(rows.front().captionKey, QStringLiteral("admin_reminder_diag_started"));
        QCOMPARE(rows.back().captionKey, QStringLiteral("admin_reminder_diag_tick_in_flight"));
        QCOMPARE(valueOf(rows, "started"), QStringLiteral("yes"));
        QCOMPARE(valueOf(rows, "api_ok"), QStringLiteral("no"));
        QCOMPARE(valueOf(rows, "api_error"), QStringLiteral("prod_save_failed"));
        // Numbers get their unit or prefix in the row: 60 becomes 60s and 301 becomes run#301. The
        // time of the last check was not set and stays a dash.
        QCOMPARE(valueOf(rows, "period"), QStringLiteral("60s"));
        QCOMPARE(valueOf(rows, "last_shown_run"), QStringLiteral("run#301"));
        QCOMPARE(valueOf(rows, "last_check"), QStringLiteral("-"));
        QCOMPARE(valueOf(reminderDiagMonitorRows(ProductionOverdueDiagSnapshot{}), "api_ok"), QStringLiteral("-"));
    }

    void testRows()
    {
        // The second argument is the result: no value means no test has run and gives a dash, true
        // gives ok, and false gives fail with the reason in a row of its own.
        QCOMPARE(valueOf(reminderDiagTestRows(std::nullopt, std::nullopt, QString()), "test_result"),
                 QStringLiteral("-"));
        QCOMPARE(valueOf(reminderDiagTestRows(std::nullopt, true, QString()), "test_result"), QStringLiteral("ok"));
        const auto failed = reminderDiagTestRows(std::nullopt, false, QStringLiteral("showDialog_returned_false"));
        QCOMPARE(valueOf(failed, "test_result"), QStringLiteral("fail"));
        QCOMPARE(valueOf(failed, "test_fail_reason"), QStringLiteral("showDialog_returned_false"));
    }
};

TOVRA_TEST(ReminderDiagRowsTest)
#include "reminder_diag_rows_test.moc"
