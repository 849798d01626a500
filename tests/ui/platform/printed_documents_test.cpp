#include "core/admin/employee_qr_label_printer.h"
#include "core/admin/machine_qr_label_printer.h"
#include "core/jobs/job_label_printing.h"
#include "core/jobs/label_page.h"
#include "core/l10n/app_text.h"
#include "core/outsource/outsource_order_reprint.h"
#include "core/platform/helvetica_metric_font.h"
#include "core/platform/label_fonts.h"
#include "core/platform/pdf_bytes_document.h"
#include "core/platform/pdf_document_builder.h"
#include "core/platform/pdf_printer.h"
#include "core/scan_payload/machine_qr_parser.h"
#include "support/artifacts.h"
#include "support/await.h"
#include "support/barcode_reading.h"
#include "support/fake_font_source.h"
#include "support/fake_server.h"
#include "support/test_registry.h"
#include "ui/platform/printer_pdf_job.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

#include <set>

namespace {

constexpr double kLabelPrinterDpi = 203;

// What the painting of the pages met: the threads it ran on, and the turns the UI thread took
// meanwhile. The UI thread counts its turns and notes the progress window; the painting thread
// reads them.
struct PaintWatch {
    // Only the test that watches the UI thread's turns holds the painting; any other print would
    // wait out the limit, since nothing turns for it.
    std::atomic<bool> holdPainting{false};
    std::atomic<int> uiTurns{0};
    std::atomic<bool> painting{false};
    std::atomic<bool> paintedOnUiThread{false};
    std::atomic<int> uiTurnsWhilePainting{0};
    std::atomic<bool> progressShownWhilePainting{false};

    // On the UI thread, at each turn.
    void noteUiTurn(bool progressVisible)
    {
        ++uiTurns;
        if (painting && progressVisible) {
            progressShownWhilePainting = true;
        }
    }
};

// A file printer whose painting, as it begins, waits until the UI thread has turned twice and
// shown the progress window. Painted on a worker that takes a few turns of the test's probe;
// painted on the UI thread it cannot happen, and the wait gives up and says so.
class TurnAwaitingPrinter : public QPrinter {
public:
    explicit TurnAwaitingPrinter(std::shared_ptr<PaintWatch> watch)
        : QPrinter(QPrinter::HighResolution)
        , _watch(std::move(watch))
    {
    }

    QPaintEngine* paintEngine() const override
    {
        if (_watch->holdPainting && !_watch->painting.exchange(true)) {
            if (QThread::currentThread() == qApp->thread()) {
                _watch->paintedOnUiThread = true;
            } else {
                const int before = _watch->uiTurns;
                QDeadlineTimer limit(scaledWaitMs(10000));
                while (!limit.hasExpired() && !(_watch->uiTurns >= before + 2 && _watch->progressShownWhilePainting)) {
                    QThread::msleep(1);
                }
                _watch->uiTurnsWhilePainting = _watch->uiTurns - before;
            }
        }
        return QPrinter::paintEngine();
    }

private:
    std::shared_ptr<PaintWatch> _watch;
};

// The print dialog as the user leaves it after choosing to print to a file: opened on the
// document's paper, and accepted with the margins its page setup brings back.
class DialogAcceptedPrinter : public PdfPrinter {
public:
    QCoro::Task<bool> print(QByteArray pdf, PdfPageFormat format, QString jobName) override
    {
        auto printer = std::make_shared<TurnAwaitingPrinter>(watch);
        printer->setOutputFormat(QPrinter::PdfFormat);
        const QString path = folder.filePath(printFileNameOf(jobName));
        printer->setOutputFileName(path);
        printer->setDocName(jobName);
        setDocumentPaper(*printer, format);
        printer->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        printer->setFullPage(false);
        files.append(path);
        co_await printPdfOnPrinter(printer, pdf);
        co_return true;
    }

