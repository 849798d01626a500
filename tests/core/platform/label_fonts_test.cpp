/*
 * Runs the label font loaders against a fake font source and checks which fonts come back, which
 * failure lines are printed and what was read or requested. Each test fills its source first,
 * awaits a loader, then compares. Short names in the data rows, such as "Bold" or "regular", are
 * turned into weights, paths and font bytes by the helpers, and describe() turns a loaded font
 * back into text. Loaded fonts stay with their source, so every test function and data row sets up
 * a source of its own and starts with nothing loaded.
 */
#include "core/base/diagnostic_line.h"
#include "core/platform/label_fonts.h"
#include "support/await.h"
#include "support/fake_font_source.h"
#include "support/stdout_capture.h"
#include "support/test_registry.h"

#include <QTest>
#include <QCoroTask>

namespace {

// Ends in a slash because the helpers append bare file names to it.
const QString kLiberation = QStringLiteral("/usr/share/fonts/truetype/liberation2/");

// Web weights stand in as fonts that tell themselves apart by family and weight.
QByteArray webFontData(const QString& weight)
{
    if (weight == QLatin1String("Regular")) {
        return localFontData(kLiberation + QStringLiteral("LiberationSans-Regular.ttf"));
    }
    if (weight == QLatin1String("Bold")) {
        return localFontData(kLiberation + QStringLiteral("LiberationSans-Bold.ttf"));
    }
    if (weight == QLatin1String("ExtraBold")) {
        return localFontData(kLiberation + QStringLiteral("LiberationSerif-Bold.ttf"));
    }
    if (weight == QLatin1String("Black")) {
        return localFontData(kLiberation + QStringLiteral("LiberationMono-Bold.ttf"));
    }
    // Any other name ends here, a null QString included. These bytes arrive but hold no font,
    // which makes a load fail with PdfFontError instead of FontDownloadError.
    return QByteArray("<html>not a font</html>");
}

// Matches prefixes so that a suffixed name such as "Regular:junk" still finds its weight.
// "ExtraBold" does not start with "Bold", so the order of the checks does not matter.
NotoSansTcWeight weightNamed(const QString& name)
{
    if (name.startsWith(QLatin1String("Bold"))) {
        return NotoSansTcWeight::Bold;
    }
    if (name.startsWith(QLatin1String("ExtraBold"))) {
        return NotoSansTcWeight::ExtraBold;
    }
    if (name.startsWith(QLatin1String("Black"))) {
        return NotoSansTcWeight::Black;
    }
    // A misspelt name lands here too and silently counts as Regular.
    return NotoSansTcWeight::Regular;
}

// "regular", "bold" and "black" name the system files of the table's pairs.
QString systemPath(const QString& name)
{
    const auto& pairs = labelSystemFonts().pairs;
    if (name == QLatin1String("regular")) {
        return pairs.at(0).first.path;
    }
    // Anything but "regular" and "bold" gives the second pair's bold member, so a typo reads as
    // "black".
    return name == QLatin1String("bold") ? pairs.at(0).second.path : pairs.at(1).second.path;
}

// The Black weight is not part of fonts-noto-cjk; a Liberation font stands in for its file.
QByteArray systemFontData(const QString& name)
{
    if (name == QLatin1String("black")) {
        return localFontData(kLiberation + QStringLiteral("LiberationMono-Bold.ttf"));
    }
    // Reads the machine's own file, so rows that name "regular" or "bold" depend on that font
    // being installed.
    return localFontData(systemPath(name));
}

// Builds the text that the font columns of the data rows hold, e.g. "Liberation Sans 400". A
// change of format here has to be made in the rows as well.
QString describe(const PdfFont& font)
{
    return QStringLiteral("%1 %2").arg(font.family()).arg(font.weight());
}

} // namespace

