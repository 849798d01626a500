/*
 * Pins how a process step is sorted into machine, off-line, material and remaining work, and when
 * it counts as closed. A token is taken from the step's code or name; tokens and words found in
 * its texts then decide the kinds, and the kinds decide the work scopes. One table checks the
 * token, the kinds and both scopes on the same step, so that they cannot drift apart, and loops go
 * through the known words and tokens.
 */
#include "core/field_work/offline_process_rules.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

// Takes the QByteArray that the table columns hold, so a row can show the step as raw JSON, nulls
// and missing keys included.
Json entry(const QByteArray& text)
{
    return Json::parse(text.toStdString());
}

} // namespace

class OfflineProcessRulesTest : public QObject {
    Q_OBJECT
private slots:
    // The area 1 column follows from the others: it is true for material, and for steps that are
    // neither machine nor off-line work. Material is in both scopes.
    void kindsAndScopes_data()
    {
        QTest::addColumn<QByteArray>("process");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("material");
        QTest::addColumn<bool>("machine");
        QTest::addColumn<bool>("area2");
        QTest::addColumn<bool>("area1");
        // clang-format off
        QTest::newRow("lower-case machine code") << QByteArray(R"({"process_code":"a01"})") << "A01" << false << true << false << false;
        // The token is what stands before the bar, without outer blanks: " A50|x " gives "A50".
        QTest::newRow("code with a bar and blanks") << QByteArray(R"({"process_code":" A50|x "})") << "A50" << false << false << true << false;
        // The code is not blank, so the name is not consulted, and the part before the bar is
        // empty. The A40 in the name does not make the step off-line either.
        QTest::newRow("code beginning with a bar") << QByteArray(R"({"process_code":"|A40","process_name":"A40"})") << "" << false << false << false << true;
        // Tokens are compared whole. A prefix match would take A401 for A40 and move the step to
        // area 2.
        QTest::newRow("A401 matches no token") << QByteArray(R"({"process_code":"A401","process_name":"研磨"})") << "A401" << false << false << false << true;
        // A code of blanks counts as missing; the name then goes through the same cutting and
        // upper-casing, "a13|車" to "A13".
        QTest::newRow("blank code takes the name") << QByteArray(R"({"process_code":"  ","process_name":"a13|車"})") << "A13" << false << true << false << false;
        QTest::newRow("material name with blanks") << QByteArray(R"({"process_code":"B05","process_name":" 素材 "})") << "B05" << true << false << true << true;
        QTest::newRow("material code") << QByteArray(R"({"process_code":"材料"})") << QStringLiteral(u"材料") << true << false << true << true;
        QTest::newRow("deburring label, unknown code") << QByteArray(R"({"process_code":"Z9","process_name":"修整","process_label":"去毛邊"})") << "Z9" << false << false << true << false;
        QTest::newRow("empty entry") << QByteArray("{}") << "" << false << false << false << true;
        // JSON nulls read as empty texts, so the result is that of the empty entry and not a token
        // made of the word null.
        QTest::newRow("nulls") << QByteArray(R"({"process_code":null,"process_name":null,"process_label":null})") << "" << false << false << false << true;
        // Machine and off-line do not exclude each other: the token A40 makes the step off-line,
        // 車床 in the name makes it a machine step too, and area 2 keeps it.
        QTest::newRow("off-line token, lathe in the name") << QByteArray(R"({"process_code":"A40","process_name":"車床後放電"})") << "A40" << false << true << true << false;
        QTest::newRow("mill word in the label") << QByteArray(R"({"process_code":"B01","process_label":"CNC 銑床"})") << "B01" << false << true << false << false;
        QTest::newRow("numeric code") << QByteArray(R"({"process_code":7})") << "7" << false << false << false << true;
        // clang-format on
    }
    void kindsAndScopes()
    {
        QFETCH(QByteArray, process);
        QFETCH(QString, token);
        QFETCH(bool, material);
        QFETCH(bool, machine);
        QFETCH(bool, area2);
        QFETCH(bool, area1);
        const Json step = entry(process);
        // The token is checked first because the kinds build on it: QCOMPARE leaves the slot at
        // the first mismatch, so a wrong token is reported before its consequences.
        QCOMPARE(offline_rules_detail::_processToken(step), token);
        QCOMPARE(isMaterialWorkProcess(step), material);
        QCOMPARE(isArea2MachineProcess(step), machine);
        QCOMPARE(isArea2OfflineProcess(step), area2);
        QCOMPARE(isArea1WorkProcess(step), area1);
        // The scope lookup must agree with the separate predicates, so it is held to the same
        // expected columns.
        QCOMPARE(belongsToScope(step, ProcessWorkScope::area2Offline), area2);
        QCOMPARE(belongsToScope(step, ProcessWorkScope::area1Other), area1);
    }

    // Each off-line word makes an off-line step wherever it stands.
    void everyOfflineWordCounts()
    {
        for (const char16_t* word : {u"放電", u"攻牙", u"內徑打點", u"倒角", u"鑽孔", u"尋牙", u"去毛邊"}) {
            // The word is wrapped in other characters, so only a search inside the name can find
            // it. The code Q1 is not one of the tokens below.
            const Json step{
                {"process_code", "Q1"},
                {"process_name", toStd(QStringLiteral(u"前") + QString::fromUtf16(word) + QStringLiteral(u"後"))}};
            // A loop has no row names, so the message carries the word that failed.
            QVERIFY2(isArea2OfflineProcess(step) && !isArea1WorkProcess(step), qPrintable(QString::fromUtf16(word)));
        }
        for (const char* token : {"A40", "A50", "A51", "A52", "A53", "A54", "A73"}) {
            QVERIFY2(isArea2OfflineProcess(Json{{"process_code", token}}), token);
        }
        // A101, A102, A201 and A202 are listed beside A10 and A20 because whole tokens are
        // compared; a shorter one does not cover them.
        for (const char* token : {"A01", "A10", "A101", "A102", "A13", "A20", "A201", "A202", "A22"}) {
            QVERIFY2(isArea2MachineProcess(Json{{"process_code", token}}), token);
        }
    }

    // A step is closed when its state reads 已完成 or 暫時結案. The state comes from status_code, and
    // from status only when status_code is missing or null.
    void closedSteps_data()
    {
        QTest::addColumn<QByteArray>("process");
        QTest::addColumn<bool>("closed");
        // An empty status_code is still present, so the 已完成 in status is not seen and the step
        // stays open.
        QTest::newRow("empty status_code hides status")
            << QByteArray(R"({"status_code":"","status":"已完成"})") << false;
        QTest::newRow("missing status_code, temp closed") << QByteArray(R"({"status":"暫時結案"})") << true;
        QTest::newRow("null status_code reads status")
            << QByteArray(R"({"status_code":null,"status":"已完成"})") << true;
        // Both keys are filled and disagree; status_code decides, so the step is closed although
        // status says it is running.
        QTest::newRow("completed code") << QByteArray(R"({"status_code":"已完成","status":"進行中"})") << true;
        QTest::newRow("running") << QByteArray(R"({"status_code":"進行中"})") << false;
        QTest::newRow("nothing") << QByteArray("{}") << false;
    }
    void closedSteps()
    {
        QFETCH(QByteArray, process);
        QFETCH(bool, closed);
        QCOMPARE(offlineProcessIsClosed(entry(process)), closed);
    }
};

TOVRA_TEST(OfflineProcessRulesTest)
#include "offline_process_rules_test.moc"
