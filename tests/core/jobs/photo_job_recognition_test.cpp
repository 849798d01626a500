/*
 * The tests cover a job picture's way to the recognition service and back: the file name chosen
 * from its first bytes, the multipart upload, the reading of the reply, and the time limit. Apart
 * from the file name test, they go through recognise(), which awaits one call with a fixed cookie,
 * so the fake server's answer must be set up first. A refusal comes back as a reply with success
 * false and a text, while a malformed process list throws.
 */
#include "core/jobs/photo_job_image.h"
#include "core/jobs/photo_job_recognition.h"
#include "core/l10n/app_text.h"
#include "support/await.h"
#include "support/server_scene.h"
#include "support/test_registry.h"
#include "support/time_limits.h"

#include <QTest>

namespace {

const QString kGeminiPath = QStringLiteral("/api/photo_job_analyze_api.php");

using RecognitionScene = ServerScene;

// The defaults serve the tests that look only at the reply; the upload test passes its own image
// and name. That test also compares the cookie set here, so the two must change together.
PhotoJobRecognitionReply recognise(const QByteArray& image = "\xFF\xD8\xFF",
                                   const QString& fileName = QStringLiteral("erp_screenshot.jpg"))
{
    return awaitTask(recognisePhotoJob(geminiPhotoJobService(), image, fileName, QStringLiteral("PHPSESSID=p1")));
}

} // namespace

class PhotoJobRecognitionTest : public QObject {
    Q_OBJECT
private slots:
    // The refusals test loads translations; clearing before each row keeps them out of the rows
    // and tests that follow.
    void init() { AppText::clear(); }