// Qt Test runs the private slots as tests. A slot with the suffix _data is not a test itself but
// fills the rows for the slot named without it.
class LabelFontsTest : public QObject {
    Q_OBJECT
private slots:
    void fallbacksRunInOrder_data()
    {
        // Each row must stream its values in this order and with these types. A plain string
        // literal is stored as a QString, so it only fits a QString column.
        QTest::addColumn<bool>("qrLabel");
        QTest::addColumn<QStringList>("web");        // weights the web source delivers ("Regular:junk" = not a font)
        QTest::addColumn<QStringList>("files");      // system files present
        QTest::addColumn<QStringList>("unreadable"); // system files present but unreadable
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("regular"); // "family weight", or the failure's type name
        QTest::addColumn<QString>("bold");

        // Used for both halves of the first pair, so the rows count on its two files sharing one
        // family name.
        const QString cjk = labelSystemFonts().pairs.at(0).first.family;
        const QStringList allWeb{"Regular", "Bold", "ExtraBold", "Black"};
        // Bold is on offer too and would read "Liberation Sans 700"; the Serif result shows that
        // ExtraBold is preferred.
        QTest::newRow("work order, web") << false << allWeb << QStringList() << QStringList() << QStringList()
                                         << "Liberation Sans 400"
                                         << "Liberation Serif 700";
        QTest::newRow("work order, no ExtraBold")
            << false << QStringList{"Regular", "Bold"} << QStringList() << QStringList()
            << QStringList{"Job-order ExtraBold failed: FontDownloadError"} << "Liberation Sans 400"
            << "Liberation Sans 700";
        // Both web pairings have to fail, in this order, before a system file is used.
        QTest::newRow("work order, offline, system pair")
            << false << QStringList() << QStringList{"regular", "bold"} << QStringList()
            << QStringList{"Job-order ExtraBold failed: FontDownloadError", "Job-order Bold failed: FontDownloadError"}
            << cjk + " 400" << cjk + " 700";
        // The first pair lacks its bold file. The pair with "black" is taken before the regular
        // file would have to serve as both halves.
        QTest::newRow("work order, offline, second system pair")
            << false << QStringList() << QStringList{"regular", "black"} << QStringList()
            << QStringList{"Job-order ExtraBold failed: FontDownloadError", "Job-order Bold failed: FontDownloadError"}
            << cjk + " 400"
            << "Liberation Mono 700";
        // With one usable file the same font fills both halves, hence weight 400 for bold.
        QTest::newRow("work order, offline, one system font")
            << false << QStringList() << QStringList{"regular"} << QStringList()
            << QStringList{"Job-order ExtraBold failed: FontDownloadError", "Job-order Bold failed: FontDownloadError"}
            << cjk + " 400" << cjk + " 400";
        // An unreadable file adds a line of its own after the two web failures; a file that is
        // simply absent, as in the row above, adds none.
        QTest::newRow("work order, offline, unreadable bold file")
            << false << QStringList() << QStringList{"regular"} << QStringList{"bold"}
            << QStringList{"Job-order ExtraBold failed: FontDownloadError", "Job-order Bold failed: FontDownloadError",
                           "QR font load skip: FontFileError"}
            << cjk + " 400" << cjk + " 400";
        // ExtraBold and Bold are good here, but both pairings need Regular, so its junk bytes fail
        // each of them. With no system file left, that failure reaches the caller.
        QTest::newRow("work order, web answers without a font")
            << false << QStringList{"Regular:junk", "Bold", "ExtraBold"} << QStringList() << QStringList()
            << QStringList{"Job-order ExtraBold failed: PdfFontError", "Job-order Bold failed: PdfFontError"}
            << "PdfFontError"
            << "PdfFontError";
        // The caller receives the download failure, not one about missing files.
        QTest::newRow("work order, nothing at all")
            << false << QStringList() << QStringList() << QStringList()
            << QStringList{"Job-order ExtraBold failed: FontDownloadError", "Job-order Bold failed: FontDownloadError"}
            << "FontDownloadError"
            << "FontDownloadError";
        // The QR label prefers Black, so the same four weights that gave the work order a Serif
        // bold give Mono here.
        QTest::newRow("QR, web") << true << allWeb << QStringList() << QStringList() << QStringList()
                                 << "Liberation Sans 400"
                                 << "Liberation Mono 700";
        // Bold is on offer as well, but the QR order goes from Black to ExtraBold, which the Serif
        // result shows.
        QTest::newRow("QR, no Black") << true << QStringList{"Regular", "Bold", "ExtraBold"} << QStringList()
                                      << QStringList() << QStringList{"QR Noto Black failed: FontDownloadError"}
                                      << "Liberation Sans 400"
                                      << "Liberation Serif 700";
        QTest::newRow("QR, offline, system pair")
            << true << QStringList() << QStringList{"regular", "bold"} << QStringList()
            << QStringList{"QR Noto Black failed: FontDownloadError", "QR Noto ExtraBold failed: FontDownloadError"}
            << cjk + " 400" << cjk + " 700";
        QTest::newRow("QR, offline, one system font")
            << true << QStringList() << QStringList{"regular"} << QStringList()
            << QStringList{"QR Noto Black failed: FontDownloadError", "QR Noto ExtraBold failed: FontDownloadError"}
            << cjk + " 400" << cjk + " 400";
        QTest::newRow("QR, nothing at all")
            << true << QStringList() << QStringList() << QStringList()
            << QStringList{"QR Noto Black failed: FontDownloadError", "QR Noto ExtraBold failed: FontDownloadError"}
            << "FontDownloadError"
            << "FontDownloadError";
    }
    void fallbacksRunInOrder()
    {
        QFETCH(bool, qrLabel);
        QFETCH(QStringList, web);
        QFETCH(QStringList, files);
        QFETCH(QStringList, unreadable);
        QFETCH(QStringList, lines);
        QFETCH(QString, regular);
        QFETCH(QString, bold);

        // A fresh source per row keeps fonts loaded by an earlier row from hiding a fallback.
        ScopedFakeFontSource source;
        for (const QString& weight : web) {
            // "Regular:junk" keeps its key, Regular, while the null name passed on fetches the
            // HTML bytes. A weight that is not inserted counts as a failed download.
            source->webFonts.insert(weightNamed(weight),
                                    webFontData(weight.endsWith(QLatin1String(":junk")) ? QString() : weight));
        }
        for (const QString& name : files) {
            source->files.insert(systemPath(name), systemFontData(name));
        }
        for (const QString& name : unreadable) {
            source->unreadableFiles.insert(systemPath(name));
        }

        // Has to exist before the load starts, or the failure lines would be missed.
        StdoutCapture capture;
        QString gotRegular;
        QString gotBold;
        try {
            const JobLabelFontPair pair = awaitTask(qrLabel ? loadJobLabelFontPair() : loadJobOrderLabelFontPair());
            gotRegular = describe(pair.regular);
            gotBold = describe(pair.bold);
        } catch (const std::exception& error) {
            // A pair loads or fails as a whole, so both columns expect the same type name.
            gotRegular = gotBold = failureTypeName(error);
        }
        // An extra, missing or reordered line fails the row; an empty list means that the load
        // must be silent.
        QCOMPARE(capture.lines(), lines);
        QCOMPARE(gotRegular, regular);
        QCOMPARE(gotBold, bold);
    }

