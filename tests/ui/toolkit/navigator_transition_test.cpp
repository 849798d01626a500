#include "support/test_registry.h"
#include "support_ui/solid_colours.h"
#include "ui/toolkit/leaving_page_snapshot.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/page_fade_effect.h"

#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

namespace {

// A page without a background of its own whose body is an opaque panel, as a screen's scroll
// area is.
QWidget* pageWithOpaqueBody(const QColor& body)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(40, 40, 40, 40);
    auto* panel = solidWidget(page, body, {});
    layout->addWidget(panel);
    return page;
}

} // namespace

// The navigator's screen changes with their transitions on, as the running client has them.
class NavigatorTransitionTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> _window;
    Navigator* _navigator = nullptr;

    QColor _onScreen(const QPoint& at) const
    {
        _window->repaint();
        return _window->screen()->grabWindow(_window->winId()).toImage().pixelColor(at);
    }

private slots:
    void init()
    {
        Navigator::setAnimationsEnabled(true);
        _window = std::make_unique<QWidget>();
        _window->resize(400, 300);
        QPalette palette = _window->palette();
        palette.setColor(QPalette::Window, Qt::white);
        _window->setPalette(palette);
        _window->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        _navigator = new Navigator(_window.get());
        layout->addWidget(_navigator);
        _navigator->setRoot(pageWithOpaqueBody(Qt::green));
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    }

    void cleanup()
    {
        _window.reset();
        Navigator::setAnimationsEnabled(false);
    }

    // A page coming in starts hidden on the navigator's background, also where its opaque body
    // lies (Qt paints nothing beneath that), and ends shown without an effect.
    void aPageComingInFadesInOverTheBackground()
    {
        QWidget* incoming = pageWithOpaqueBody(Qt::blue);
        _navigator->pushDetached(incoming);
        QVERIFY(qobject_cast<PageFadeEffect*>(incoming->graphicsEffect()));
        const QColor first = _onScreen(QPoint(200, 150));
        QVERIFY2(nearColour(first, Qt::white), qPrintable(first.name()));

        QTRY_VERIFY(!incoming->graphicsEffect());
        const QColor last = _onScreen(QPoint(200, 150));
        QVERIFY2(nearColour(last, Qt::blue), qPrintable(last.name()));
    }

    // A page going out goes at once; its picture stands in its place and fades out over the
    // page beneath, then goes too.
    void aPageGoingOutLeavesItsPictureToFade()
    {
        Navigator::setAnimationsEnabled(false);
        QPointer<QWidget> leaving = pageWithOpaqueBody(Qt::blue);
        _navigator->pushDetached(leaving);
        Navigator::setAnimationsEnabled(true);

        _navigator->pop();
        QVERIFY(leaving && leaving->isHidden());
        auto* snapshot = _navigator->findChild<LeavingPageSnapshot*>();
        QVERIFY(snapshot);
        const QColor first = _onScreen(QPoint(200, 150));
        QVERIFY2(nearColour(first, Qt::blue), qPrintable(first.name()));
        QTRY_VERIFY(!leaving);

        QTRY_VERIFY(!_navigator->findChild<LeavingPageSnapshot*>());
        const QColor last = _onScreen(QPoint(200, 150));
        QVERIFY2(nearColour(last, Qt::green), qPrintable(last.name()));
    }
};

TOVRA_TEST(NavigatorTransitionTest)
#include "navigator_transition_test.moc"
