/*
 * Checks the dialog that shows a control number as a barcode, by opening it over a shown window
 * and reading its picture back. Each test keeps the task from DialogScene::open and looks at done,
 * which turns true only when the dialog's own task has finished, so closing is seen the way a
 * caller awaiting the dialog sees it. For its contents, the box is grabbed, set on white and
 * handed to a decoder or an ink check.
 */
#include "core/l10n/app_text.h"
#include "support/barcode_reading.h"
#include "support/image_ink.h"
#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "ui/jobs/close_barcode_dialog.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/theme.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace {

// A window to open the dialog over, and whether the dialog's task has completed.
struct DialogScene {
    QWidget window;
    bool done = false;

    DialogScene()
    {
        applyTovraTheme(*qApp);
        AppText::clear();
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    QCoro::Task<void> open(QString controlNo)
    {
        co_await showCloseBarcodeDialog(&window, std::move(controlNo), QStringLiteral("close_barcode_force_title"));
        // Reached only after the dialog's task completes, and it writes to the scene, so the scene
        // has to outlive the task. The tests declare the scene first, which destroys it last.
        done = true;
    }

    QDialog* dialog() const { return window.findChild<QDialog*>(QStringLiteral("closeBarcodeDialog")); }
};

// The box as a scanner sees it: on white with a quiet zone around.
QImage boxOnWhite(QWidget* box)
{
    const QImage drawn = box->grab().toImage();
    // Adds 40 pixels on each side: at a device pixel ratio of 1 the 280 by 88 box becomes a 360 by
    // 168 image.
    QImage image(drawn.size() + QSize(80, 80), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(40, 40, drawn);
    return image;
}

} // namespace

class CloseBarcodeDialogTest : public QObject {
    Q_OBJECT
private slots:
    void symbolIsTheTrimmedNumber()
    {
        DialogScene scene;
        QCoro::Task<void> task = scene.open(QStringLiteral("  JC20261020-001 "));
        QTRY_VERIFY(scene.dialog() && scene.dialog()->isVisible());
        QDialog* dialog = scene.dialog();
        QWidget* box = dialog->findChild<QWidget*>(QStringLiteral("closeBarcodeBox"));
        QCOMPARE(box->size(), QSize(280, 88));
        const std::optional<DecodedBarcode> read = readBarcode(boxOnWhite(box));
        QVERIFY(read);
        // The two leading blanks and the trailing one must be gone from the symbol itself, which
        // the caption alone would not prove.
        QCOMPARE(read->text, QStringLiteral("JC20261020-001"));
        QCOMPARE(read->format, QStringLiteral("Code128"));
        auto* caption = dialog->findChild<QLabel*>(QStringLiteral("closeBarcodeCaption"));
        QCOMPARE(caption->text(), appText("control_no") + QStringLiteral("：JC20261020-001"));
        QCOMPARE(caption->font().pixelSize(), 16);
        QCOMPARE(caption->font().weight(), QFont::DemiBold);
        // QRect::bottom() is top + height - 1, hence the extra 1: a box at 0 with height 88 ends
        // at 87, and a caption starting at 100 leaves 100 - 87 - 1 = 12 clear pixels.
        QCOMPARE(caption->geometry().top() - box->geometry().bottom() - 1, 12);
        saveScreenshot(*dialog, QStringLiteral("close_barcode_dialog.png"));

        QVERIFY(!scene.done);
        dialog->findChild<QPushButton*>(QStringLiteral("closeDialogButton"))->click();
        QTRY_VERIFY(scene.done);
    }

    void numberOutsideCode128ShowsAnEmptyBox()
    {
        DialogScene scene;
        QCoro::Task<void> task = scene.open(QStringLiteral("製令一號"));
        QTRY_VERIFY(scene.dialog() && scene.dialog()->isVisible());
        QWidget* box = scene.dialog()->findChild<QWidget*>(QStringLiteral("closeBarcodeBox"));
        // No ink at all is expected, so neither a partial symbol nor a frame may be drawn.
        QVERIFY(inkBounds(boxOnWhite(box)).isNull());
        QCOMPARE(scene.dialog()->findChild<QLabel*>(QStringLiteral("closeBarcodeCaption"))->text(),
                 appText("control_no") + QStringLiteral("：製令一號"));
        saveScreenshot(*scene.dialog(), QStringLiteral("close_barcode_dialog_cjk.png"));
        scene.dialog()->reject();
        QTRY_VERIFY(scene.done);
    }

    void blankNumberOpensNothing()
    {
        DialogScene scene;
        QCoro::Task<void> task = scene.open(QStringLiteral("   "));
        // Checked with no wait: for a blank number the task must finish inside the open call,
        // before the event loop runs again.
        QVERIFY(scene.done);
        QVERIFY(!scene.dialog());
    }

    void escapeOrAClickOutsideCloses_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("click outside") << false;
    }
    void escapeOrAClickOutsideCloses()
    {
        QFETCH(bool, escape);
        DialogScene scene;
        QCoro::Task<void> task = scene.open(QStringLiteral("C1"));
        QTRY_VERIFY(scene.dialog() && scene.dialog()->isVisible());
        if (escape) {
            QTest::keyClick(scene.dialog(), Qt::Key_Escape);
        } else {
            // Through the window, as a real click comes: the popup sees it land outside.
            QTest::mouseClick(scene.window.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
        }
        QTRY_VERIFY(scene.done);
    }
};

TOVRA_TEST(CloseBarcodeDialogTest)
#include "close_barcode_dialog_test.moc"
