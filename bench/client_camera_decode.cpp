#include "bench_client.h"
#include "bench_probe.h"
#include "core/platform/camera_frame_decoder.h"
#include "support/camera_frames.h"

#include <QGuiApplication>

#include <vector>

namespace {

constexpr int kRepeats = 15;

// The median time of decoding one frame on this thread, as the scanner's worker does.
double decodeMs(const QImage& frame, const QList<BarcodeSymbology>& symbologies, int expected)
{
    std::vector<double> times;
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        const long long start = bench::monotonicNs();
        const QList<DetectedBarcode> found = decodeCameraFrame(frame, symbologies);
        times.push_back(bench::msSince(start));
        if (found.size() != expected) {
            return -1;
        }
    }
    return bench::medianOf(times);
}

} // namespace

int benchClientCameraDecode(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QSize size(1280, 720);
    const double label =
        decodeMs(renderCameraFrame(size, {{ZXing::BarcodeFormat::Code128, "JC20261020-001", QPointF(640, 360), 4, 2}}),
                 kLabelSymbologies, 1);
    const double badge =
        decodeMs(renderCameraFrame(size, {{ZXing::BarcodeFormat::QRCode, kBadgePayload, QPointF(640, 360), 5}}),
                 kBadgeSymbologies, 1);
    // A frame without a code is the common case and the slowest: every reader looks everywhere.
    const double empty = decodeMs(renderCameraFrame(size), kLabelSymbologies, 0);
    if (label < 0 || badge < 0 || empty < 0) {
        return 1;
    }
    bench::report("camera_label_ms", label);
    bench::report("camera_badge_ms", badge);
    bench::report("camera_empty_ms", empty);
    return 0;
}
