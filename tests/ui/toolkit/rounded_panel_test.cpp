/*
 * Draws a RoundedPanel and a QFrame styled by an equivalent style sheet, each in its own host
 * window, and compares the two pictures pixel by pixel. Both get the same size, backdrop and zero
 * layout margins, so what differs comes from the panel itself. Differences near the corners are
 * counted apart and tolerated up to a limit; elsewhere there may be none. The content widgets'
 * geometry is compared last.
 */
#include "support/test_registry.h"
#include "ui/toolkit/rounded_panel.h"

#include <QFrame>
#include <QTest>
#include <QVBoxLayout>

namespace {

QImage drawnPanel(QWidget& widget)
{
    // One common format without alpha, so the comparison sees only the colours.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

struct Differences {
    int inCorners = 0; // within `radius` of a corner, where the arcs' antialiasing may round apart
    int elsewhere = 0;
};

// Counts the pixels where a colour channel differs by more than 24. Both images must have the same
// size, since b is read at a's coordinates; the caller checks that first.
Differences panelDifferences(const QImage& a, const QImage& b, int radius)
{
    Differences found;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (qAbs(p.red() - q.red()) <= 24 && qAbs(p.green() - q.green()) <= 24 && qAbs(p.blue() - q.blue()) <= 24) {
                continue;
            }
            // A corner is a square of radius by radius: at 300 by 80 with radius 10, x below 10 or
            // from 290, and y below 10 or from 70. In the 40 by 40 circle with radius 20 every
            // pixel is in a corner.
            const bool corner = (x < radius || x >= a.width() - radius) && (y < radius || y >= a.height() - radius);
            // The conditional yields the chosen counter itself, not a copy, so the increment lands
            // in found.
            ++(corner ? found.inCorners : found.elsewhere);
        }
    }
    return found;
}

} // namespace

class RoundedPanelTest : public QObject {
    Q_OBJECT

private slots:
    // The panel looks as the style sheet it stands for, and lays its contents out inside the
    // outline as that style sheet's border does.
    void looksAsTheStyleSheet_data()
    {
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("outline");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("radius");
        QTest::addColumn<QSize>("size");
        QTest::newRow("card") << QColor("#ffffff") << QColor("#d0d7de") << 1 << 10 << QSize(300, 80);
        QTest::newRow("fill only") << QColor("#f3f4f6") << QColor() << 1 << 8 << QSize(240, 60);
        QTest::newRow("outline only") << QColor() << QColor("#9aa4ae") << 1 << 8 << QSize(240, 60);
        QTest::newRow("circle") << QColor("#bbdefb") << QColor() << 1 << 20 << QSize(40, 40);
        QTest::newRow("selected, 3 px") << QColor("#bbdefb") << QColor("#1e88e5") << 3 << 10 << QSize(300, 80);
    }

    void looksAsTheStyleSheet()
    {
        QFETCH(QColor, fill);
        QFETCH(QColor, outline);
        QFETCH(int, width);
        QFETCH(int, radius);
        QFETCH(QSize, size);
        QString sheet = QStringLiteral("QFrame#sheet { border-radius: %1px;").arg(radius);
        // An invalid colour means no fill, or below no outline, so the sheet leaves that property
        // out. Without an outline the sheet has no border, whatever width the row gives.
        if (fill.isValid()) {
            sheet += QStringLiteral(" background: %1;").arg(fill.name());
        }
        if (outline.isValid()) {
            sheet += QStringLiteral(" border: %1px solid %2;").arg(width).arg(outline.name());
        }
        sheet += QStringLiteral(" }");

        QWidget host;
        // The selector names the host by its object name, so this background isn't applied to the
        // widgets inside; plainHost carries the same name for the same sheet to match.
        host.setStyleSheet(QStringLiteral("QWidget#host { background: #f8f9fb; }"));
        host.setObjectName(QStringLiteral("host"));
        QFrame styled(&host);
        styled.setObjectName(QStringLiteral("sheet"));
        styled.setStyleSheet(sheet);
        styled.resize(size);
        auto* styledLayout = new QVBoxLayout(&styled);
        styledLayout->setContentsMargins(0, 0, 0, 0);
        // On the stack although the layout makes it a child of styled: declared later, it is
        // destroyed first and leaves its parent before that one deletes its children.
        QWidget styledContent;
        styledLayout->addWidget(&styledContent);

        QWidget plainHost;
        plainHost.setObjectName(QStringLiteral("host"));
        plainHost.setStyleSheet(host.styleSheet());
        RoundedPanel panel(fill, outline, radius, &plainHost);
        panel.setColors(fill, outline, width);
        panel.resize(size);
        auto* panelLayout = new QVBoxLayout(&panel);
        panelLayout->setContentsMargins(0, 0, 0, 0);
        QWidget panelContent;
        panelLayout->addWidget(&panelContent);
        host.resize(size);
        plainHost.resize(size);
        host.show();
        plainHost.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY(QTest::qWaitForWindowExposed(&plainHost));

        const QImage a = drawnPanel(host);
        const QImage b = drawnPanel(plainHost);
        QCOMPARE(a.size(), b.size());
        const Differences differences = panelDifferences(a, b, radius);
        // 4 * 6 allows six differing pixels per corner on average, 24 in all.
        QCOMPARE(differences.elsewhere, 0);
        // A few shades of each arc's edge.
        QVERIFY2(differences.inCorners <= 4 * 6, qPrintable(QString::number(differences.inCorners)));
        // With zero margins only the outline insets the content: 3 px on 300 by 80 leaves 294 by
        // 74 at (3, 3).
        QCOMPARE(panelContent.geometry(), styledContent.geometry());
    }
};

TOVRA_TEST(RoundedPanelTest)
#include "rounded_panel_test.moc"
