#include "bench_client.h"
#include "bench_probe.h"
#include "core/platform/system_camera_scanner.h"
#include "support/await.h"
#include "support/camera_frames.h"

#include <QGuiApplication>

#include <memory>
#include <vector>

namespace {

constexpr int kSessions = 5;

// From a session's creation to its first answer, a picture or a failure (a machine without a
// camera); -1 when neither came.
double firstAnswerMs(CameraScanner& scanner)
{
    const long long start = bench::monotonicNs();
    std::unique_ptr<CameraScannerController> session = scanner.createController(kLabelSymbologies);
    bool answered = false;
    QObject::connect(session.get(), &CameraScannerController::pictureChanged, [&answered] { answered = true; });
    QObject::connect(session.get(), &CameraScannerController::failed, [&answered] { answered = true; });
    session->start();
    const bool done = bench::waitFor([&answered] { return answered; }, 20000);
    const double ms = bench::msSince(start);
    awaitTask(session->dispose());
    return done ? ms : -1;
}

} // namespace

// The camera choice as the scan screens make it, through this build's camera module: the first
// session loads the module, the later ones find it loaded.
int benchClientCameraStart(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const std::unique_ptr<CameraScanner> scanner = createSystemCameraScanner();
    if (!scanner) {
        return 1;
    }
    const double first = firstAnswerMs(*scanner);
    std::vector<double> later;
    for (int session = 1; session < kSessions; ++session) {
        later.push_back(firstAnswerMs(*scanner));
    }
    if (first < 0 || bench::medianOf(later) < 0) {
        return 1;
    }
    bench::report("camera_start_first_ms", first);
    bench::report("camera_start_later_ms", bench::medianOf(later));
    return 0;
}
