// The bare-Qt baselines of the benchmark: what Qt alone costs for the same work.
//   tovra_bench_bare window       a window with one CJK label: first frame, resident memory
//   tovra_bench_bare home_window  a window with the texts of the client's home after sign-in,
//                                 bold and regular as there: resident memory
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
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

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

// The texts the client's home shows the signed-in administrator, in its sizes: bold (the
// banner, section and card titles) and regular (the shortcut descriptions and the buttons), so
// that both CJK faces are loaded as the client's home loads them.
struct HomeText {
    const char16_t* text;
    double pointSize; // 0: the pixel size
    int pixelSize;
    bool bold;
};

constexpr HomeText kHomeTexts[] = {
    {u"登入成功：陳志明（管理者）｜Session：OK", 0, 15, true},
    {u"已連線到公司伺服器（示範）", 0, 15, true},
    {u"Tovra 企業社 系統", 0, 22, true},
    {u"快捷入口", 11, 0, true},
    {u"現場工作", 12, 0, true},
    {u"掃描機台 QR 與製令後選擇架機或生產", 8.5, 0, false},
    {u"現場線下製程－掃描製令QR", 12, 0, true},
    {u"掃描製令 QR，記錄線下製程", 8.5, 0, false},
    {u"委外製程－掃描製令QR", 12, 0, true},
    {u"材料、委外回廠及其他非二區製程作業", 8.5, 0, false},
    {u"委外加工單", 12, 0, true},
    {u"開始委外製程後自動加入，依製程與廠商分組列印", 8.5, 0, false},
    {u"一區｜ERP 系統", 11, 0, true},
    {u"ERP 系統", 10, 0, true},
    {u"包裝步驟", 10, 0, true},
    {u"二區｜現場製造管理", 11, 0, true},
    {u"戰情室", 10, 0, true},
    {u"架機", 10, 0, true},
    {u"生產管理", 10, 0, true},
    {u"機台故障", 10, 0, true},
    {u"NG異常紀錄", 10, 0, true},
    {u"生產異常紀錄", 10, 0, true},
    {u"統計報表", 10, 0, true},
    {u"共用管理", 11, 0, true},
    {u"系統管理", 10, 0, true},
};

int homeWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    for (const HomeText& line : kHomeTexts) {
        auto* label = new QLabel(QString::fromUtf16(line.text), &window);
        QFont font = label->font();
        if (line.pixelSize > 0) {
            font.setPixelSize(line.pixelSize);
        } else {
            font.setPointSizeF(line.pointSize);
        }
        font.setBold(line.bold);
        label->setFont(font);
        layout->addWidget(label);
    }
    layout->addWidget(new QPushButton(QStringLiteral("重新連線"), &window));
    layout->addWidget(new QPushButton(QStringLiteral("登出"), &window));
    window.resize(1280, 720);
    bench::FirstFrameReport firstFrame(&window, [] {
        QTimer::singleShot(1000, [] {
            bench::report("rss_kb", double(bench::statusKb("VmRSS")));
            QApplication::quit();
        });
    });
    window.show();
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
    if (argc >= 2 && std::strcmp(argv[1], "home_window") == 0) {
        return homeWindow(argc, argv);
    }
    if (argc >= 5 && std::strcmp(argv[1], "label") == 0) {
        return labels(argc, argv, std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromUtf8(argv[4]));
    }
    if (argc >= 2 && std::strcmp(argv[1], "stats") == 0) {
        return bareStats();
    }
    std::fprintf(stderr, "usage: tovra_bench_bare window | home_window | label N FONT_FILE FAMILY | stats\n");
    return 2;
}
