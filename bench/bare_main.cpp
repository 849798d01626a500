// The bare-Qt baselines of the benchmark: what Qt alone costs for the same work.
//   tovra_bench_bare window       a window with one CJK label: first frame, resident memory
//   tovra_bench_bare label N FONT_FILE FAMILY
//                                 N label pages with QPdfWriter in the same font, texts and
//                                 ZXing Code 128
//   tovra_bench_bare stats        the statistics workbooks with libxlsxwriter alone
#include "bare_stats.h"
#include "bench_probe.h"

#include <QApplication>
#include <QBuffer>
#include <QFontDatabase>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr double kMmPerInch = 25.4;

int window(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Tovra企業社 製令管理系統"));
    label.resize(1280, 720);
    // After the first frame, a second to settle, then the memory.
    bench::FirstFrameReport firstFrame(&label, [] {
        QTimer::singleShot(1000, [] {
            bench::report("rss_kb", double(bench::statusKb("VmRSS")));
            QApplication::quit();
        });
    });
    label.show();
    return app.exec();
}

// One label page: the header texts, the job number, a Code 128 symbol drawn as rectangles,
// the drawing number and the quantity, in one bold CJK font.
QByteArray labelPage(const QString& family)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(50, 80), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Landscape, QMarginsF()));
    QPainter painter(&writer);
    const double dots = writer.resolution() / kMmPerInch;
    const auto text = [&](double xMm, double yMm, double sizePt, const QString& line) {
        QFont font(family);
        font.setWeight(QFont::Bold);
        font.setPointSizeF(sizePt);
        painter.setFont(QFont(font, &writer));
        painter.drawText(QPointF(xMm * dots, yMm * dots), line);
    };
    painter.translate(80 * dots, 50 * dots);
    painter.rotate(180);
    text(4, 15, 20, QStringLiteral("製令單"));
    text(40, 8, 14, QStringLiteral("管制編號"));
    text(40, 15, 18, QStringLiteral("J2024-001"));
    const ZXing::BitMatrix bars =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::Code128).setMargin(0).encode(L"JC20261020-001", 0, 1);
    const double module = 64.0 / bars.width();
    for (int x = 0; x < bars.width(); ++x) {
        if (bars.get(x, 0)) {
            painter.fillRect(QRectF((8 + x * module) * dots, 18 * dots, module * dots, 12 * dots), Qt::black);
        }
    }
    text(4, 39, 16, QStringLiteral("圖號：DWG-778-01"));
    text(4, 46, 16, QStringLiteral("數量：120"));
    painter.end();
    return buffer.data();
}

// The font file is registered with the first label, as a bare Qt program that prints in a
// font file does.
int labels(int argc, char** argv, int count, const QString& fontFile, const QString& family)
{
    QGuiApplication app(argc, argv);
    for (int i = 1; i <= count; ++i) {
        const long long start = bench::monotonicNs();
        if (i == 1 && QFontDatabase::addApplicationFont(fontFile) < 0) {
            return 1;
        }
        const QByteArray pdf = labelPage(family);
        const double ms = bench::msSince(start);
        if (pdf.isEmpty()) {
            return 1;
        }
        bench::report(QStringLiteral("label_%1_ms").arg(i).toLatin1().constData(), ms);
    }
    bench::report("hwm_kb", double(bench::statusKb("VmHWM")));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "window") == 0) {
        return window(argc, argv);
    }
    if (argc >= 5 && std::strcmp(argv[1], "label") == 0) {
        return labels(argc, argv, std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromUtf8(argv[4]));
    }
    if (argc >= 2 && std::strcmp(argv[1], "stats") == 0) {
        return bareStats();
    }
    std::fprintf(stderr, "usage: tovra_bench_bare window | label N FONT_FILE FAMILY | stats\n");
    return 2;
}
