#include "core/platform/program_modules.h"
#include "core/platform/system_camera_scanner.h"
#include "support/test_registry.h"

#include <QLibrary>
#include <QSignalSpy>
#include <QTest>

#include <optional>

namespace {

// Starts a session on the scanner and waits for its first failure or picture: the failure's
// reason, empty when a picture came, none when neither came.
std::optional<QString> firstOutcome(CameraScanner& scanner)
{
    std::unique_ptr<CameraScannerController> controller = scanner.createController({BarcodeSymbology::code128});
    QSignalSpy failed(controller.get(), &CameraScannerController::failed);
    QSignalSpy picture(controller.get(), &CameraScannerController::pictureChanged);
    controller->start();
    const bool came = QTest::qWaitFor([&] { return !failed.isEmpty() || !picture.isEmpty(); }, 5000);
    QCoro::waitFor(controller->dispose());
    if (!came) {
        return std::nullopt;
    }
    return failed.isEmpty() ? QString() : failed.first().first().toString();
}

} // namespace

class SystemCameraScannerTest : public QObject {
    Q_OBJECT

private slots:
    // A program looks in the build tree only when it lies inside it.
    void moduleFoldersOfAProgram_data()
    {
        QTest::addColumn<QString>("programDir");
        QTest::addColumn<QString>("buildTree");
        QTest::addColumn<QStringList>("expected");
        const QString modules = QStringLiteral("/work/build/modules");
        QTest::newRow("in the build tree") << QStringLiteral("/work/build/tests") << QStringLiteral("/work/build")
                                           << QStringList{QStringLiteral("/work/build/tests"), modules};
        QTest::newRow("build tree with a trailing slash")
            << QStringLiteral("/work/build/host") << QStringLiteral("/work/build/")
            << QStringList{QStringLiteral("/work/build/host"), modules};
        QTest::newRow("installed") << QStringLiteral("/opt/tovra/bin") << QStringLiteral("/work/build")
                                   << QStringList{QStringLiteral("/opt/tovra/bin")};
        QTest::newRow("a sibling whose name starts alike")
            << QStringLiteral("/work/build2/host") << QStringLiteral("/work/build")
            << QStringList{QStringLiteral("/work/build2/host")};
        QTest::newRow("the tree itself is no program folder of it")
            << QStringLiteral("/work/build") << QStringLiteral("/work/build")
            << QStringList{QStringLiteral("/work/build")};
        QTest::newRow("no build tree") << QStringLiteral("/work/build/host") << QString()
                                       << QStringList{QStringLiteral("/work/build/host")};
    }

    void moduleFoldersOfAProgram()
    {
        QFETCH(QString, programDir);
        QFETCH(QString, buildTree);
        QFETCH(QStringList, expected);
        QCOMPARE(programModuleDirs(programDir, buildTree, QStringLiteral("/work/build/modules")), expected);
    }

    // Without its module a session fails as one without a camera does, naming the module.
    void aMissingModuleFailsEverySession()
    {
        const std::unique_ptr<CameraScanner> scanner =
            createModuleCameraScanner(QStringLiteral("no_such_camera_module.so"));
        for (int session = 0; session < 2; ++session) {
            const std::optional<QString> reason = firstOutcome(*scanner);
            QVERIFY(reason);
            QVERIFY2(reason->contains(QStringLiteral("no_such_camera_module.so")), qPrintable(*reason));
        }
    }

    // The media libraries are loaded by the first camera session, not with the scanner; here,
    // without a video input, the session then fails with the module's own reason.
    void theModuleIsLoadedByTheFirstSession()
    {
        const std::unique_ptr<CameraScanner> scanner = createSystemCameraScanner();
        if (!scanner) {
            QSKIP("This build has no camera module.");
        }
        const QString path = programModulePath(systemCameraModuleFileName());
        QVERIFY(!path.isEmpty());
        QVERIFY(!QLibrary(path).isLoaded());
        const std::optional<QString> outcome = firstOutcome(*scanner);
        QVERIFY(QLibrary(path).isLoaded());
        // A failure (no video input here) or a picture, but from the module.
        QVERIFY(outcome);
        QVERIFY2(!outcome->contains(QStringLiteral("not found")), qPrintable(*outcome));
    }
};

TOVRA_TEST(SystemCameraScannerTest)
#include "system_camera_scanner_test.moc"
