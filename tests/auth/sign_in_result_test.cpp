/*
 * Checks three steps around signing in: reading the user object into a SignInResult, choosing the
 * session cookie to hold, and turning a role code into a label. The tests are table-driven: Qt
 * Test runs each slot once per row of the `_data` slot with the same name, and QFETCH picks the
 * columns by name. The rows mostly pin down odd input, such as missing fields, numbers in place of
 * text and stray blanks.
 */
#include "admin/employee_role_label.h"
#include "auth/sign_in_result.h"
#include "l10n/app_text.h"
#include "support/test_registry.h"

#include <QTest>

class SignInResultTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each row too, so the Chinese labels expected below do not depend on texts loaded
    // earlier.
    void init() { AppText::clear(); }

    void userFields_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("language");
        QTest::newRow("empty") << QByteArray("{}") << "" << "" << "" << "zh-TW";
        QTest::newRow("employee_code fills a missing code")
            << QByteArray(R"({"name":"A","employee_code":"E7","role":"office"})") << "A" << "E7" << "office" << "zh-TW";
        QTest::newRow("code wins") << QByteArray(R"({"code":"E1","employee_code":"E7"})") << "" << "E1" << "" << "zh-TW";
        QTest::newRow("numbers as text") << QByteArray(R"({"name":12,"code":7})") << "12" << "7" << "" << "zh-TW";
        QTest::newRow("blank language") << QByteArray(R"({"language":"  "})") << "" << "" << "" << "zh-TW";
        // Blanks only decide whether a language is given at all: two blanks fall back to zh-TW,
        // but " vi" keeps its leading blank.
        QTest::newRow("language untrimmed") << QByteArray(R"({"language":" vi"})") << "" << "" << "" << " vi";
        QTest::newRow("unknown language handed on") << QByteArray(R"({"language":"en"})") << "" << "" << "" << "en";
    }

    void userFields()
    {
        QFETCH(QByteArray, user);
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, role);
        QFETCH(QString, language);
        // The parse result is dereferenced unchecked, so each row has to hold a JSON object.
        const SignInResult result = SignInResult::fromUser(*parseJsonObject(user), std::nullopt);
        QCOMPARE(result.name, name);
        QCOMPARE(result.employeeCode, code);
        QCOMPARE(result.role, role);
        QCOMPARE(result.language, language);
    }

    // A bare string naming a permission must not grant it; only a list counts.
    void permissionsOtherThanAListAreNone()
    {
        QVERIFY(SignInResult::fromUser(*parseJsonObject(R"({"permissions":"module_setup"})"), std::nullopt)
                    .permissions.isEmpty());
    }

    void cookieAfterSignIn_data()
    {
        QTest::addColumn<QString>("text");  // null: none
        QTest::addColumn<QString>("expected");
        QTest::newRow("none keeps") << QString() << "held";
        // The literal becomes an empty QString that is not null, so this row passes a cookie text
        // that is present but empty.
        QTest::newRow("empty keeps") << "" << "held";
        QTest::newRow("attributes cut") << "SID=abc; Path=/" << "SID=abc";
        // The cut at the first semicolon leaves the blanks around the pair in place.
        QTest::newRow("not trimmed") << " SID=abc ; Path=/" << " SID=abc ";
        // Without an equals sign the text is not cut at the semicolon, only trimmed at both ends.
        QTest::newRow("no equals trimmed") << "  token;x  " << "token;x";
    }

    void cookieAfterSignIn()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Tests for null, not for empty; otherwise the "empty keeps" row would repeat the "none
        // keeps" row.
        const std::optional<QString> cookieText = text.isNull() ? std::nullopt : std::optional<QString>(text);
        QCOMPARE(sessionCookieAfterSignIn(QStringLiteral("held"), cookieText), expected);
    }

    void roleLabels_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("label");
        QTest::newRow("admin") << "admin" << "管理者";
        QTest::newRow("office") << "office" << "辦公室";
        QTest::newRow("technician") << "technician" << "技術員";
        QTest::newRow("worker") << "worker" << "作業員";
        QTest::newRow("padded stays a code") << " admin" << " admin";
        QTest::newRow("case matters") << "Admin" << "Admin";
        QTest::newRow("other") << "guest" << "guest";
    }

    void roleLabels()
    {
        QFETCH(QString, role);
        QFETCH(QString, label);
        QCOMPARE(employeeRoleLabel(role), label);
    }
};

TOVRA_TEST(SignInResultTest)
#include "sign_in_result_test.moc"