    QTemporaryDir folder;
    QStringList files;
    std::shared_ptr<PaintWatch> watch = std::make_shared<PaintWatch>();
};

struct Printed {
    QByteArray bytes;
    std::unique_ptr<PdfBytesDocument> document;
};

Printed readPrinted(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    Printed printed{file.readAll(), nullptr};
    printed.document = std::make_unique<PdfBytesDocument>(printed.bytes);
    return printed;
}

// Every symbol on a page: the page whole and in halves both ways, as two labels share a page.
std::set<QString> symbolsOn(const QImage& page)
{
    const int w = page.width();
    const int h = page.height();
    std::set<QString> texts;
    for (const QRect& part : {QRect(0, 0, w, h), QRect(0, 0, w / 2, h), QRect(w / 2, 0, w - w / 2, h),
                              QRect(0, 0, w, h / 2), QRect(0, h / 2, w, h - h / 2)}) {
        if (const std::optional<DecodedBarcode> read = readBarcode(page.copy(part))) {
            texts.insert(read->text);
        }
    }
    return texts;
}

std::vector<OutsourceOrderItem> voucherItems(int count)
{
    std::vector<OutsourceOrderItem> items;
    for (int i = 1; i <= count; ++i) {
        OutsourceOrderItem item;
        item.id = i;
        item.controlNo = QStringLiteral("C%1").arg(i);
        item.drawingNo = QStringLiteral("DWG-%1").arg(i);
        item.processName = QStringLiteral("電鍍");
        item.productSpec = QStringLiteral("SUS304／法蘭");
        item.quantity = 10;
        items.push_back(item);
    }
    return items;
}

QProgressDialog* visibleProgressWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* progress = qobject_cast<QProgressDialog*>(widget);
        if (progress && progress->isVisible() && progress->objectName() == QLatin1String("printProgress")) {
            return progress;
        }
    }
    return nullptr;
}

// The text of the first print progress window shown while it is installed, and its picture.
class ProgressWindowWatch : public QObject {
public:
    QString shownText;
    QPixmap picture;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* progress = qobject_cast<QProgressDialog*>(watched);
        if (event->type() == QEvent::Show && progress && shownText.isEmpty()
            && progress->objectName() == QLatin1String("printProgress")) {
            shownText = progress->labelText();
            picture = progress->grab();
        }
        return false;
    }
};

OutsourceOrderHistory openedOrder(int items)
{
    OutsourceOrderHistory order;
    order.id = 42;
    order.vendorName = QStringLiteral("宏昌電鍍");
    order.processName = QStringLiteral("電鍍");
    order.processDate = QStringLiteral("2026-12-01");
    order.orderNo = QStringLiteral("OS-0101");
    order.dueDate = QStringLiteral("2026-12-08");
    order.handlerName = QStringLiteral("林美玲");
    order.items = voucherItems(items);
    order.controlNumbers = {QStringLiteral("C2026-0001"), QStringLiteral("C2026-0002"), QStringLiteral("C2026-0003")};
    return order;
}

} // namespace

