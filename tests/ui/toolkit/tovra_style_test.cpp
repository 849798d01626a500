#include "support/test_registry.h"
#include "support_ui/screenshot.h"
#include "support_ui/window_input.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/theme.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// The application style sheet these buttons were drawn with before, matched by object name
// here so that the style leaves the compared button to Fusion; a disabled outlined button is
// grey, outline and text, and a destructive one red.
QString sheetFor(const QString& kind, bool destructive)
{
    const QColor primary = QApplication::palette().color(QPalette::Highlight);
    if (kind == QLatin1String("filled")) {
        return QStringLiteral("QPushButton#sheet { background: %1; color: white; border: none; border-radius: 8px;"
                              " padding: 8px 16px; }"
                              "QPushButton#sheet:disabled { background: %2; }")
            .arg((destructive ? ThemeColor::danger : primary).name(), ThemeColor::disabledFill.name());
    }
    return QStringLiteral("QPushButton#sheet { background: transparent; color: %1; border: 1px solid %2;"
                          " border-radius: 8px; padding: 8px 16px; }"
                          "QPushButton#sheet:disabled { color: %3; border-color: %3; }")
        .arg((destructive ? ThemeColor::danger : primary).name(),
             (destructive ? ThemeColor::danger : ThemeColor::buttonOutline).name(), ThemeColor::disabledText.name());
}

QImage drawnStyled(QWidget& widget, const QRect& part = QRect(QPoint(0, 0), QSize(-1, -1)))
{
    return widget.grab(part).toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels that differ by more than a shade, outside the rounded corners' antialiased arcs.
int differingPixels(const QImage& a, const QImage& b, int radius)
{
    int found = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const bool corner = (x < radius || x >= a.width() - radius) && (y < radius || y >= a.height() - radius);
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (!corner
                && (qAbs(p.red() - q.red()) > 24 || qAbs(p.green() - q.green()) > 24
                    || qAbs(p.blue() - q.blue()) > 24)) {
                ++found;
            }
        }
    }
    return found;
}

// A scroll bar that tells where its handle is drawn.
class HandleShowingScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

    QRect handle() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    }
};

} // namespace

class TovraStyleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { applyTovraTheme(*qApp); }

    // A filled or outlined button is as large and looks as it did when an application style
    // sheet drew it, in every state it is shown in.
    void buttonsLookAsTheStyleSheetDrewThem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("withIcon");
        QTest::addColumn<int>("fixedHeight");
        QTest::addColumn<bool>("destructive");
        QTest::newRow("filled") << "filled" << true << false << 0 << false;
        QTest::newRow("filled, disabled") << "filled" << false << false << 0 << false;
        QTest::newRow("filled, icon, 56 px") << "filled" << true << true << 56 << false;
        QTest::newRow("filled, icon, disabled") << "filled" << false << true << 56 << false;
        QTest::newRow("outlined") << "outlined" << true << false << 0 << false;
        QTest::newRow("outlined, disabled") << "outlined" << false << false << 0 << false;
        QTest::newRow("outlined, 40 px") << "outlined" << true << false << 40 << false;
        QTest::newRow("filled, destructive") << "filled" << true << false << 0 << true;
        QTest::newRow("filled, destructive, disabled") << "filled" << false << false << 0 << true;
        QTest::newRow("outlined, destructive") << "outlined" << true << false << 0 << true;
        QTest::newRow("outlined, destructive, disabled") << "outlined" << false << false << 0 << true;
    }

    void buttonsLookAsTheStyleSheetDrewThem()
    {
        QFETCH(QString, kind);
        QFETCH(bool, enabled);
        QFETCH(bool, withIcon);
        QFETCH(int, fixedHeight);
        QFETCH(bool, destructive);
        const auto makeButton = [&](QWidget& host) {
            host.setAutoFillBackground(true);
            auto* button = new QPushButton(QStringLiteral("返回 Back"), &host);
            if (withIcon) {
                button->setIcon(toolkitIcon(ToolkitIcon::Camera, Qt::white, Qt::white));
                button->setIconSize(QSize(24, 24));
            }
            if (fixedHeight > 0) {
                button->setFixedHeight(fixedHeight);
            }
            button->setEnabled(enabled);
            return button;
        };
        QWidget sheetHost;
        QPushButton* sheetButton = makeButton(sheetHost);
        sheetButton->setObjectName(QStringLiteral("sheet"));
        sheetHost.setStyleSheet(sheetFor(kind, destructive));
        QWidget styleHost;
        QPushButton* styleButton = makeButton(styleHost);
        styleButton->setProperty(kind.toLatin1().constData(), true);
        styleButton->setProperty("destructive", destructive);

        QCOMPARE(styleButton->sizeHint(), sheetButton->sizeHint());
        const QSize size = sheetButton->sizeHint() + QSize(24, 0);
        for (QWidget* host : {&sheetHost, &styleHost}) {
            host->resize(size + QSize(8, 8));
            host->findChild<QPushButton*>()->setGeometry(QRect(QPoint(4, 4), size));
            host->show();
            QVERIFY(QTest::qWaitForWindowExposed(host));
        }
        // Through the hosts, which show through the outlined button.
        const QImage a = drawnStyled(sheetHost, sheetButton->geometry());
        const QImage b = drawnStyled(styleHost, styleButton->geometry());
        QCOMPARE(b.size(), a.size());
        const int differing = differingPixels(a, b, 8);
        QCOMPARE(differing, 0);
    }

    // Buttons that are neither are Fusion's.
    void otherButtonsAreLeftToFusion()
    {
        QPushButton plain(QStringLiteral("OK"));
        QPushButton fusion(QStringLiteral("OK"));
        const std::unique_ptr<QStyle> fusionStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        fusion.setStyle(fusionStyle.get());
        QCOMPARE(plain.sizeHint(), fusion.sizeHint());
        plain.resize(plain.sizeHint());
        fusion.resize(plain.sizeHint());
        QCOMPARE(drawnStyled(plain), drawnStyled(fusion));
    }

    // The handle is the scroll bar's dark part on a pale groove: the dark block stands where the
    // page does, a third of the way down.
    void aScrollBarsHandleIsDarkerThanItsGroove()
    {
        QScrollArea page;
        auto* bar = new HandleShowingScrollBar(Qt::Vertical);
        page.setVerticalScrollBar(bar);
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        for (int line = 1; line <= 60; ++line) {
            layout->addWidget(new QLabel(QStringLiteral("第 %1 行 Line %1").arg(line), column));
        }
        QVERIFY(showScrollingPage(page, column));
        page.resize(320, 400);
        QTRY_VERIFY(bar->maximum() > 0);

        bar->setValue(bar->maximum() / 3);
        saveScreenshot(page, QStringLiteral("scrolled_page.png"));

        const QImage drawn = bar->grab().toImage();
        const QRect handle = bar->handle();
        // Halfway between the handle and the arrow at the foot, which is as tall as the bar is wide.
        const int grooveY = (handle.bottom() + bar->height() - bar->width()) / 2;
        QVERIFY(grooveY > handle.bottom() + 4);
        const QColor handleColor = drawn.pixelColor(handle.center());
        const QColor grooveColor = drawn.pixelColor(handle.center().x(), grooveY);
        QVERIFY2(handleColor.lightness() + 60 < grooveColor.lightness(),
                 qPrintable(handleColor.name() + QStringLiteral(" on ") + grooveColor.name()));
    }
};

TOVRA_TEST(TovraStyleTest)
#include "tovra_style_test.moc"
