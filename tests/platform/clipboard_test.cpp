/*
 * Checks the application's clipboard against Qt's system clipboard in both directions: text is
 * written through the first and read from the second, images the other way round.
 */
#include "platform/clipboard.h"
#include "support/test_registry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

class ClipboardTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function, so a clipboard installed elsewhere does not
    // carry over.
    void init() { Clipboard::install(nullptr); }

    void textGoesToTheSystemClipboard()
    {
        Clipboard::instance().setText(QStringLiteral("故障維修紀錄_A.xlsx"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("故障維修紀錄_A.xlsx"));
    }

    void offeredImageIsRead()
    {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(picture);
        const auto read = Clipboard::instance().image();
        QVERIFY(read);
        QCOMPARE(read->size(), QSize(40, 30));
        QCOMPARE(QColor(read->pixel(5, 5)), QColor(Qt::red));
    }

    // Text without a picture must give an empty result, not an empty image.
    void textOnlyOffersNoImage()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("just text"));
        QVERIFY(!Clipboard::instance().image());
    }
};

TOVRA_TEST(ClipboardTest)
#include "clipboard_test.moc"
