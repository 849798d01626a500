/*
 * Pins the decisions taken after a start request fails: whether to look the job up again, which
 * key to show, and whether the look-up proves that the run is active. Errors are built directly
 * from a key and a kind, and payloads from small JSON objects, so the rules are tested without a
 * server. Stage starts and sample starts have separate functions that agree on many inputs but not
 * on all, which is why several tables carry both or feed both.
 */
#include "core/setup/setup_api_error_kind_metatype.h"
#include "core/setup/setup_start_recovery.h"
#include "support/test_registry.h"

#include <QTest>

// Whether a failed start is looked up again, and whether the look-up shows the started run.
class SetupStartRecoveryTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives one error and two expected answers, one for a stage start and one for a
    // sample start. A key that names a definite refusal wins over the kind of error; for an
    // unknown key the kind decides.
    void shouldRecover_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<SetupApiErrorKind>("kind");
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("sample");
        const auto http = SetupApiErrorKind::httpStatus;
        QTest::newRow("machine occupied") << "machine_occupied" << http << false << false;
        // A time-out alone would leave the outcome open, but the key already says the start was
        // refused, so there is nothing to look up.
        QTest::newRow("occupied, even on a time-out")
            << "machine_occupied" << SetupApiErrorKind::timeout << false << false;
        // This key asks for a look-up even with a plain HTTP status error, where job_not_found
        // with the same kind does not.
        QTest::newRow("keyless failure") << "setup_save_failed" << http << true << true;
        QTest::newRow("server key") << "job_not_found" << http << false << false;
        QTest::newRow("refresh failed") << "setup_refresh_failed" << SetupApiErrorKind::refreshFailed << true << true;
        // Only the sample side treats this key as open; for a stage start it counts as a definite
        // answer.
        QTest::newRow("sample start failed") << "sample_start_failed" << http << false << true;
        // The reverse case: the key settles the matter for a sample, while a stage start does not
        // know it and follows the time-out.
        QTest::newRow("sample already done on a time-out")
            << "setup_sample_already_done" << SetupApiErrorKind::timeout << true << false;
        QTest::newRow("sample refresh") << "sample_started_refresh_failed" << http << false << true;
        // "x" stands for a key neither function knows, so the true answers here come from the
        // error kind.
        QTest::newRow("unknown key, empty reply") << "x" << SetupApiErrorKind::emptyResponse << true << true;
        QTest::newRow("unknown key, bad JSON") << "x" << SetupApiErrorKind::jsonFormat << true << true;
        QTest::newRow("login required") << "login_required" << SetupApiErrorKind::timeout << false << false;
    }
    void shouldRecover()
    {
        QFETCH(QString, key);
        QFETCH(SetupApiErrorKind, kind);
        QFETCH(bool, start);
        QFETCH(bool, sample);
        const SetupApiException error(key, kind);
        QCOMPARE(setupStartShouldRecover(error), start);
        QCOMPARE(setupSampleShouldRecover(error), sample);
    }

    // The shown key separates three endings: the sample started but could not be read back, the
    // start failed, or the server refused it for a reason worth showing as it is.
    void sampleStartFailureKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<SetupApiErrorKind>("kind");
        QTest::addColumn<QString>("shown");
        const auto http = SetupApiErrorKind::httpStatus;
        QTest::newRow("started, not read back")
            << "sample_started_refresh_failed" << http << "sample_started_refresh_failed";
        // The key is enough here, since the kind is an ordinary HTTP status error.
        QTest::newRow("refresh failed") << "setup_refresh_failed" << http << "sample_started_refresh_failed";
        // Here the kind is enough: an unknown key is replaced once the error says the refresh
        // failed.
        QTest::newRow("any key of an unreadable start")
            << "x" << SetupApiErrorKind::refreshFailed << "sample_started_refresh_failed";
        QTest::newRow("the client's own failure")
            << "setup_save_failed" << SetupApiErrorKind::timeout << "sample_start_failed";
        QTest::newRow("a refusal") << "machine_occupied" << http << "machine_occupied";
        // The same kind as for "x" above, but a known refusal keeps its own key, so the refusal
        // has to be tested before the kind.
        QTest::newRow("a refusal in an unusable reply")
            << "machine_occupied" << SetupApiErrorKind::refreshFailed << "machine_occupied";
        QTest::newRow("the server's own start failure") << "sample_start_failed" << http << "sample_start_failed";
    }
    void sampleStartFailureKey()
    {
        QFETCH(QString, key);
        QFETCH(SetupApiErrorKind, kind);
        QFETCH(QString, shown);
        QCOMPARE(setupSampleStartFailureKey(SetupApiException(key, kind)), shown);
    }

    void lookupShowsActive_data()
    {
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("controlNo");
        QTest::addColumn<QString>("machineCode");
        QTest::addColumn<bool>("shows");
        // The run column is JSON text, so the word null becomes a JSON null and not an empty
        // object.
        QTest::newRow("no run") << "null"
                                << ""
                                << "" << false;
        // Empty search values do not filter, so a run in progress is enough.
        QTest::newRow("nothing asked, in progress") << R"({"status":"in_progress"})"
                                                    << ""
                                                    << "" << true;
        QTest::newRow("completed") << R"({"status":"completed","machine_no":"M1"})"
                                   << ""
                                   << "" << false;
        // Blanks around both values are ignored, and so is the case of the machine code: "
        // lathe_02 " finds LATHE_02.
        QTest::newRow("machine code in other case and blanks") << R"({"status":"in_progress","machine_no":"LATHE_02"})"
                                                               << " C1 "
                                                               << " lathe_02 " << true;
        // Once a machine is asked for, a run that names none does not match.
        QTest::newRow("run without machine") << R"({"status":"in_progress","machine_no":""})"
                                             << ""
                                             << "M1" << false;
        // The control number is compared with the payload's job, which is C1 in each row, and not
        // with the run.
        QTest::newRow("another job") << R"({"status":"in_progress"})"
                                     << "C2"
                                     << "" << false;
        QTest::newRow("another machine") << R"({"status":"in_progress","machine_no":"M2"})"
                                         << "C1"
                                         << "M1" << false;
    }
    void lookupShowsActive()
    {
        QFETCH(QString, run);
        QFETCH(QString, controlNo);
        QFETCH(QString, machineCode);
        QFETCH(bool, shows);
        // One run is placed under active_run in the first payload and under sample_run in the
        // second, so both look-ups face the same rules.
        const Json runJson = Json::parse(run.toStdString());
        const SetupPayload stage =
            SetupPayload::fromJson(Json{{"job", {{"control_no", "C1"}}}, {"active_run", runJson}});
        const SetupPayload sample =
            SetupPayload::fromJson(Json{{"job", {{"control_no", "C1"}}}, {"sample_run", runJson}});
        QCOMPARE(setupStartLookupShowsActive(stage, controlNo, machineCode), shows);
        QCOMPARE(setupSampleLookupShowsActive(sample, controlNo, machineCode), shows);
        // The stage look-up must not take a sample run for its own, whatever the row expects of
        // the sample look-up.
        QVERIFY(!setupStartLookupShowsActive(sample, controlNo, machineCode));
    }

    // With no machine given, the run's M9 is not compared at all and the job alone has to match.
    void sampleWithoutMachine()
    {
        const SetupPayload sample = SetupPayload::fromJson(
            Json::parse(R"({"job":{"control_no":"C1"},"sample_run":{"status":"in_progress","machine_no":"M9"}})"));
        QVERIFY(setupSampleLookupShowsActive(sample, QStringLiteral("C1"), std::nullopt));
    }
};

TOVRA_TEST(SetupStartRecoveryTest)
#include "setup_start_recovery_test.moc"
