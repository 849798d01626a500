/*
 * Checks that a snapshot of the loaded texts goes on answering with them after the live cache is
 * emptied. One test loads two texts through a fake server, takes the snapshot, clears the cache
 * and compares the two lookups side by side. The other takes a snapshot of no keys and expects it
 * to resolve them just as the live lookup does.
 */
#include "core/l10n/app_text.h"
#include "core/l10n/app_text_snapshot.h"
#include "core/machines/machine_catalog.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/test_registry.h"

#include <QTest>

// A frozen copy of the texts for work off the UI thread.
class AppTextSnapshotTest : public QObject {
    Q_OBJECT
private slots:
    void init() { AppText::clear(); }

    void keepsTheTextsItWasTaken()
    {
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("POST", QStringLiteral("/api/language_api.php"),
                  FakeServer::Response::json(
                      R"({"status":"ok","translations":{"a_server_word":"Already paused","machine_M9":"Big lathe"}})"));
        QVERIFY(awaitTask(
            AppText::load(QStringLiteral("vi"), {QStringLiteral("a_server_word"), QStringLiteral("machine_M9")})));
        const AppTextSnapshot snapshot =
            AppTextSnapshot::take({QStringLiteral("a_server_word"), QStringLiteral("machine_M9")});
        // The clear has to come after take(): from here the live lookup knows neither text, so a
        // match below can only come from the snapshot's own copy.
        AppText::clear();
        QCOMPARE(appText(QStringLiteral("a_server_word")), QStringLiteral("a_server_word"));
        QCOMPARE(snapshot.get(QStringLiteral("a_server_word")), QStringLiteral("Already paused"));
        QCOMPARE(snapshot.language(), QStringLiteral("vi"));
        QCOMPARE(machineDisplayName(snapshot, QStringLiteral("M9")), QStringLiteral("Big lathe"));
        // Without a snapshot the name is looked up in the emptied cache, so the bare machine code
        // is shown.
        QCOMPARE(machineDisplayName(QStringLiteral("M9")), QStringLiteral("M9"));
    }

    void otherKeysFollowTheBuiltInTable()
    {
        const AppTextSnapshot snapshot = AppTextSnapshot::take({});
        QCOMPARE(snapshot.get(QStringLiteral("stats_block_total")), appText(QStringLiteral("stats_block_total")));
        QCOMPARE(snapshot.get(QStringLiteral("no_such_key")), QStringLiteral("no_such_key"));
    }
};

TOVRA_TEST(AppTextSnapshotTest)
#include "app_text_snapshot_test.moc"
