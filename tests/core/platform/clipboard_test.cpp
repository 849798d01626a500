#include "core/platform/clipboard.h"
#include "support/await.h"
#include "support/test_registry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>

class ClipboardTest : public QObject {
    Q_OBJECT
private slots:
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

    void imageBytesComeInTheFirstOfferedFileType_data()
    {
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QByteArray>("read");
        QTest::newRow("png before jpeg and webp")
            << QStringList{"image/webp", "image/jpeg", "image/png"} << QByteArray("png bytes");
        QTest::newRow("jpeg before webp") << QStringList{"image/webp", "image/jpeg"} << QByteArray("jpeg bytes");
        QTest::newRow("webp") << QStringList{"image/webp"} << QByteArray("webp bytes");
    }
    void imageBytesComeInTheFirstOfferedFileType()
    {
        QFETCH(QStringList, offered);
        QFETCH(QByteArray, read);
        auto* data = new QMimeData;
        for (const QString& type : offered) {
            data->setData(type, type.mid(6).toLatin1() + " bytes");
        }
        QGuiApplication::clipboard()->setMimeData(data);
        QCOMPARE(awaitTask(Clipboard::instance().imageBytes()), std::optional<QByteArray>(read));
    }

    void aBareBitmapIsOfferedAsPng()
    {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(0x21, 0x96, 0xF3));
        QGuiApplication::clipboard()->setImage(picture);
        const std::optional<QByteArray> bytes = awaitTask(Clipboard::instance().imageBytes());
        QVERIFY(bytes);
        QVERIFY(bytes->startsWith("\x89PNG\r\n\x1A\n"));
        const QImage decoded = QImage::fromData(*bytes, "PNG");
        QCOMPARE(decoded.size(), QSize(64, 48));
        QCOMPARE(QColor(decoded.pixel(10, 10)), QColor(0x21, 0x96, 0xF3));
    }

    void noImageIsNoneAndNoFailure_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text only") << "text/plain" << QByteArray("just text");
        QTest::newRow("empty png") << "image/png" << QByteArray();
    }
    void noImageIsNoneAndNoFailure()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, bytes);
        auto* data = new QMimeData;
        data->setData(type, bytes);
        QGuiApplication::clipboard()->setMimeData(data);
        QCOMPARE(awaitTask(Clipboard::instance().imageBytes()), std::nullopt);
    }

    void textOnlyOffersNoImage()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("just text"));
        QVERIFY(!Clipboard::instance().image());
    }
};

TOVRA_TEST(ClipboardTest)
#include "clipboard_test.moc"
