/*
 * Checks how a sign-in reply becomes a Session and what that session then allows. The rows feed
 * user objects and cookie texts to Session::fromSignIn and sessionCookieFromSignIn, then set role
 * and permissions directly to ask can, canAny and isAdmin. The last table covers the label shown
 * for a role. The tests need no server: inputs are literals, and the one state they share is the
 * static AppText, which is cleared before they run.
 */
#include "core/admin/employee_role_label.h"
#include "core/auth/session.h"
#include "core/l10n/app_text.h"
#include "support/test_registry.h"

#include <QTest>

class SessionTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs init before each test function and again before each data row. AppText is reached
    // through static calls, so text left by another test would otherwise still be there when the
    // role labels are compared.
    void init() { AppText::clear(); }

    // QTest runs this table first and then userFields once per row. QFETCH finds a column by its
    // name and type, so renaming a column here means changing the fetch below as well.
    void userFields_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("language");
        // With no fields at all the texts stay empty, but language falls back to zh-TW, so a
        // session from a sign-in reply still has a language.
        QTest::newRow("empty") << QByteArray("{}") << ""
                               << ""
                               << ""
                               << "zh-TW";
        QTest::newRow("employee_code fills a missing code")
            << QByteArray(R"({"name":"A","employee_code":"E7","role":"office"})") << "A"
            << "E7"
            << "office"
            << "zh-TW";
        // employee_code is only a fallback: with both present, E1 from code is kept and E7 is
        // passed over.
        QTest::newRow("code wins") << QByteArray(R"({"code":"E1","employee_code":"E7"})") << ""
                                   << "E1"
                                   << ""
                                   << "zh-TW";
        QTest::newRow("numbers as text") << QByteArray(R"({"name":12,"code":7})") << "12"
                                         << "7"
                                         << ""
                                         << "zh-TW";
        QTest::newRow("blank language") << QByteArray(R"({"language":"  "})") << ""
                                        << ""
                                        << ""
                                        << "zh-TW";
        // Blankness only decides whether the fallback applies. Two spaces become zh-TW, while "
        // vi" is not blank and keeps its leading space.
        QTest::newRow("language untrimmed") << QByteArray(R"({"language":" vi"})") << ""
                                            << ""
                                            << ""
                                            << " vi";
        QTest::newRow("unknown language handed on") << QByteArray(R"({"language":"en"})") << ""
                                                    << ""
                                                    << ""
                                                    << "en";
    }

    void userFields()
    {
        QFETCH(QByteArray, user);
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, role);
        QFETCH(QString, language);
        // The parse result is dereferenced without a check, so a new row must hold a valid JSON
        // object. The nullopt says that no cookie text came with the reply.
        const Session result = Session::fromSignIn(*parseJsonObject(user), std::nullopt);
        QCOMPARE(result.name, name);
        QCOMPARE(result.employeeCode, code);
        QCOMPARE(result.role, role);
        QCOMPARE(result.language, language);
    }

    void permissionsOtherThanAListAreNone()
    {
        // A plain string in place of the list grants nothing; it is not taken as a list of one
        // key.
        QVERIFY(Session::fromSignIn(*parseJsonObject(R"({"permissions":"module_setup"})"), std::nullopt)
                    .permissions.isEmpty());
    }

    void cookieAfterSignIn_data()
    {
        QTest::addColumn<QString>("text"); // null: none
        QTest::addColumn<QString>("expected");
        // QString() is null and "" is empty but not null. The test turns the first into nullopt
        // and passes the second on as text, and both must leave the held cookie in place.
        QTest::newRow("none keeps") << QString() << "held";
        QTest::newRow("empty keeps") << ""
                                     << "held";
        QTest::newRow("attributes cut") << "SID=abc; Path=/"
                                        << "SID=abc";
        // The text is cut at the first semicolon and nothing else is removed, so the spaces around
        // SID=abc survive.
        QTest::newRow("not trimmed") << " SID=abc ; Path=/"
                                     << " SID=abc ";
        // Without an equals sign the text is not read as name=value: the semicolon no longer cuts
        // it, and the whole text is kept with its ends trimmed.
        QTest::newRow("no equals trimmed") << "  token;x  "
                                           << "token;x";
    }

    void cookieAfterSignIn()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const std::optional<QString> cookieText = text.isNull() ? std::nullopt : std::optional<QString>(text);
        // None keeps whatever cookie is held.
        QCOMPARE(sessionCookieFromSignIn(cookieText).value_or(QStringLiteral("held")), expected);
        // fromSignIn has no earlier cookie to fall back on, so where the function above answers
        // nullopt the new session's cookie must be empty.
        QCOMPARE(Session::fromSignIn(Json::object(), cookieText).cookie, expected == "held" ? QString() : expected);
    }

    void rights_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("admin");
        QTest::newRow("admin passes everything") << "admin" << QStringList() << "edit_batch" << true << true;
        QTest::newRow("admin passes an empty key") << "admin" << QStringList() << "" << true << true;
        // Role and key are compared exactly. Neither case nor padding is forgiven, so "Admin" and
        // " admin" are ordinary roles without rights of their own.
        QTest::newRow("role case differs") << "Admin" << QStringList() << "edit_batch" << false << false;
        QTest::newRow("padded role") << " admin" << QStringList() << "edit_batch" << false << false;
        QTest::newRow("exact key") << "office" << QStringList{"module_setup", "edit_batch"} << "edit_batch" << true
                                   << false;
        QTest::newRow("key case differs") << "office" << QStringList{"Edit_Batch"} << "edit_batch" << false << false;
        QTest::newRow("padded key") << "office" << QStringList{"edit_batch "} << "edit_batch" << false << false;
        QTest::newRow("other key") << "worker" << QStringList{"module_setup"} << "edit_batch" << false << false;
        // Held permissions count whatever the role is, even an empty one.
        QTest::newRow("empty role, key held") << "" << QStringList{"edit_batch"} << "edit_batch" << true << false;
        QTest::newRow("empty role, nothing held") << "" << QStringList() << "edit_batch" << false << false;
    }

    void rights()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(QString, key);
        QFETCH(bool, allowed);
        QFETCH(bool, admin);
        Session session;
        session.role = role;
        session.permissions = permissions;
        QCOMPARE(session.can(key), allowed);
        QCOMPARE(session.isAdmin(), admin);
        // The unrelated key is held in none of the rows, so for a role other than admin the answer
        // must come from the second entry: one matching key is enough.
        QCOMPARE(session.canAny({QStringLiteral("unrelated"), key}), allowed);
        // An empty list has no key that could match, so only the admin role passes it.
        QCOMPARE(session.canAny({}), admin);
    }

    void roleLabels_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("label");
        QTest::newRow("admin") << "admin"
                               << "管理者";
        QTest::newRow("office") << "office"
                                << "辦公室";
        QTest::newRow("technician") << "technician"
                                    << "技術員";
        QTest::newRow("worker") << "worker"
                                << "作業員";
        // A role that matches none of the four known codes comes back unchanged, padding and case
        // included, so an unknown role is still shown as something.
        QTest::newRow("padded stays a code") << " admin"
                                             << " admin";
        QTest::newRow("case matters") << "Admin"
                                      << "Admin";
        QTest::newRow("other") << "guest"
                               << "guest";
    }

    void roleLabels()
    {
        QFETCH(QString, role);
        QFETCH(QString, label);
        QCOMPARE(employeeRoleLabel(role), label);
    }
};

TOVRA_TEST(SessionTest)
#include "session_test.moc"
