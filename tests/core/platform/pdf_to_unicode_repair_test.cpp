#include "core/platform/pdf_to_unicode_repair.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

// 工 drawn but written as the Kangxi radical ⼯, ／ as the division slash ∕, the space as a tab.
const QHash<char16_t, char16_t> kDrawnOf{{u'\u2F2F', u'\u5DE5'}, {u'\u2215', u'\uFF0F'}, {u'\t', u' '}};

} // namespace

class PdfToUnicodeRepairTest : public QObject {
    Q_OBJECT
private slots:
    // The map as Qt 6.4 writes it: glyphs 1 to 4 in an array, 0x10 to 0x19 as a run.
    void targetsInArraysAreRepairedInPlace()
    {
        const QByteArray pdf = "stream\n2 beginbfrange\n<0000> <0000> <0000>\n"
                               "<0001> <0005> [<2F2F> <55AE> <0009> <0043> <2215> ]\n"
                               "<0010> <0019> <2F2F>\nendbfrange\nendstream\n";
        const QByteArray repaired = repairPdfToUnicodeMaps(pdf, kDrawnOf);
        QCOMPARE(repaired.size(), pdf.size());
        QVERIFY(repaired.contains("[<5DE5> <55AE> <0020> <0043> <FF0F> ]"));
        // A range with one start target stands for consecutive code points: left alone.
        QVERIFY(repaired.contains("<0010> <0019> <2F2F>"));
        QVERIFY(repaired.contains("<0000> <0000> <0000>"));
    }

    void lowerCaseTargetsAndTargetsNotDrawnOtherwise()
    {
        const QByteArray pdf = "1 beginbfrange\n<0001> <0003> [<2f2f> <2F08> <2215> ]\nendbfrange\n";
        QCOMPARE(repairPdfToUnicodeMaps(pdf, kDrawnOf),
                 QByteArray("1 beginbfrange\n<0001> <0003> [<5DE5> <2F08> <FF0F> ]\nendbfrange\n"));
        QCOMPARE(repairPdfToUnicodeMaps(pdf, {}), pdf);
    }

    void bytesOutsideTheMapsStayUntouched()
    {
        const QByteArray pdf =
            "BT [<2F2F> <0009>] TJ ET\n1 beginbfrange\n<0001> <0001> [<2215> ]\nendbfrange\n[<2F2F>]";
        const QByteArray repaired = repairPdfToUnicodeMaps(pdf, kDrawnOf);
        QVERIFY(repaired.startsWith("BT [<2F2F> <0009>] TJ ET\n"));
        QVERIFY(repaired.contains("[<FF0F> ]"));
        QVERIFY(repaired.endsWith("endbfrange\n[<2F2F>]"));
    }
};

TOVRA_TEST(PdfToUnicodeRepairTest)
#include "pdf_to_unicode_repair_test.moc"
