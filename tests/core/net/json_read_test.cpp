/*
 * Fixes how JSON from a reply is parsed and how loosely its values are read as integers, flags,
 * text and lists. Parsing comes first and decides which bytes are JSON at all, keeping numbers out
 * of range as text; the readers then turn a parsed value into a C++ one or fall back when it does
 * not fit. Most tests are tables: a _data slot lists raw JSON with the expected result, and the
 * slot of the same name parses and compares each row. The tests share no state and can run in any
 * order.
 */
#include "core/net/json_object_refs.h"
#include "core/net/json_read.h"
#include "support/test_registry.h"

#include <QTest>

#include <stdexcept>

// Parsing yields an empty optional for input it refuses. Tests whose input is known to be valid
// dereference the result directly, so a new row in flags or textForms must be well-formed JSON.
class JsonReadTest : public QObject {
    Q_OBJECT
private slots:
    // An expected -1 means that no integer was read, since the test passes -1 as the fallback. The
    // negative row therefore uses -3, which cannot be mistaken for it.
    void integers_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qlonglong>("expected");
        QTest::newRow("integer") << R"({"v":100})" << 100LL;
        QTest::newRow("negative") << R"({"v":-3})" << -3LL;
        QTest::newRow("numeric string") << R"({"v":"100"})" << 100LL;
        QTest::newRow("string with blanks") << R"({"v":" 42 "})" << 42LL;
        // The written form decides, not the value: 100.0 is a whole number but has a decimal
        // point, so it is no integer, and the same holds for the string "12.0".
        QTest::newRow("decimal is no integer") << R"({"v":100.0})" << -1LL;
        QTest::newRow("decimal string") << R"({"v":"12.0"})" << -1LL;
        QTest::newRow("word") << R"({"v":"abc"})" << -1LL;
        QTest::newRow("empty string") << R"({"v":""})" << -1LL;
        QTest::newRow("true") << R"({"v":true})" << -1LL;
        QTest::newRow("null") << R"({"v":null})" << -1LL;
        QTest::newRow("missing") << R"({})" << -1LL;
        // One leading sign is accepted in a string, a second one makes it no number.
        QTest::newRow("plus sign") << R"({"v":"+5"})" << 5LL;
        QTest::newRow("two signs") << R"({"v":"+-5"})" << -1LL;
        // Beyond the 64 bits an integer saturates: never 0, never the fallback of a missing one.
        QTest::newRow("2^63") << R"({"v":9223372036854775808})" << 9223372036854775807LL;
        // 2^64 - 1 fits an unsigned 64-bit integer but not the signed result. A plain cast would
        // turn it into -1, which here would look just like a missing value.
        QTest::newRow("beyond 64 bits") << R"({"v":18446744073709551615})" << 9223372036854775807LL;
        QTest::newRow("largest") << R"({"v":9223372036854775807})" << 9223372036854775807LL;
        QTest::newRow("string 2^63") << R"({"v":"9223372036854775808"})" << 9223372036854775807LL;
        QTest::newRow("string beyond 64 bits") << R"({"v":"99999999999999999999"})" << 9223372036854775807LL;
        // Written as a subtraction because C++ has no negative literals: 9223372036854775808 on
        // its own does not fit a long long.
        QTest::newRow("string below -2^63") << R"({"v":" -99999999999999999999 "})" << (-9223372036854775807LL - 1);
        QTest::newRow("signed string beyond 64 bits") << R"({"v":"+99999999999999999999"})" << 9223372036854775807LL;
        // A decimal point rules the string out before its size matters, so the fallback is
        // returned instead of the largest integer.
        QTest::newRow("decimal beyond 64 bits") << R"({"v":"99999999999999999999.5"})" << -1LL;
    }
    void integers()
    {
        QFETCH(QString, json);
        QFETCH(qlonglong, expected);
        const auto object = parseJsonObject(json.toUtf8());
        QVERIFY(object);
        QCOMPARE(jsonInt(*object, "v", -1), expected);
    }

    // Columns in the order of FlagRule: TrueOnly, TrueOrOne, TrueOneOrTextOne, ProductionSetup.
    void flags_data()
    {
        // The rules widen from left to right: in these rows, whatever one rule understands, the
        // rules after it understand in the same way.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("set"); // one letter per rule: y set, n stated off, - neither
        QTest::newRow("true") << "true"
                              << "yyyy";
        QTest::newRow("false") << "false"
                               << "nnnn";
        // The number 1 means on for every rule but TrueOnly, which takes it as neither on nor off.
        QTest::newRow("1") << "1"
                           << "-yyy";
        QTest::newRow("0") << "0"
                           << "-nnn";
        QTest::newRow("\"1\"") << "\"1\""
                               << "--yy";
        QTest::newRow("\"0\"") << "\"0\""
                               << "--nn";
        // Only ProductionSetup reads the words true and false when they come as strings.
        QTest::newRow("\"true\"") << "\"true\""
                                  << "---y";
        QTest::newRow("\"false\"") << "\"false\""
                                   << "---n";
        QTest::newRow("1.0") << "1.0"
                             << "----";
        QTest::newRow("2") << "2"
                           << "----";
        QTest::newRow("\"yes\"") << "\"yes\""
                                 << "----";
        // Blanks are not trimmed here, unlike in the integer reader, which accepts " 42 ".
        QTest::newRow("\" 1\"") << "\" 1\""
                                << "----";
        QTest::newRow("null") << "null"
                              << "----";
        // This is 2^64 + 1. Cut down to 64 bits it would become 1 and switch the flag on.
        QTest::newRow("beyond 64 bits") << "18446744073709551617"
                                        << "----";
    }
    void flags()
    {
        QFETCH(QString, value);
        QFETCH(QString, set);
        // parseJson accepts a bare value, while parseJsonObject would refuse these rows for not
        // being objects.
        const Json parsed = *parseJson(value.toUtf8());
        const FlagRule rules[] = {FlagRule::TrueOnly, FlagRule::TrueOrOne, FlagRule::TrueOneOrTextOne,
                                  FlagRule::ProductionSetup};
        // Position i picks both the rule and its letter, so the array above must keep the column
        // order of the table. For '-' both calls must return false.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(jsonFlag(parsed, rules[i]), set[i] == QLatin1Char('y'));
            QCOMPARE(jsonFlagOff(parsed, rules[i]), set[i] == QLatin1Char('n'));
        }
        // The nested braces build an object with one key. Reading through the key must give the
        // same result as reading the value itself; set[3] is the letter for ProductionSetup.
        const Json object = {{"flag", parsed}};
        QCOMPARE(jsonFlag(object, "flag", FlagRule::ProductionSetup), set[3] == QLatin1Char('y'));
        // A missing key is neither on nor stated off.
        QVERIFY(!jsonFlag(object, "missing", FlagRule::TrueOnly)
                && !jsonFlagOff(object, "missing", FlagRule::TrueOnly));
    }

    // Where a value is read in its text form, a number the 64 bits cannot hold keeps its digits,
    // read as an integer it saturates, and a number beyond double range leaves the rest of the
    // reply readable.
    void numbersBeyondRangeKeepTheirText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qlonglong>("integer"); // -1: none
        // 2^64 is the first whole number that even an unsigned 64-bit integer cannot hold.
        QTest::newRow("2^64") << QByteArray(R"({"v":18446744073709551616})") << "18446744073709551616"
                              << 9223372036854775807LL;
        QTest::newRow("below -2^63") << QByteArray(R"({"v":-9223372036854775809})") << "-9223372036854775809"
                                     << (-9223372036854775807LL - 1);
        // A double ends near 1.8e308. The number is kept as written, but with its exponent it is
        // no integer, so the fallback comes back instead of a saturated value.
        QTest::newRow("beyond double") << QByteArray(R"({"v":1e400})") << "1e400" << -1LL;
        QTest::newRow("negative beyond double") << QByteArray(R"({"v":-2.5E+999})") << "-2.5E+999" << -1LL;
        // The list shows what parsing does: the oversized element has become a quoted string,
        // while its neighbours are still numbers.
        QTest::newRow("in a list") << QByteArray(R"({"v":[1,99999999999999999999999,3]})")
                                   << R"([1,"99999999999999999999999",3])" << -1LL;
        QTest::newRow("largest unsigned stays a number")
            << QByteArray(R"({"v":18446744073709551615})") << "18446744073709551615" << 9223372036854775807LL;
        QTest::newRow("smallest signed stays a number")
            << QByteArray(R"({"v":-9223372036854775808})") << "-9223372036854775808" << (-9223372036854775807LL - 1);
        // Too small is not out of range: the value rounds to zero and stays a number, so its text
        // is "0.0" and not the original digits.
        QTest::newRow("tiny stays a number") << QByteArray(R"({"v":1e-400})") << "0.0" << -1LL;
        // The escaped quote does not end the string, so 1e400 is still inside it and must not get
        // quotes of its own.
        QTest::newRow("inside a text") << QByteArray(R"({"v":"a\"1e400"})") << "a\"1e400" << -1LL;
    }
    void numbersBeyondRangeKeepTheirText()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QFETCH(qlonglong, integer);
        const std::optional<Json> object = parseJsonObject(body);
        QVERIFY(object);
        QCOMPARE(jsonText(*object, "v"), text);
        QCOMPARE(jsonInt(*object, "v", -1), integer);
    }

    // Only what would be a well-formed value is kept as text; anything else stays no JSON.
    void textThatIsNoJsonStaysNoJson_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Putting quotes around the number would turn this into the valid object {"1e400":1}, so
        // its place has to be checked before it is kept as text.
        QTest::newRow("number as key") << QByteArray("{1e400:1}");
        QTest::newRow("two values") << QByteArray("[1 1e400]");
        QTest::newRow("after a value") << QByteArray(R"({"a":true 1e400})");
        // Quoted as a whole, 01e400 would pass as a string; the number must be well-formed first.
        QTest::newRow("leading zero") << QByteArray(R"({"a":01e400})");
        QTest::newRow("trailing letters") << QByteArray(R"({"a":1e400x})");
        // The only colon belongs to the key string, so it does not announce a value.
        QTest::newRow("colon only inside the key") << QByteArray(R"({"a:" 1e400})");
    }
    void textThatIsNoJsonStaysNoJson()
    {
        QFETCH(QByteArray, body);
        // Uses parseJson because parseJsonObject would refuse the list row merely for not being an
        // object.
        QVERIFY(!parseJson(body));
    }

    void textForms_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer keeps its form") << "7"
                                                << "7";
        // 7 and 7.0 have the same value but different texts, so the text form must keep the
        // difference between integer and decimal.
        QTest::newRow("decimal keeps its form") << "7.0"
                                                << "7.0";
        QTest::newRow("string") << "\"中文\"" << QStringLiteral("中文");
        QTest::newRow("null is empty") << "null"
                                       << "";
        QTest::newRow("bool") << "true"
                              << "true";
    }
    void textForms()
    {
        QFETCH(QString, value);
        QFETCH(QString, text);
        QCOMPARE(jsonText(*parseJson(value.toUtf8())), text);
    }

    void missingTextIsEmptyOrNone()
    {
        // jsonText gives an empty string for a missing key, while jsonTextOpt tells the cases
        // apart: missing and null give no value, "" gives a value that is empty.
        const Json object = *parseJsonObject(R"({"a":null,"b":""})");
        QCOMPARE(jsonText(object, "missing"), QString());
        QVERIFY(!jsonTextOpt(object, "missing"));
        QVERIFY(!jsonTextOpt(object, "a"));
        QCOMPARE(jsonTextOpt(object, "b"), std::optional<QString>(QString()));
    }

    void objectListsSkipOtherElements()
    {
        // The two objects sit at index 0 and 4. Numbers, strings, null and the nested list are
        // skipped without an error, so positions in the result differ from those in the source.
        const Json object = *parseJsonObject(R"({"list":[{"id":1},2,"x",null,{"id":2},[]]})");
        const auto list = jsonObjectList(object, "list");
        QCOMPARE(list.size(), size_t(2));
        QCOMPARE(jsonInt(list[1], "id"), 2LL);
        QVERIFY(jsonObjectList(object, "missing").empty());
        // The same elements, not copies of them.
        const JsonObjectRefs refs = jsonObjectRefs(object, "list");
        QCOMPARE(refs.size(), size_t(2));
        // Equal addresses prove that the references point into the parsed object, which must
        // therefore outlive them.
        QCOMPARE(&refs[1].get(), &object["list"][4]);
        QVERIFY(jsonObjectRefs(object, "missing").empty());
    }

    void keyOrderIsKept()
    {
        // The keys are added in an order that sorting would change to action, alpha, zeta. The
        // value 7.0 must also keep its decimal point when written.
        Json body = Json::object();
        body["zeta"] = 1;
        body["action"] = "x";
        body["alpha"] = 7.0;
        QCOMPARE(QByteArray::fromStdString(body.dump()), QByteArray(R"({"zeta":1,"action":"x","alpha":7.0})"));
    }

    void strictParsing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("isObject");
        QTest::newRow("object") << QByteArray(R"({"a":1})") << true;
        // Valid JSON, but not an object, so it is refused just like the broken bodies.
        QTest::newRow("array") << QByteArray("[]") << false;
        QTest::newRow("html") << QByteArray("<html>") << false;
        QTest::newRow("empty") << QByteArray() << false;
        // The bytes ff and fe occur nowhere in valid UTF-8. The whole body is refused rather than
        // read with replaced characters.
        QTest::newRow("broken utf-8") << QByteArray("{\"a\":\"\xff\xfe\"}") << false;
    }
    void strictParsing()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, isObject);
        QCOMPARE(parseJsonObject(body).has_value(), isObject);
    }

    void requiredMaps_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error"); // empty when accepted
        QTest::newRow("maps") << QByteArray(R"({"a":{},"b":{"x":1}})") << QString();
        // A key that is missing and a key that is null both count as absent and are accepted.
        QTest::newRow("missing and null") << QByteArray(R"({"b":null})") << QString();
        // The message is made of the label passed as last argument, here "record", and the name of
        // the offending key.
        QTest::newRow("list") << QByteArray(R"({"a":[]})") << QStringLiteral("record: a is not a map");
        // The first key is fine, so this row shows that the check goes on to the later ones.
        QTest::newRow("text in the second")
            << QByteArray(R"({"a":{},"b":"x"})") << QStringLiteral("record: b is not a map");
        QTest::newRow("other keys are not checked") << QByteArray(R"({"c":7})") << QString();
    }
    void requiredMaps()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        // Stays empty when nothing is thrown, so the one comparison at the end covers accepted and
        // refused rows alike.
        QString thrown;
        try {
            jsonRequireMapsOrAbsent(Json::parse(body.toStdString()), {"a", "b"}, "record");
        } catch (const std::invalid_argument& e) {
            thrown = QString::fromUtf8(e.what());
        }
        QCOMPARE(thrown, error);
    }
};

// Stands after the class because the moc code included next needs its full definition.
TOVRA_TEST(JsonReadTest)
#include "json_read_test.moc"