    // Fonts are kept per source: ten labels read each system file once, on a worker, and the
    // QR labels and the single font reuse them.
    void systemFilesAreReadOnceAndOffTheCallersThread()
    {
        // No web font is inserted, so the pairs have to come from the system files.
        ScopedFakeFontSource source;
        for (const QString& name : {QStringLiteral("regular"), QStringLiteral("bold")}) {
            source->files.insert(systemPath(name), systemFontData(name));
        }
        StdoutCapture capture;
        const JobLabelFontPair first = awaitTask(loadJobOrderLabelFontPair());
        // Starts at 2 because `first` was label 1.
        for (int label = 2; label <= 10; ++label) {
            const JobLabelFontPair again = awaitTask(loadJobOrderLabelFontPair());
            QCOMPARE(again.regular, first.regular);
            QCOMPARE(again.bold, first.bold);
        }
        QCOMPARE(awaitTask(loadJobLabelFontPair()).bold, first.bold);
        QCOMPARE(awaitTask(loadJobLabelFont()), first.regular);

        QStringList readPaths;
        for (const FakeFontSource::FileRead& read : source->fileReads()) {
            QVERIFY2(!read.onCallerThread, qPrintable(read.path));
            readPaths << read.path;
        }
        // Twelve loads came before this: ten work order pairs, one QR pair and one single font.
        // Exactly two reads may result, regular before bold.
        QCOMPARE(readPaths, (QStringList{systemPath(QStringLiteral("regular")), systemPath(QStringLiteral("bold"))}));
    }

    // Three pair loads need six fonts, but only three requests may go out: Regular and ExtraBold
    // for the first pair, none for the second, and Black for the QR pair, which reuses Regular.
    // Bold is available yet must not be requested, since nothing failed.
    void webWeightsAreFetchedOnce()
    {
        ScopedFakeFontSource source;
        for (const char* weight : {"Regular", "Bold", "ExtraBold", "Black"}) {
            source->webFonts.insert(weightNamed(weight), webFontData(weight));
        }
        awaitTask(loadJobOrderLabelFontPair());
        awaitTask(loadJobOrderLabelFontPair());
        awaitTask(loadJobLabelFontPair());
        QCOMPARE(
            source->requestedWeights,
            (QList<NotoSansTcWeight>{NotoSansTcWeight::Regular, NotoSansTcWeight::ExtraBold, NotoSansTcWeight::Black}));
    }

