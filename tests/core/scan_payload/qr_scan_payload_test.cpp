/*
 * Feeds scanned texts to the format check, the completeness check and the machine parser, for the
 * three kinds of scan: job control number, login badge and machine code. Qt Test runs each test
 * function once per row of the _data function with the same name. The format check answers with an
 * error key, or with nothing when the text is acceptable, while the parser answers with the code
 * or nothing. Several rows sit one character on either side of a limit, so the lengths of the
 * shared badge fixture matter.
 */
#include "core/scan_payload/machine_qr_parser.h"
#include "core/scan_payload/qr_scan_content_kind.h"
#include "support/test_registry.h"

#include <QTest>

#include <optional>

// Qt Test keeps row values by meta type, so both types must be declared before addColumn and
// QFETCH use them.
Q_DECLARE_METATYPE(QrScanContentKind)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Must stay exactly 43 characters from the permitted alphabet, and must stand above kBadge, which
// is built from it during start-up in order of definition.
const QString kToken43 = QStringLiteral("Ab3_-Zz9xY8wV7uT6sR5qP4oN3mL2kJ1iH0gF9eD8cB");
const QString kBadge = kEmployeeLoginQrPrefix + kToken43;

// Gives the empty result its full optional type; a bare std::nullopt would not have the type of
// the column it is streamed into.
std::optional<QString> none()
{
    return std::nullopt;
}

