/*
 * Feeds PDFs to the preview widget, either as finished bytes through showPdf or as a coroutine
 * that showBuilt runs, and checks that the bytes and page count it reports match. The helpers make
 * the documents with fonts of the system, so the pages carry real text. A failed build has to pass
 * its exception to whoever awaits showBuilt and leave the preview empty.
 */
#include "core/jobs/job_label_pdf.h"
#include "core/platform/label_fonts.h"
#include "core/platform/pdf_document_builder.h"
#include "support/await.h"
#include "support/fake_font_source.h"
#include "support/image_ink.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "ui/platform/pdf_preview_view.h"

#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QTest>
#include <QCoroTask>

namespace {

// The first font pair is taken unchecked, so the list must not be empty. Each page gets its own
// text, because a blank page would give the ink check nothing to find.
QByteArray twoPagePdf()
{
    PdfTextStyle style;
    style.font = localPdfFont(labelSystemFonts().pairs.constFirst().second);
    style.sizePt = 28;
    style.alignment = Qt::AlignCenter;
    PdfDocumentBuilder pdf(PdfPageFormat{210, 148, QMarginsF(3, 5.5, 4, 5.5)});
    pdf.drawText(pdf.contentBox(), QStringLiteral("流程加工單憑證 1 / 2"), style);
    pdf.newPage();
    pdf.drawText(pdf.contentBox(), QStringLiteral("流程加工單憑證 2 / 2"), style);
    return pdf.finish();
}

QByteArray jobLabelPdf()
{
    const auto& [regular, bold] = labelSystemFonts().pairs.constFirst();
    const JobLabelFontPair fonts{PdfFont::fromData(localFontData(regular.path), regular.family),
                                 PdfFont::fromData(localFontData(bold.path), bold.family)};
    return buildJobLabelPdf(QStringLiteral("C123"), QStringLiteral("DWG-9"), fonts, QStringLiteral("J1"), 7);
}

} // namespace

class PdfPreviewViewTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheDocumentBuiltOnDemand()
    {
        PdfPreviewView view;
        view.resize(600, 800);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        int builds = 0;
        const QByteArray pdf = twoPagePdf();
        // The lambda is a coroutine, and its captures live in the lambda object, not in the
        // coroutine's frame. That temporary lasts to the end of this statement, so the task has to
        // be awaited within it.
        awaitTask(view.showBuilt([&]() -> QCoro::Task<QByteArray> {
            ++builds;
            co_return pdf;
        }));
        QCOMPARE(builds, 1);
        QCOMPARE(view.pdf(), pdf);
        QCOMPARE(view.pageCount(), 2);
        auto* pages = view.findChild<QPdfView*>(QStringLiteral("pdfPreviewPages"));
        QVERIFY(pages && pages->document());
        // Asks the inner QPdfView as well, since the count above is only what the preview says of
        // itself.
        QCOMPARE(pages->document()->pageCount(), 2);
        // The view draws its pages as their pictures come in.
        QTRY_VERIFY(!inkBounds(pages->grab().toImage()).isNull());
        saveScreenshot(view, QStringLiteral("pdf_preview_view.png"));
    }

    // What is handed to the print dialog is what the preview shows.
    void showsALabelAsItIs()
    {
        const QByteArray pdf = jobLabelPdf();
        PdfPreviewView preview;
        // The widget is never shown, so the bytes and the page count must be ready as soon as
        // showPdf returns.
        preview.showPdf(pdf);
        QCOMPARE(preview.pdf(), pdf);
        QCOMPARE(preview.pageCount(), 1);
    }

    void failedBuildReachesTheCallerAndShowsNothing()
    {
        PdfPreviewView view;
        // A document is loaded first, so that the zero pages below prove the failure cleared it.
        view.showPdf(twoPagePdf());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(view.showBuilt([]() -> QCoro::Task<QByteArray> {
                                     throw std::runtime_error("font source failed");
                                     // Never reached, but it makes the lambda a coroutine. Without
                                     // it the exception would be thrown by the call itself, before
                                     // there was a task to carry it.
                                     co_return QByteArray();
                                 })));
        QCOMPARE(view.pageCount(), 0);
        QVERIFY(view.pdf().isEmpty());
    }
};

TOVRA_TEST(PdfPreviewViewTest)
#include "pdf_preview_view_test.moc"