    void fileNameFollowsTheContent_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF\xE0") << "erp_screenshot.jpg";
        QTest::newRow("jpeg, three bytes") << QByteArray("\xFF\xD8\xFF") << "erp_screenshot.jpg";
        // The JPEG mark is three bytes long, FF D8 FF. With only two of them the name falls back
        // to png, which is also the answer for content not recognised.
        QTest::newRow("two jpeg bytes") << QByteArray("\xFF\xD8") << "erp_screenshot.png";
        // The length is given because the literal holds NUL bytes; without it the array would end
        // after "RIFF$" and never reach the WEBP mark.
        QTest::newRow("webp") << QByteArray("RIFF\x24\0\0\0WEBPVP8 ", 16) << "erp_screenshot.webp";
        // One byte short: four for RIFF, four for the size and four for WEBP make twelve, so the
        // mark is incomplete and the name falls back to png.
        QTest::newRow("riff, eleven bytes") << QByteArray("RIFF\x24\0\0\0WEB", 11) << "erp_screenshot.png";
        // RIFF alone is not enough, as other formats share it; bytes 8 to 11 must read WEBP.
        QTest::newRow("riff wave") << QByteArray("RIFF\x24\0\0\0WAVE", 12) << "erp_screenshot.png";
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1A\n") << "erp_screenshot.png";
        QTest::newRow("nothing") << QByteArray() << "erp_screenshot.png";
    }
    void fileNameFollowsTheContent()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QCOMPARE(filenameForImageBytes(bytes), name);
    }

    void uploadIsOneImagePartWithTheCookieOnly_data()
    {
        QTest::addColumn<QString>("fileName");
        // The image sent is a JPEG in both rows, so a .webp name arriving unchanged shows that the
        // upload does not rename by content.
        QTest::newRow("screenshot") << "erp_screenshot.webp";
        QTest::newRow("picked file") << "單據 1.jpg";
    }
    void uploadIsOneImagePartWithTheCookieOnly()
    {
        QFETCH(QString, fileName);
        RecognitionScene scene;
        scene.server.on("POST", kGeminiPath, FakeServer::Response::json(R"({"success":true})"));
        // Five bytes and the seven of "picture" make 12. The explicit length carries the data past
        // the NUL in fourth place, so the body comparison would catch an upload cut off there.
        const QByteArray image("\xFF\xD8\xFF\x00\x01picture", 12);
        recognise(image, fileName);
        const FakeServer::Request request = scene.server.requestsTo(kGeminiPath).first();
        QVERIFY(request.rawQuery.isEmpty());
        QCOMPARE(request.parts.size(), 1);
        const FakeServer::MultipartPart& part = request.parts.first();
        QCOMPARE(part.name, QByteArray("image"));
        QCOMPARE(QString::fromUtf8(part.fileName), fileName);
        // The part has the general binary type even though its bytes are a JPEG.
        QCOMPARE(part.contentType, QByteArray("application/octet-stream"));
        QCOMPARE(part.body, image);
        QCOMPARE(request.header("Cookie"), QByteArray("PHPSESSID=p1"));
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
        QVERIFY(!request.hasHeader("Accept"));
    }

    void successfulReplyIsRead_data()
    {
        // A piece of JSON with its own leading comma, so that the empty "missing" row leaves out
        // the key and the reply still parses.
        QTest::addColumn<QByteArray>("quantity");
        QTest::addColumn<QString>("shown");
        QTest::newRow("12") << QByteArray(R"(,"quantity":12)") << "12";
        QTest::newRow("\"12\"") << QByteArray(R"(,"quantity":"12")") << "12";
        // Only whole numbers above zero are shown; anything else leaves the quantity empty without
        // failing the reply.
        QTest::newRow("0") << QByteArray(R"(,"quantity":0)") << "";
        QTest::newRow("-1") << QByteArray(R"(,"quantity":-1)") << "";
        QTest::newRow("12.5") << QByteArray(R"(,"quantity":12.5)") << "";
        // Refused although it equals 12: the written form counts, not just the value. The string
        // "12" above is accepted.
        QTest::newRow("12.0") << QByteArray(R"(,"quantity":12.0)") << "";
        QTest::newRow("true") << QByteArray(R"(,"quantity":true)") << "";
        QTest::newRow("beyond 64 bits") << QByteArray(R"(,"quantity":123456789012345678901234)") << "";
        QTest::newRow("missing") << QByteArray() << "";
    }
    void successfulReplyIsRead()
    {
        QFETCH(QByteArray, quantity);
        QFETCH(QString, shown);
        RecognitionScene scene;
        scene.server.on("POST", kGeminiPath,
                        FakeServer::Response::json(R"({"success":true,"job_no":"MO-1","control_no":null,"drawing_no":7)"
                                                   + quantity + R"(,"processes":[
            {"process_name":"車床","display_name":"CNC 車床","code":"A01","default_vendor":"甲"},
            {"process_name":"銑床","display_name":"","code":5},{}]})"));
        const PhotoJobRecognitionReply reply = recognise();
        QVERIFY(reply.success);
        const PhotoJobRecognition& read = reply.recognition;
        QCOMPARE(read.fields.jobNo, QStringLiteral("MO-1"));
        // Fields are read leniently: a null gives empty text and a number gives its digits, so
        // drawing_no 7 becomes "7" and the code 5 further down becomes "5".
        QCOMPARE(read.fields.controlNo, QString());
        QCOMPARE(read.drawingNo, QStringLiteral("7"));
        QCOMPARE(read.quantity, shown);
        // The empty {} counts as a step too; it is kept with an empty shown name, as the last
        // check confirms.
        QCOMPARE(read.processes.size(), size_t(3));
        QCOMPARE(read.processes[0].shownName, QStringLiteral("CNC 車床"));
        QCOMPARE(read.processes[0].processName, QStringLiteral("車床"));
        QCOMPARE(read.processes[0].defaultVendor, QStringLiteral("甲"));
        // An empty display name shows the process name, so the step is not dropped unseen.
        QCOMPARE(read.processes[1].shownName, QStringLiteral("銑床"));
        QCOMPARE(read.processes[1].code, QStringLiteral("5"));
        QCOMPARE(read.processes[2].shownName, QString());
    }

    void refusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("message before key")
            << 200 << QByteArray(R"({"success":false,"message":"圖片模糊","message_key":"no_job_image"})")
            << QStringLiteral("圖片模糊");
        QTest::newRow("key when message empty")
            << 200 << QByteArray(R"({"success":false,"message":"","message_key":"no_job_image"})")
            << QStringLiteral("沒有圖片");
        QTest::newRow("neither") << 200 << QByteArray(R"({"success":false})") << QStringLiteral("辨識失敗");
        // The status alone makes this a refusal, and the message in the body is still the text
        // shown.
        QTest::newRow("success on 500") << 500 << QByteArray(R"({"success":true,"message":"伺服器錯誤"})")
                                        << QStringLiteral("伺服器錯誤");
        // A body that is not JSON, or is JSON but no object, is returned as a refusal with the
        // general text instead of being thrown.
        QTest::newRow("not json") << 200 << QByteArray("<html>") << QStringLiteral("辨識失敗");
        QTest::newRow("a list") << 200 << QByteArray("[]") << QStringLiteral("辨識失敗");
    }
    void refusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, refusal);
        RecognitionScene scene;
        scene.server.on(
            "", QStringLiteral("/api/language_api.php"),
            FakeServer::Response::json(
                R"({"status":"ok","translations":{"no_job_image":"沒有圖片","recognition_failed":"辨識失敗"}})"));
        // The load must finish before recognise() runs, because the rows without a message take
        // their text from these two translations.
        QVERIFY(awaitTask(AppText::load(QStringLiteral("zh-TW"),
                                        {QStringLiteral("no_job_image"), QStringLiteral("recognition_failed")})));
        scene.server.on("POST", kGeminiPath, FakeServer::Response::json(body, status));
        const PhotoJobRecognitionReply reply = recognise();
        QVERIFY(!reply.success);
        QCOMPARE(reply.refusal, refusal);
    }

    void malformedProcessesFail_data()
    {
        QTest::addColumn<QByteArray>("processes");
        QTest::newRow("not a list") << QByteArray(R"("車床")");
        // One bad entry fails the whole reply, although the entry before it could be read.
        QTest::newRow("an entry not a map") << QByteArray(R"([{"process_name":"車床"},"銑床"])");
    }
    void malformedProcessesFail()
    {
        QFETCH(QByteArray, processes);
        RecognitionScene scene;
        scene.server.on("POST", kGeminiPath,
                        FakeServer::Response::json(R"({"success":true,"processes":)" + processes + "}"));
        // The reply says success, so this is not reported as a refusal: the exception passes
        // through recognise() to the caller.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, recognise());
    }

    // The 100 s cover the whole exchange: a body trickling after a quick head ends there too.
    void limitCoversTheWholeExchange()
    {
        RecognitionScene scene;
        // First case: the server gives no answer at all, so the wait for the reply's head must end
        // at the limit.
        ScopedTimeLimitCut::silence(scene.server, "POST", kGeminiPath);
        ScopedTimeLimitCut divisor("POST", kGeminiPath);
        const QString wrongTime =
            ScopedTimeLimitCut::checkTimesOutAt(std::chrono::milliseconds(100000), [] { recognise(); });
        QVERIFY2(wrongTime.isEmpty(), qPrintable(wrongTime));

        // Second case, on the same route and with the cut still in force. A limit that stopped
        // counting once the head arrived would pass the first check and fail this one.
        ScopedTimeLimitCut::trickle(scene.server, "POST", kGeminiPath);
        const QString trickledTime =
            ScopedTimeLimitCut::checkTimesOutAt(std::chrono::milliseconds(100000), [] { recognise(); });
        QVERIFY2(trickledTime.isEmpty(), qPrintable(trickledTime));
    }
};

TOVRA_TEST(PhotoJobRecognitionTest)
#include "photo_job_recognition_test.moc"
