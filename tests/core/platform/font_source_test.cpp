#include "core/platform/font_source.h"
#include "core/platform/label_fonts.h"
#include "support/await.h"
#include "support/fake_font_source.h"
#include "support/fake_server.h"
#include "support/test_registry.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QCoroTask>

namespace {

// Points the web-font source at a base address for the lifetime of this object and starts
// from a fresh source, without anything fetched before.
class ScopedFontBaseUrl {
public:
    explicit ScopedFontBaseUrl(const QString& url)
        : _previous(qgetenv("TOVRA_FONT_BASE_URL"))
    {
        qputenv("TOVRA_FONT_BASE_URL", url.toUtf8());
        FontSource::install(nullptr);
    }
    ~ScopedFontBaseUrl()
    {
        if (_previous.isEmpty()) {
            qunsetenv("TOVRA_FONT_BASE_URL");
        } else {
            qputenv("TOVRA_FONT_BASE_URL", _previous);
        }
        FontSource::install(nullptr);
    }

private:
    QByteArray _previous;
};

const QString kFontPath = QStringLiteral("/s/notosanstc/v1/NotoSansTC-ExtraBold.ttf");

} // namespace

class FontSourceTest : public QObject {
    Q_OBJECT
private slots:
    void baseAddressComesFromTheEnvironmentWhenAcceptable_data()
    {
        QTest::addColumn<QString>("env");
        QTest::addColumn<QString>("expected");
        QTest::newRow("https mirror") << "https://fonts.example.com/tc/"
                                      << "https://fonts.example.com/tc/NotoSansTC-Bold.ttf";
        QTest::newRow("loopback") << "http://127.0.0.1:9/f"
                                  << "http://127.0.0.1:9/f/NotoSansTC-Bold.ttf";
    }
    void baseAddressComesFromTheEnvironmentWhenAcceptable()
    {
        QFETCH(QString, env);
        QFETCH(QString, expected);
        ScopedFontBaseUrl base(env);
        QCOMPARE(notoSansTcUrl(NotoSansTcWeight::Bold).toString(), expected);
    }

    void unacceptableAddressMeansNoSourceAndNoRequest_data()
    {
        QTest::addColumn<QString>("env");
        QTest::newRow("plain http elsewhere") << "http://fonts.example.com";
        QTest::newRow("user info") << "https://user:secret@fonts.example.com";
    }
    void unacceptableAddressMeansNoSourceAndNoRequest()
    {
        QFETCH(QString, env);
        ScopedFontBaseUrl base(env);
        // A setting that is not acceptable means no source at all, so no download is tried.
        QVERIFY(webFontBaseUrl().isEmpty());
        QVERIFY_THROWS_EXCEPTION(FontDownloadError,
                                 awaitTask(FontSource::instance().notoSansTc(NotoSansTcWeight::Bold), 2000));
    }

    void fetchedFontIsKeptForTheProcess()
    {
        FakeServer server;
        server.on("GET", kFontPath, FakeServer::Response::text("font bytes"));
        ScopedFontBaseUrl base(server.baseUrl().toString() + QStringLiteral("/s/notosanstc/v1/"));

        FontSource& source = FontSource::instance();
        QCOMPARE(awaitTask(source.notoSansTc(NotoSansTcWeight::ExtraBold)), QByteArray("font bytes"));
        QCOMPARE(awaitTask(source.notoSansTc(NotoSansTcWeight::ExtraBold)), QByteArray("font bytes"));
        const QList<FakeServer::Request> requests = server.requestsTo(kFontPath);
        QCOMPARE(requests.size(), 1);
        QVERIFY(!requests.constFirst().hasHeader("Cookie"));
    }

    void failedDownloadIsTriedAgainNextTime()
    {
        FakeServer server;
        server.onSequence("GET", kFontPath,
                          {FakeServer::Response::text("missing", 404), FakeServer::Response::text("font bytes")});
        ScopedFontBaseUrl base(server.baseUrl().toString() + QStringLiteral("/s/notosanstc/v1"));

        FontSource& source = FontSource::instance();
        QVERIFY_THROWS_EXCEPTION(FontDownloadError, awaitTask(source.notoSansTc(NotoSansTcWeight::ExtraBold)));
        QCOMPARE(awaitTask(source.notoSansTc(NotoSansTcWeight::ExtraBold)), QByteArray("font bytes"));
    }

    void unreachableServiceFailsAsDownloadError()
    {
        FakeServer server;
        const QString url = server.baseUrl().toString();
        server.close();
        ScopedFontBaseUrl base(url);
        QVERIFY_THROWS_EXCEPTION(FontDownloadError,
                                 awaitTask(FontSource::instance().notoSansTc(NotoSansTcWeight::Regular)));
    }

    // Font files are mapped once for the process, not copied for every reader.
    void systemFileIsMappedOnce()
    {
        const QString path = labelSystemFonts().pairs.constFirst().second.path;
        ScopedFontBaseUrl base{QString()};
        FontSource& source = FontSource::instance();
        const QByteArray first = source.readFontFile(path);
        FontSource::install(nullptr);
        const QByteArray again = FontSource::instance().readFontFile(path);
        QCOMPARE(first.size(), QFileInfo(path).size());
        QCOMPARE(again.constData(), first.constData());
        QCOMPARE(again, localFontData(path));
    }

    void systemFilesAreReadWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("font.ttf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("0123456789");
        file.close();

        ScopedFontBaseUrl base{QString()};
        FontSource& source = FontSource::instance();
        QVERIFY(source.fontFileExists(path));
        QCOMPARE(source.readFontFile(path), QByteArray("0123456789"));
        QVERIFY(!source.fontFileExists(dir.path()));
        QVERIFY(!source.fontFileExists(dir.filePath(QStringLiteral("missing.ttf"))));
        QVERIFY_THROWS_EXCEPTION(FontFileError, source.readFontFile(dir.filePath(QStringLiteral("missing.ttf"))));
    }
};

TOVRA_TEST(FontSourceTest)
#include "font_source_test.moc"
