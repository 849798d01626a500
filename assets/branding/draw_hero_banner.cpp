// Paints the home screen's hero banner (1916 x 821). The home screen shows only the top
// 68-75 % of it, so everything that matters stays in the upper 540 pixels.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cstdio>

namespace {

constexpr int kWidth = 1916;
constexpr int kHeight = 821;

// Walks once round the circle in four steps per tooth, so 18 teeth give 72 steps of 5 degrees. The
// straight lines between a root point and a top point form the slanted flanks.
QPainterPath gearPath(QPointF centre, qreal radius, int teeth, qreal toothDepth, qreal boreRadius)
{
    QPainterPath path;
    const int steps = teeth * 4;
    // The end is inclusive: step `steps` is again a root point at the starting angle, so the last
    // flank meets the first point.
    for (int i = 0; i <= steps; ++i) {
        const qreal angle = 2 * M_PI * i / steps;
        // Tooth top for two of every four steps, root for the other two.
        const qreal r = (i % 4 == 1 || i % 4 == 2) ? radius : radius - toothDepth;
        const QPointF p(centre.x() + r * qCos(angle), centre.y() + r * qSin(angle));
        if (i == 0) {
            path.moveTo(p);
        } else {
            path.lineTo(p);
        }
    }
    path.closeSubpath();
    path.addEllipse(centre, boreRadius, boreRadius);
    // A point in the bore lies inside both the outline and the ellipse, so the odd-even rule
    // leaves it unfilled as a hole.
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

void drawBackground(QPainter& p)
{
    QLinearGradient base(0, 0, kWidth, kHeight);
    base.setColorAt(0.0, QColor(0x0A, 0x23, 0x4F));
    base.setColorAt(0.55, QColor(0x12, 0x4C, 0x9C));
    base.setColorAt(1.0, QColor(0x1E, 0x88, 0xE5));
    p.fillRect(0, 0, kWidth, kHeight, base);

    // Laid over the base gradient; the alpha falls from 150 to 0 at 760 pixels from the centre,
    // and beyond that the base shows unchanged.
    QRadialGradient glow(QPointF(1450, 260), 760);
    glow.setColorAt(0.0, QColor(0x64, 0xB5, 0xF6, 150));
    glow.setColorAt(1.0, QColor(0x64, 0xB5, 0xF6, 0));
    p.fillRect(0, 0, kWidth, kHeight, glow);

    // Blueprint grid.
    p.setPen(QPen(QColor(255, 255, 255, 18), 1));
    for (int x = 0; x < kWidth; x += 48) {
        p.drawLine(x, 0, x, kHeight);
    }
    for (int y = 0; y < kHeight; y += 48) {
        p.drawLine(0, y, kWidth, y);
    }
    // 240 is 5 x 48, so every fifth grid line is drawn a second time, brighter.
    p.setPen(QPen(QColor(255, 255, 255, 34), 1));
    for (int x = 0; x < kWidth; x += 240) {
        p.drawLine(x, 0, x, kHeight);
    }
    for (int y = 0; y < kHeight; y += 240) {
        p.drawLine(0, y, kWidth, y);
    }
}

void drawGears(QPainter& p)
{
    p.setBrush(QColor(255, 255, 255, 30));
    p.setPen(QPen(QColor(255, 255, 255, 120), 3));
    p.drawPath(gearPath(QPointF(1560, 250), 230, 18, 32, 66));
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawPath(gearPath(QPointF(1236, 424), 140, 12, 28, 40));
    p.setBrush(QColor(255, 193, 7, 60));
    p.setPen(QPen(QColor(255, 213, 79, 170), 3));
    p.drawPath(gearPath(QPointF(1778, 482), 96, 10, 22, 28));
    // Hub bolts of the big gear.
    p.setBrush(QColor(255, 255, 255, 90));
    p.setPen(Qt::NoPen);
    // Six bolts 60 degrees apart, 122 from the gear's centre. With radius 13 they span 109 to 135,
    // between the bore at 66 and the tooth roots at 230 - 32 = 198.
    for (int i = 0; i < 6; ++i) {
        const qreal a = 2 * M_PI * i / 6;
        p.drawEllipse(QPointF(1560 + 122 * qCos(a), 250 + 122 * qSin(a)), 13, 13);
    }
}

// A turned shaft as on a drawing, with a centre line and dimension marks.
void drawShaft(QPainter& p)
{
    const qreal cy = 500;
    struct Step {
        qreal length;
        qreal radius;
    };
    // The lengths add up to 440, so the shaft runs from x = 640 to 1080, which is where `x` stands
    // after the loop.
    const Step steps[] = {{70, 28}, {110, 44}, {50, 58}, {140, 38}, {70, 24}};
    qreal x = 640;
    QPainterPath outline;
    for (const Step& s : steps) {
        outline.addRect(QRectF(x, cy - s.radius, s.length, 2 * s.radius));
        x += s.length;
    }
    p.setBrush(QColor(255, 255, 255, 26));
    p.setPen(QPen(QColor(255, 255, 255, 140), 2.5));
    // simplified() joins the rectangles into one outline, where drawing them separately would
    // stroke each as its own box.
    p.drawPath(outline.simplified());
    QPen centre(QColor(255, 213, 79, 200), 2, Qt::DashDotLine);
    p.setPen(centre);
    // The centre line overhangs the shaft by 30 at both ends.
    p.drawLine(QPointF(610, cy), QPointF(x + 30, cy));
    p.setPen(QPen(QColor(255, 255, 255, 110), 1.5));
    p.drawLine(QPointF(640, cy + 86), QPointF(x, cy + 86));
    for (qreal tick : {640.0, x}) {
        p.drawLine(QPointF(tick, cy + 72), QPointF(tick, cy + 100));
    }
}

// The points given to drawText are the left end of the baseline, not the top corner of the text.
void drawTitle(QPainter& p)
{
    p.setPen(QColor(255, 202, 40));
    p.setBrush(QColor(255, 202, 40));
    p.drawRoundedRect(QRectF(120, 150, 96, 10), 5, 5);

    QFont company(QStringLiteral("Noto Sans CJK TC"));
    company.setPixelSize(118);
    company.setWeight(QFont::Bold);
    p.setFont(company);
    p.setPen(Qt::white);
    p.drawText(QPointF(112, 300), QStringLiteral("Tovra企業社"));

    QFont product(QStringLiteral("Noto Sans CJK TC"));
    product.setPixelSize(64);
    product.setWeight(QFont::DemiBold);
    p.setFont(product);
    p.setPen(QColor(0xBB, 0xDE, 0xFB));
    p.drawText(QPointF(118, 392), QStringLiteral("Tovra ERP"));

    QFont tagline(QStringLiteral("Noto Sans CJK TC"));
    tagline.setPixelSize(40);
    p.setFont(tagline);
    p.setPen(QColor(255, 255, 255, 220));
    p.drawText(QPointF(120, 470), QStringLiteral("車床 · 銑床 · 生產管理"));
}

} // namespace

// Exits with 0 when the image was written, 1 when saving failed and 2 on wrong usage.
int main(int argc, char** argv)
{
    // Drawing text needs the application object, even though no window is opened.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_hero_banner OUTPUT.png\n");
        return 2;
    }
    // The pixels of a new QImage are uninitialised. drawBackground fills all of them with opaque
    // colour, so it has to run first; the later layers are translucent and blend onto it.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawBackground(painter);
    drawGears(painter);
    drawShaft(painter);
    drawTitle(painter);
    // Ends painting on the image before save() reads it.
    painter.end();
    return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