// Every printed document through the printer seam, on a printer the dialog has reset: each
// page comes out at its own paper and orientation, its symbols readable at a label printer's
// resolution.
class PrintedDocumentsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(!localFontData(labelSystemFonts().pairs.constFirst().first.path).isEmpty(),
                 "the system CJK font (fonts-noto-cjk) is missing");
        // In the program the print dialog has just closed when printing starts; here it is
        // shown once, so the first window's one-off set-up of Qt's widgets is not counted as
        // printing.
        QPrinter printer;
        QPrintDialog dialog(&printer);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.reject();
    }
    void init() { PdfPrinter::install(std::make_unique<DialogAcceptedPrinter>()); }

    void cleanup() { PdfPrinter::install(nullptr); }

    void everyDocumentPrintsAtItsOwnPaper_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QSizeF>("paperPt");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QList<QStringList>>("symbols");
        const QSizeF labelPaper(50 * 72 / 25.4, 80 * 72 / 25.4);
        const QString badge = QStringLiteral("TOVRAQR1:") + QString(43, QLatin1Char('x'));
        QTest::newRow("job label") << QStringLiteral("job label") << labelPaper << 1
                                   << QList<QStringList>{{QStringLiteral("C2026-0001")}};
        QTest::newRow("employee badge") << QStringLiteral("employee badge") << labelPaper << 1
                                        << QList<QStringList>{{badge}};
        QTest::newRow("machine label") << QStringLiteral("machine label") << labelPaper << 1
                                       << QList<QStringList>{{MachineQrParser::payloadFor(QStringLiteral("MILL_09"))}};
        QTest::newRow("outsourcing labels")
            << QStringLiteral("outsourcing labels") << QSizeF(40 * 72 / 25.4, 80 * 72 / 25.4) << 2
            << QList<QStringList>{{QStringLiteral("C2026-0001"), QStringLiteral("C2026-0002")},
                                  {QStringLiteral("C2026-0003")}};
        QTest::newRow("voucher") << QStringLiteral("voucher") << QSizeF(210 * 72 / 25.4, 148 * 72 / 25.4) << 2
                                 << QList<QStringList>{{}, {}};
    }
    void everyDocumentPrintsAtItsOwnPaper()
    {
        QFETCH(QString, document);
        QFETCH(QSizeF, paperPt);
        QFETCH(int, pages);
        QFETCH(QList<QStringList>, symbols);
        ScopedFakeFontSource source;
        offerLabelSystemFonts(*source, true);
        source->webFonts.insert(NotoSansTcWeight::Regular,
                                localFontData(labelSystemFonts().pairs.constFirst().first.path));
        const QString helvetica = helveticaMetricFontFiles().constFirst().path;
        source->files.insert(helvetica, localFontData(helvetica));
        if (document == QLatin1String("job label")) {
            awaitTask(
                printJobLabel(QStringLiteral("C2026-0001"), QStringLiteral("DWG-77"), QStringLiteral("J-1"), 120));
        } else if (document == QLatin1String("employee badge")) {
            awaitTask(printEmployeeQrLabel(EmployeeQrLabel{QStringLiteral("W001"), QStringLiteral("Nguyễn Văn An"),
                                                           QStringLiteral("技術員"), QStringLiteral("Tovra"),
                                                           symbols.first().first()}));
        } else if (document == QLatin1String("machine label")) {
            awaitTask(
                printMachineQrLabel(QStringLiteral("MILL_09"), QStringLiteral("銑床 9"), symbols.first().first()));
        } else if (document == QLatin1String("outsourcing labels")) {
            QVERIFY(awaitTask(reprintOutsourceLabels(openedOrder(1))));
        } else {
            QVERIFY(awaitTask(reprintOutsourceVoucher(openedOrder(6)), 60000));
        }

        const auto& printer = static_cast<DialogAcceptedPrinter&>(PdfPrinter::instance());
        QCOMPARE(printer.files.size(), 1);
        const QString kept = artifactPath(QStringLiteral("printed_%1.pdf").arg(QString(document).replace(' ', '_')));
        QFile::remove(kept);
        QFile::copy(printer.files.first(), kept);
        const Printed printed = readPrinted(printer.files.first());
        QVERIFY(printed.document);
        // Losslessly: no page picture is stored as JPEG.
        QVERIFY(!printed.bytes.contains("/DCTDecode"));
        QCOMPARE(printed.document->pageCount(), pages);
        for (int page = 0; page < pages; ++page) {
            const QSizeF size = printed.document->pageSizePt(page);
            QVERIFY2(
                qAbs(size.width() - paperPt.width()) <= 1 && qAbs(size.height() - paperPt.height()) <= 1,
                qPrintable(QStringLiteral("page %1: %2 x %3 pt").arg(page + 1).arg(size.width()).arg(size.height())));
            const QImage image = printed.document->renderPage(page, kLabelPrinterDpi);
            image.save(artifactPath(
                QStringLiteral("printed_%1_%2.png").arg(QString(document).replace(' ', '_')).arg(page + 1)));
            const QStringList& expected = symbols.at(page);
            const std::set<QString> read = symbolsOn(image);
            QCOMPARE(read, std::set<QString>(expected.cbegin(), expected.cend()));
        }
    }

    void oneJobLabelFileStaysSmall()
    {
        ScopedFakeFontSource source;
        offerLabelSystemFonts(*source, true);
        awaitTask(printJobLabel(QStringLiteral("C2026-0001"), QStringLiteral("DWG-77"), QStringLiteral("J-1"), 120));
        const auto& printer = static_cast<DialogAcceptedPrinter&>(PdfPrinter::instance());
        QCOMPARE(printer.files.size(), 1);
        const qint64 size = QFileInfo(printer.files.first()).size();
        QVERIFY2(size > 0 && size < 500 * 1024, qPrintable(QString::number(size)));
    }

    // Painted on a worker while the UI thread keeps turning and shows which page is printing.
    // How long the UI thread is held at most is a figure of scripts/bench.
    void printingLeavesTheUiThreadFreeAndShowsProgress_data()
    {
        QTest::addColumn<QString>("document");
        QTest::newRow("job label") << QStringLiteral("job label");
        QTest::newRow("voucher of three pages") << QStringLiteral("voucher");
    }
    void printingLeavesTheUiThreadFreeAndShowsProgress()
    {
        QFETCH(QString, document);
        ScopedFakeFontSource source;
        offerLabelSystemFonts(*source, true);
        source->webFonts.insert(NotoSansTcWeight::Regular,
                                localFontData(labelSystemFonts().pairs.constFirst().first.path));
        PaintWatch& watch = *static_cast<DialogAcceptedPrinter&>(PdfPrinter::instance()).watch;
        watch.holdPainting = true;
        bool pictureSaved = false;
        QTimer probe;
        probe.setInterval(5);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            QWidget* progress = visibleProgressWindow();
            watch.noteUiTurn(progress != nullptr);
            if (progress && !pictureSaved) {
                pictureSaved = true;
                progress->grab().save(
                    artifactPath(QStringLiteral("print_progress_%1.png").arg(QTest::currentDataTag())));
            }
        });
        probe.start();
        if (document == QLatin1String("job label")) {
            awaitTask(
                printJobLabel(QStringLiteral("C2026-0001"), QStringLiteral("DWG-77"), QStringLiteral("J-1"), 120));
        } else {
            QVERIFY(awaitTask(reprintOutsourceVoucher(openedOrder(15)), 60000));
        }
        probe.stop();
        QVERIFY(watch.painting);
        QVERIFY(!watch.paintedOnUiThread);
        QVERIFY2(watch.uiTurnsWhilePainting >= 2, qPrintable(QString::number(watch.uiTurnsWhilePainting)));
        QVERIFY(watch.progressShownWhilePainting);
        // The window goes once the job is done.
        QTRY_VERIFY(!visibleProgressWindow());
    }
    // The window's word is a text like any other: the server's where it has one, else the
    // built-in one of the language the texts were last loaded in.
    void progressWindowSpeaksTheLoadedLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("serverTexts");
        QTest::addColumn<QString>("word");
        QTest::newRow("zh-TW built in") << QStringLiteral("zh-TW") << QByteArray("{}") << QStringLiteral("列印中");
        QTest::newRow("id built in") << QStringLiteral("id") << QByteArray("{}") << QStringLiteral("Mencetak");
        QTest::newRow("vi built in") << QStringLiteral("vi") << QByteArray("{}") << QStringLiteral("Đang in");
        QTest::newRow("the server's own")
            << QStringLiteral("id") << QByteArray(R"({"print_in_progress":"Sedang dicetak"})")
            << QStringLiteral("Sedang dicetak");
    }
    void progressWindowSpeaksTheLoadedLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, serverTexts);
        QFETCH(QString, word);
        FakeServer server;
        ScopedServerUrl url(server.baseUrl());
        server.on("", QStringLiteral("/api/language_api.php"),
                  FakeServer::Response::json(R"({"status":"ok","translations":)" + serverTexts + "}"));
        const auto forgetTexts = qScopeGuard([] { AppText::clear(); });
        awaitTask(AppText::load(language, {QStringLiteral("print_in_progress")}));
        QCOMPARE(AppText::currentLanguage(), language);

        ProgressWindowWatch watch;
        qApp->installEventFilter(&watch);
        const QByteArray pdf = buildLabelPdf(QStringLiteral("label"), [](PdfDocumentBuilder&, const QRectF&) {});
        QVERIFY(awaitTask(PdfPrinter::instance().print(pdf, labelPrintFormat(), QStringLiteral("TovraMachineQr"))));
        qApp->removeEventFilter(&watch);
        QCOMPARE(watch.shownText, word + QStringLiteral("  TovraMachineQr"));
        watch.picture.save(artifactPath(QStringLiteral("print_progress_word_%1.png").arg(QTest::currentDataTag())));
    }
    // The progress window belongs to the window that was active when printing began; that
    // window closed while the pages print takes the progress window with it, and the end of the
    // job leaves it alone.
    void theWindowUnderTheProgressClosingMidwayEndsTheJobCleanly()
    {
        auto* window = new QWidget;
        window->resize(300, 200);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QPointer<QProgressDialog> progress;
        // Pages enough to be still printing when the window goes.
        PdfDocumentBuilder builder(labelPrintFormat());
        for (int page = 1; page < 40; ++page) {
            builder.fillRect(QRectF(5, 5, 40, 70));
            builder.newPage();
        }
        const QByteArray pdf = builder.finish();
        QCoro::Task<bool> printing =
            PdfPrinter::instance().print(pdf, labelPrintFormat(), QStringLiteral("TovraMachineQr"));
        QTRY_VERIFY((progress = visibleProgressWindow()));
        QCOMPARE(progress->parentWidget(), window);
        delete window;
        QVERIFY(!progress);
        QVERIFY(awaitTask(std::move(printing), 60000));
    }
};

TOVRA_TEST(PrintedDocumentsTest)
#include "printed_documents_test.moc"
