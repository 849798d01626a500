/*
 * Feeds small JSON objects to PackagingGuide::fromJson and checks how tolerant the reading is.
 * Flags, integers, texts and dates each have their own rule for values of an unexpected type, and
 * a bad value falls back to an empty or zero one instead of failing the whole guide. Slots are
 * then fetched by number through slot(), which leaves the parsed list as it was.
 */
#include "core/packaging/packaging_guide.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

// The parse result is dereferenced unchecked, so the text passed in must be a valid JSON object.
PackagingGuide guideOf(const char* json)
{
    return PackagingGuide::fromJson(*parseJsonObject(QByteArray(json)));
}

} // namespace

class PackagingGuideTest : public QObject {
    Q_OBJECT
private slots:
    void flagsCountTrueOneAndTextOneOnly_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("set");
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("\"1\"") << QByteArray("\"1\"") << true;
        QTest::newRow("\"true\"") << QByteArray("\"true\"") << false;
        // Equal to 1 as a number but still not set: the written form decides, and here it is not a
        // plain 1.
        QTest::newRow("1.0") << QByteArray("1.0") << false;
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("null") << QByteArray("null") << false;
    }
    void flagsCountTrueOneAndTextOneOnly()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, set);
        // The value is spliced in as raw JSON, so a text row has to bring its own quotes. One
        // value fills both flags, which must follow the same rule.
        const QByteArray json = "{\"exists\":" + value + ",\"slots\":[{\"slot_no\":1,\"has_photo\":" + value + "}]}";
        const PackagingGuide guide = PackagingGuide::fromJson(*parseJsonObject(json));
        QCOMPARE(guide.exists, set);
        QCOMPARE(guide.slot(1).hasPhoto, set);
    }

    void integersComeFromTheirTextForm_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<qlonglong>("read");
        QTest::newRow("number") << QByteArray("12") << 12LL;
        QTest::newRow("digits as text") << QByteArray("\"12\"") << 12LL;
        QTest::newRow("decimal") << QByteArray("12.5") << 0LL;
        QTest::newRow("words") << QByteArray("\"twelve\"") << 0LL;
        QTest::newRow("null") << QByteArray("null") << 0LL;
        // The value is larger than a signed 64-bit integer can hold and stops at the maximum, 2^63
        // - 1, instead of wrapping or reading 0 like the other unusable forms.
        QTest::newRow("beyond 64 bits saturates") << QByteArray("99999999999999999999") << 9223372036854775807LL;
    }
    void integersComeFromTheirTextForm()
    {
        QFETCH(QByteArray, id);
        QFETCH(qlonglong, read);
        // The slot number is given as text, so slot(2) can find this entry only if "2" was read as
        // the integer 2.
        const QByteArray json = "{\"slots\":[{\"id\":" + id + ",\"slot_no\":\"2\"}]}";
        const PackagingSlot slot = PackagingGuide::fromJson(*parseJsonObject(json)).slot(2);
        QCOMPARE(slot.slotNo, 2LL);
        QCOMPARE(slot.id, read);
    }

    void missingMembersReadEmpty()
    {
        const PackagingGuide guide = guideOf("{}");
        QVERIFY(!guide.exists);
        QVERIFY(guide.drawingNo.isEmpty() && guide.vendor.isEmpty());
        QVERIFY(guide.createdByName.isEmpty() && guide.updatedByName.isEmpty());
        QVERIFY(!guide.createdAt && !guide.updatedAt);
        QVERIFY(guide.slotList.empty());
    }

    void textsKeepTheirFormAndDatesTheirPresence()
    {
        const PackagingGuide guide = guideOf(R"({"drawing_no":7731,"vendor":" 宏盛 ","created_by_name":null,
            "created_at":"","updated_at":"2026-10-19 16:05:00"})");
        QCOMPARE(guide.drawingNo, QStringLiteral("7731"));
        QCOMPARE(guide.vendor, QStringLiteral(" 宏盛 "));
        QCOMPARE(guide.createdByName, QString());
        // An empty text in the JSON gives an optional that holds an empty string, whereas a
        // missing member gives no value at all. Callers can tell the two apart.
        QCOMPARE(guide.createdAt, std::optional<QString>(QString()));
        QCOMPARE(guide.updatedAt, std::optional<QString>(QStringLiteral("2026-10-19 16:05:00")));
    }

    void slotsAreTheObjectsOfAList()
    {
        QVERIFY(guideOf(R"({"slots":{"1":{"slot_no":1}}})").slotList.empty());
        // Of five entries the text and the number are dropped and three objects stay. The repeated
        // 2 and the 9 are both kept in the list.
        const PackagingGuide guide =
            guideOf(R"({"slots":[{"slot_no":2,"note":"a","original_name":"x.png"},"junk",7,{"slot_no":2,"note":"b"},
                {"slot_no":9,"note":"hidden"}]})");
        QCOMPARE(guide.slotList.size(), std::size_t(3));
        // The first of a number counts; the list is not changed by looking.
        QCOMPARE(guide.slot(2).note, QStringLiteral("a"));
        QCOMPARE(guide.slot(2).originalName, QStringLiteral("x.png"));
        // A number without an entry gives a blank slot carrying the number asked for, not a
        // failure.
        const PackagingSlot missing = guide.slot(3);
        QCOMPARE(missing.slotNo, 3LL);
        QCOMPARE(missing.id, 0LL);
        QVERIFY(missing.note.isEmpty() && missing.originalName.isEmpty() && !missing.hasPhoto);
        QCOMPARE(guide.slotList.size(), std::size_t(3));
    }
};

TOVRA_TEST(PackagingGuideTest)
#include "packaging_guide_test.moc"