std::optional<QString> key(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

class QrScanPayloadTest : public QObject {
    Q_OBJECT

private slots:
    // The prefix TOVRAQR1: has 9 characters and the token 43, together 52. If the fixture drifted,
    // the rows that cut or add one character would test the wrong lengths.
    void fixtureBadgeHasTheIssuedLength() { QCOMPARE(kBadge.size(), 52); }

    void formatErrorKey_data()
    {
        QTest::addColumn<QrScanContentKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("expected");
        using K = QrScanContentKind;
        const auto row = [](const char* name, K kind, const QString& text, std::optional<QString> expected) {
            QTest::newRow(name) << kind << text << expected;
        };
        // Emptiness gives the general key even for the machine kind, whose other failures below
        // give invalid_machine_qr.
        row("empty text, any kind", K::machine, QString(), key("scan_format_mismatch"));
        row("control no: only blanks", K::jobControlNo, QStringLiteral("   \t "), key("scan_format_mismatch"));
        row("control no: plain", K::jobControlNo, QStringLiteral("J240501-07"), none());
        // For a control number the badge prefix alone is enough to refuse the text, whatever
        // follows it.
        row("control no: badge prefix and anything", K::jobControlNo, QStringLiteral("TOVRAQR1:x"),
            key("scan_format_mismatch"));
        row("control no: whole badge", K::jobControlNo, kBadge, key("scan_format_mismatch"));
        row("control no: valid machine payload", K::jobControlNo, QStringLiteral("TOVRAMACHINE1:LATHE_01"),
            key("scan_format_mismatch"));
        // Unlike the badge prefix, the machine prefix does not refuse a control number by itself.
        // The text must be a valid machine payload, and the # prevents that.
        row("control no: machine prefix with a bad character", K::jobControlNo,
            QStringLiteral("TOVRAMACHINE1:LATHE#01"), none());
        row("control no: machine prefix alone", K::jobControlNo, QStringLiteral("TOVRAMACHINE1:"), none());
        row("login: whole badge", K::employeeLogin, kBadge, none());
        row("login: blanks around the badge", K::employeeLogin, QStringLiteral("  ") + kBadge + QStringLiteral(" \n"),
            none());
        row("login: 42 after the prefix", K::employeeLogin, kBadge.chopped(1), key("invalid_qr_login"));
        row("login: 44 after the prefix", K::employeeLogin, kBadge + QStringLiteral("a"), key("invalid_qr_login"));
        // The last character is swapped, not added, so the token keeps its 43 characters and the
        // refusal can come only from the character itself.
        row("login: bad character in the token", K::employeeLogin,
            kEmployeeLoginQrPrefix + kToken43.chopped(1) + QStringLiteral("+"), key("invalid_qr_login"));
        // Again 43 characters after the prefix: outer blanks are trimmed, but one between prefix
        // and token is not forgiven, unlike in machine payloads.
        row("login: blank inside the token", K::employeeLogin,
            kEmployeeLoginQrPrefix + QStringLiteral(" ") + kToken43.mid(1), key("invalid_qr_login"));
        row("login: lower-case prefix", K::employeeLogin, QStringLiteral("tovraqr1:") + kToken43,
            key("invalid_qr_login"));
        row("login: a control number", K::employeeLogin, QStringLiteral("J240501-07"), key("invalid_qr_login"));
        row("machine: valid", K::machine, QStringLiteral("TOVRAMACHINE1:MILL-3"), none());
        row("machine: prefix alone", K::machine, QStringLiteral("TOVRAMACHINE1:"), key("invalid_machine_qr"));
        row("machine: a control number", K::machine, QStringLiteral("J240501-07"), key("invalid_machine_qr"));
        row("machine: a badge", K::machine, kBadge, key("invalid_machine_qr"));
    }

    void formatErrorKey()
    {
        QFETCH(QrScanContentKind, kind);
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(qrScanFormatErrorKey(kind, text), expected);
    }

    void looksComplete_data()
    {
        QTest::addColumn<QrScanContentKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        using K = QrScanContentKind;
        QTest::newRow("control no: 1 character") << K::jobControlNo << QStringLiteral("J") << false;
        QTest::newRow("control no: 2 characters") << K::jobControlNo << QStringLiteral("J2") << false;
        QTest::newRow("control no: 3 characters") << K::jobControlNo << QStringLiteral("J24") << true;
        // Four characters as typed but two after trimming, so the minimum of three applies to the
        // trimmed text.
        QTest::newRow("control no: 2 characters and blanks") << K::jobControlNo << QStringLiteral(" J2 ") << false;
        QTest::newRow("control no: badge prefix") << K::jobControlNo << QStringLiteral("TOVRAQR1:abc") << false;
        // A cut-off prefix is still taken for a control number of sufficient length. A badge that
        // arrives piece by piece can therefore look complete before its whole prefix is there.
        QTest::newRow("control no: partial badge prefix") << K::jobControlNo << QStringLiteral("TOVRAQ") << true;
        QTest::newRow("control no: machine payload") << K::jobControlNo << QStringLiteral("TOVRAMACHINE1:L") << false;
        QTest::newRow("machine: prefix only") << K::machine << QStringLiteral("TOVRAMACHINE1:") << false;
        // Completeness for a machine asks for at least one code character, so a code still being
        // received can already pass.
        QTest::newRow("machine: one code character") << K::machine << QStringLiteral("TOVRAMACHINE1:L") << true;
        QTest::newRow("machine: part of the prefix") << K::machine << QStringLiteral("TOVRAMACH") << false;
        QTest::newRow("login: 51 characters") << K::employeeLogin << kBadge.chopped(1) << false;
        QTest::newRow("login: 52 characters") << K::employeeLogin << kBadge << true;
        QTest::newRow("empty") << K::jobControlNo << QString() << false;
    }

    void looksComplete()
    {
        QFETCH(QrScanContentKind, kind);
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(qrScanPayloadLooksComplete(kind, text), expected);
    }

    void machineParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("prefix alone") << QStringLiteral("TOVRAMACHINE1:") << none();
        QTest::newRow("prefix and blanks") << QStringLiteral("TOVRAMACHINE1:   ") << none();
        // Blanks right after the prefix are dropped, whereas a blank within the code makes the
        // whole payload invalid.
        QTest::newRow("prefix, two blanks, code") << QStringLiteral("TOVRAMACHINE1:  LATHE_01") << key("LATHE_01");
        QTest::newRow("blanks around everything") << QStringLiteral(" TOVRAMACHINE1:MILL-2 \r\n") << key("MILL-2");
        QTest::newRow("case of the code kept") << QStringLiteral("TOVRAMACHINE1:lathe_01") << key("lathe_01");
        QTest::newRow("lower-case prefix") << QStringLiteral("tovramachine1:LATHE_01") << none();
        QTest::newRow("blank inside the code") << QStringLiteral("TOVRAMACHINE1:LATHE 01") << none();
        // These are letters in Unicode terms, so a general letter test in the parser would wrongly
        // accept them.
        QTest::newRow("non-ASCII letter in the code") << QStringLiteral("TOVRAMACHINE1:車床01") << none();
        QTest::newRow("no prefix") << QStringLiteral("LATHE_01") << none();
    }

    void machineParse()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(MachineQrParser::parse(text), expected);
        // The yes/no test must agree with the parser on each row, or callers could accept a
        // payload that yields no code.
        QCOMPARE(isMachineQrPayload(text), expected.has_value());
    }

    void machinePayloadForTrimsTheCodeAndRoundTrips()
    {
        QCOMPARE(MachineQrParser::payloadFor(QStringLiteral("  LATHE_07 ")), QStringLiteral("TOVRAMACHINE1:LATHE_07"));
        QCOMPARE(MachineQrParser::parse(MachineQrParser::payloadFor(QStringLiteral("MILL-12"))), key("MILL-12"));
    }

    void employeePrefixTestTrims()
    {
        // The prefix test asks for the colon as well but for no token, so it accepts texts that
        // are not complete badges.
        QVERIFY(looksLikeEmployeeLoginQrPrefix(QStringLiteral("  TOVRAQR1:")));
        QVERIFY(!looksLikeEmployeeLoginQrPrefix(QStringLiteral("TOVRAQR1")));
        QVERIFY(isEmployeeLoginQrPayload(QStringLiteral(" ") + kBadge));
    }
};

TOVRA_TEST(QrScanPayloadTest)
#include "qr_scan_payload_test.moc"
