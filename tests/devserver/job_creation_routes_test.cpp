#include "core/jobs/create_job_request.h"
#include "core/jobs/job_detail_endpoint.h"
#include "core/jobs/photo_job_recognition.h"
#include "core/l10n/app_text.h"
#include "dev_server.h"
#include "support/await.h"
#include "support/fake_server.h"
#include "support/test_registry.h"

#include <QTest>

namespace {

// The part after the equals sign must be the key that CreationStandIn puts into the sessions.
const QString kCookie = QStringLiteral("PHPSESSID=creation-test");

// The stand-in with an office session under kCookie.
struct CreationStandIn {
    // The order of the members matters: the initialiser of url starts the server, so server must
    // be declared first. Destruction runs the other way round, the address before the server.
    devserver::DevServer server;
    ScopedServerUrl url{QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.start(0)))};

    CreationStandIn()
    {
        // The server is already running when this body is entered, hence the lock.
        std::lock_guard lock(server.state().mutex);
        server.state().sessions["creation-test"] = "O001";
    }
};

QStringList processNames(const Json& reply)
{
    QStringList names;
    for (const Json& process : jsonObjectList(reply, "processes")) {
        // One step becomes name/code/vendor, with nothing between the slashes where a value is
        // missing: a step known by name alone gives 車削//.
        names << jsonText(process, "process_name") + QLatin1Char('/') + jsonText(process, "process_code")
                + QLatin1Char('/') + jsonText(process, "default_vendor");
    }
    return names;
}

Json detail(const QString& controlNo)
{
    const HttpReply reply = awaitTask(fetchJobDetail(controlNo, QStringLiteral("zh-TW")));
    return parseJsonObject(reply.body).value_or(Json::object());
}

} // namespace

// The creation and recognition requests against the stand-in.
class JobCreationRoutesTest : public QObject {
    Q_OBJECT
private slots:
    void init() { AppText::clear(); }

    void createdOrderOpensWithTheMaterialStepFirst()
    {
        CreationStandIn standIn;
        // An order from the form gives step names only; one from a photo brings code and vendor as
        // well. Neither lists 材料, yet both must come back with it in front.
        const NewJobOrder byForm{QStringLiteral("JC-NEW-1"), QStringLiteral("D-1"), 40, QStringList{"車削", "研磨"}};
        QVERIFY(awaitTask(createJob(byForm, kCookie)).created);
        const NewJobOrder byPhoto{QStringLiteral("JC-NEW-2"), QStringLiteral("D-2"), 9,
                                  std::vector<NewJobProcess>{{"電鍍", "D03", "宏昌電鍍"}}};
        QVERIFY(awaitTask(createJob(byPhoto, kCookie)).created);

        const Json first = detail(QStringLiteral("JC-NEW-1"));
        QCOMPARE(processNames(first), (QStringList{"材料/材料/", "車削//", "研磨//"}));
        QCOMPARE(jsonInt(jsonMember(first, "job"), "quantity"), 40LL);
        QCOMPARE(processNames(detail(QStringLiteral("JC-NEW-2"))), (QStringList{"材料/材料/", "電鍍/D03/宏昌電鍍"}));
    }

    void knownControlNumberIsRefused()
    {
        CreationStandIn standIn;
        const NewJobOrder known{QStringLiteral("JC20261020-001"), QStringLiteral("D"), 1, QStringList{}};
        const CreateJobReply reply = awaitTask(createJob(known, kCookie));
        QVERIFY(!reply.created);
        QCOMPARE(reply.message, appText("control_no_already_exists"));
    }

    void recognitionReadsPicturesOnly_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<bool>("recognised");
        QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF\xE0 rest") << true;
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1A\n rest") << true;
        // The length is given because the data holds zero bytes; without it the array would end
        // before the first of them, after five bytes.
        QTest::newRow("webp") << QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16) << true;
        QTest::newRow("gif") << QByteArray("GIF89a rest") << false;
        // Starts like the webp row and differs only after the size field, so RIFF alone must not
        // be enough.
        QTest::newRow("riff without webp") << QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16) << false;
    }
    void recognitionReadsPicturesOnly()
    {
        QFETCH(QByteArray, image);
        QFETCH(bool, recognised);
        CreationStandIn standIn;
        // The name x.png is the same for every row, so the outcome has to come from the bytes.
        for (const PhotoJobService* service : {&geminiPhotoJobService(), &mistralPhotoJobService()}) {
            const PhotoJobRecognitionReply reply =
                awaitTask(recognisePhotoJob(*service, image, QStringLiteral("x.png"), kCookie));
            QCOMPARE(reply.success, recognised);
            if (!recognised) {
                QCOMPARE(reply.refusal, appText("unsupported_image_type"));
                continue;
            }
            const PhotoJobRecognition& read = reply.recognition;
            QVERIFY(read.fields.controlNo.startsWith(QLatin1String("JC")));
            // The job number depends on the service: filled by the first, empty from the second.
            QCOMPARE(read.fields.jobNo.isEmpty(), service == &mistralPhotoJobService());
            QVERIFY(!read.drawingNo.isEmpty());
            QVERIFY(read.quantity.toInt() > 0);
            QCOMPARE(read.processes.size(), size_t(3));
            for (const PhotoJobRecognisedProcess& process : read.processes) {
                QVERIFY(!process.code.isEmpty() && !process.defaultVendor.isEmpty());
            }
            // The recognised number is fresh: creating it works.
            const NewJobOrder order{read.fields.controlNo, read.drawingNo, read.quantity.toLongLong(), QStringList{}};
            QVERIFY(awaitTask(createJob(order, kCookie)).created);
        }
    }
};

TOVRA_TEST(JobCreationRoutesTest)
#include "job_creation_routes_test.moc"