    // A file that failed is looked at again by the next label: it may have been repaired.
    void failedFileIsTriedAgain()
    {
        ScopedFakeFontSource source;
        source->files.insert(systemPath(QStringLiteral("regular")), systemFontData(QStringLiteral("regular")));
        source->unreadableFiles.insert(systemPath(QStringLiteral("bold")));
        StdoutCapture capture;
        const JobLabelFontPair fallback = awaitTask(loadJobOrderLabelFontPair());
        QCOMPARE(fallback.bold, fallback.regular);

        // The path moves from the unreadable set to the readable files within the same source, so
        // whatever the first load kept is still in place for the second.
        source->unreadableFiles.clear();
        source->files.insert(systemPath(QStringLiteral("bold")), systemFontData(QStringLiteral("bold")));
        const JobLabelFontPair repaired = awaitTask(loadJobOrderLabelFontPair());
        QCOMPARE(repaired.regular, fallback.regular);
        // Weight 700 shows that the bold file was read this time; the fallback would have given
        // the regular weight again.
        QCOMPARE(repaired.bold.weight(), 700);
    }

    // The single font: the first system file that exists and reads, any kind of file, each
    // failure passed over without a word; then the web Regular, whose failure is the caller's.
    void singleFontTakesTheFirstUsableFile_data()
    {
        QTest::addColumn<QStringList>("files"); // "first", "second": the singles table's entries
        QTest::addColumn<QStringList>("unreadable");
        QTest::addColumn<QStringList>("notFonts"); // present, but holding no font
        QTest::addColumn<bool>("webRegular");
        QTest::addColumn<QString>("expected"); // "family weight", or the failure's type name
        QTest::addColumn<QList<NotoSansTcWeight>>("requested");

        // The rows count on the first entry being a font of weight 400 and the second one of
        // weight 700.
        const LabelFontFile first = labelSystemFonts().singles.at(0);
        const LabelFontFile second = labelSystemFonts().singles.at(1);
        const QString firstFont = QStringLiteral("%1 %2").arg(first.family).arg(400);
        const QString secondFont = QStringLiteral("%1 %2").arg(second.family).arg(700);
        // An empty list in the last column states that the web was not asked at all.
        const QList<NotoSansTcWeight> none;
        const QList<NotoSansTcWeight> regularOnly{NotoSansTcWeight::Regular};
        QTest::newRow("both files") << QStringList{"first", "second"} << QStringList() << QStringList() << true
                                    << firstFont << none;
        QTest::newRow("first unreadable")
            << QStringList{"second"} << QStringList{"first"} << QStringList() << true << secondFont << none;
        QTest::newRow("first no font") << QStringList{"second"} << QStringList() << QStringList{"first"} << true
                                       << secondFont << none;
        // One file holds no font and the other cannot be read, so both kinds of failure are passed
        // over before the web is asked.
        QTest::newRow("no file, web") << QStringList() << QStringList{"second"} << QStringList{"first"} << true
                                      << "Liberation Sans 400" << regularOnly;
        QTest::newRow("nothing") << QStringList() << QStringList() << QStringList() << false << "FontDownloadError"
                                 << regularOnly;
    }
    void singleFontTakesTheFirstUsableFile()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, unreadable);
        QFETCH(QStringList, notFonts);
        QFETCH(bool, webRegular);
        QFETCH(QString, expected);
        QFETCH(QList<NotoSansTcWeight>, requested);

        // Any name other than "first" means the second entry.
        const auto pathOf = [](const QString& name) {
            return labelSystemFonts().singles.at(name == QLatin1String("first") ? 0 : 1).path;
        };
        ScopedFakeFontSource source;
        for (const QString& name : files) {
            source->files.insert(pathOf(name), localFontData(pathOf(name)));
        }
        for (const QString& name : unreadable) {
            source->unreadableFiles.insert(pathOf(name));
        }
        for (const QString& name : notFonts) {
            source->files.insert(pathOf(name), QByteArray("<html>not a font</html>"));
        }
        if (webRegular) {
            source->webFonts.insert(NotoSansTcWeight::Regular, webFontData(QStringLiteral("Regular")));
        }

        StdoutCapture capture;
        QString got;
        try {
            got = describe(awaitTask(loadJobLabelFont()));
        } catch (const std::exception& error) {
            got = failureTypeName(error);
        }
        QCOMPARE(got, expected);
        QCOMPARE(source->requestedWeights, requested);
        // Holds for the "nothing" row too: unlike the pair loaders, this one prints no line even
        // when the web fails.
        QVERIFY(capture.lines().isEmpty());
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in a .cpp file: moc's
// output has to be compiled where the class definition is visible.
TOVRA_TEST(LabelFontsTest)
#include "label_fonts_test.moc"
