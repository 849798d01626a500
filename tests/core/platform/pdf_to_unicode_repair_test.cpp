#include "core/platform/pdf_to_unicode_repair.h"
#include "support/test_registry.h"

#include <QTest>

class PdfToUnicodeRepairTest : public QObject {
    Q_OBJECT
private slots:
    // The map as Qt 6.4 writes it: glyph 1 is 工 but mapped to the Kangxi radical U+2F2F,
    // glyph 3 is the space mapped to a tab.
    void targetsInArraysAreRepairedInPlace()
    {
        const QByteArray pdf = "stream\n2 beginbfrange\n<0000> <0000> <0000>\n"
                               "<0001> <0004> [<2F2F> <55AE> <0009> <0043> ]\n"
                               "<0010> <0019> <2F00>\nendbfrange\nendstream\n";
        const QByteArray repaired = repairPdfToUnicodeMaps(pdf);
        QCOMPARE(repaired.size(), pdf.size());
        QVERIFY(repaired.contains("[<5DE5> <55AE> <0020> <0043> ]"));
        // A range with one start target stands for consecutive code points: left alone.
        QVERIFY(repaired.contains("<0010> <0019> <2F00>"));
        QVERIFY(repaired.contains("<0000> <0000> <0000>"));
    }

    // Both radical blocks map back to the ideographs they look like: ⻑ 長, ⺓ 幺, ⺐ 尢, ⺟ 母,
    // ⼯ 工. ⺇ stands for an ideograph beyond the BMP, which four digits cannot hold: left alone.
    void radicalsOfBothBlocksMapBack_data()
    {
        QTest::addColumn<QByteArray>("mapped");
        QTest::addColumn<QByteArray>("drawn");
        QTest::newRow("long one") << QByteArray("2ED1") << QByteArray("9577");
        QTest::newRow("thread") << QByteArray("2E93") << QByteArray("5E7A");
        QTest::newRow("lame three") << QByteArray("2E90") << QByteArray("5C22");
        QTest::newRow("mother") << QByteArray("2E9F") << QByteArray("6BCD");
        QTest::newRow("lower-case hex") << QByteArray("2ed1") << QByteArray("9577");
        QTest::newRow("kangxi work") << QByteArray("2F2F") << QByteArray("5DE5");
        QTest::newRow("kangxi long") << QByteArray("2FA7") << QByteArray("9577");
        QTest::newRow("beyond the BMP") << QByteArray("2E87") << QByteArray("2E87");
        QTest::newRow("unassigned in the block") << QByteArray("2E9A") << QByteArray("2E9A");
        QTest::newRow("ideograph itself") << QByteArray("9577") << QByteArray("9577");
    }
    void radicalsOfBothBlocksMapBack()
    {
        QFETCH(QByteArray, mapped);
        QFETCH(QByteArray, drawn);
        const QByteArray pdf = "1 beginbfrange\n<0001> <0001> [<" + mapped + "> ]\nendbfrange\n";
        QCOMPARE(repairPdfToUnicodeMaps(pdf), "1 beginbfrange\n<0001> <0001> [<" + drawn + "> ]\nendbfrange\n");
    }

    void bytesOutsideTheMapsStayUntouched()
    {
        const QByteArray pdf =
            "BT [<2F2F> <0009>] TJ ET\n1 beginbfrange\n<0001> <0001> [<2F08> ]\nendbfrange\n[<2F2F>]";
        const QByteArray repaired = repairPdfToUnicodeMaps(pdf);
        QVERIFY(repaired.startsWith("BT [<2F2F> <0009>] TJ ET\n"));
        QVERIFY(repaired.contains("[<4EBA> ]"));
        QVERIFY(repaired.endsWith("endbfrange\n[<2F2F>]"));
    }
};

TOVRA_TEST(PdfToUnicodeRepairTest)
#include "pdf_to_unicode_repair_test.moc"
