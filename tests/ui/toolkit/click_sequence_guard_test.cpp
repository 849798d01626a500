#include "support/await.h"
#include "support/test_registry.h"
#include "support_ui/window_input.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/navigator.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

// A page or dialog that is one button from edge to edge, so that any press on it presses it.
QPushButton* fillWithButton(QWidget* surface, const QString& name)
{
    auto* layout = new QVBoxLayout(surface);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new QPushButton(name, surface);
    button->setObjectName(name);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(button);
    return button;
}

// A dialog over the whole window, so that a press where the window was lands on the dialog.
QDialog* dialogOverWindow(QWidget* window, const QString& buttonName)
{
    auto* dialog = new QDialog(window);
    dialog->setFixedSize(window->size());
    fillWithButton(dialog, buttonName);
    return dialog;
}

} // namespace

class ClickSequenceGuardTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Navigator> _navigator;
    std::optional<QCoro::Task<int>> _dialog;

    QPoint _centre() const { return _navigator->mapToGlobal(_navigator->rect().center()); }

    // Opens a dialog over the window, placed where the window is.
    QDialog* _openDialog(const QString& buttonName)
    {
        QDialog* dialog = dialogOverWindow(_navigator.get(), buttonName);
        _dialog = awaitDialog(dialog);
        dialog->move(_navigator->mapToGlobal(QPoint(0, 0)));
        return dialog;
    }

private slots:
    void init()
    {
        Navigator::setAnimationsEnabled(false);
        _navigator = std::make_unique<Navigator>();
        _navigator->resize(400, 300);
        _navigator->show();
        _navigator->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_navigator.get()));
    }
    void cleanup()
    {
        if (_dialog) {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible()) {
                    dialog->reject();
                }
            }
            awaitTask(std::move(*_dialog));
            _dialog.reset();
        }
        _navigator.reset();
    }

    // The first click of a double click changes the screen; the second press, its double click
    // and its release land where the click was, on what is shown now.
    void secondClickOfADoubleClickReachesNothingNew_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("push") << "push";
        QTest::newRow("pop") << "pop";
        QTest::newRow("open dialog") << "openDialog";
        QTest::newRow("close dialog") << "closeDialog";
    }
    void secondClickOfADoubleClickReachesNothingNew()
    {
        QFETCH(QString, change);
        // What the second click must not reach.
        QPointer<QPushButton> shownAfter;
        auto* first = new QWidget;
        if (change == QLatin1String("push")) {
            connect(fillWithButton(first, QStringLiteral("open")), &QPushButton::clicked, this, [this, &shownAfter] {
                auto* next = new QWidget;
                shownAfter = fillWithButton(next, QStringLiteral("back"));
                _navigator->pushDetached(next);
            });
            _navigator->setRoot(first);
        } else if (change == QLatin1String("pop")) {
            shownAfter = fillWithButton(first, QStringLiteral("open"));
            _navigator->setRoot(first);
            auto* second = new QWidget;
            connect(fillWithButton(second, QStringLiteral("back")), &QPushButton::clicked, this,
                    [this] { _navigator->pop(); });
            _navigator->pushDetached(second);
        } else if (change == QLatin1String("openDialog")) {
            connect(fillWithButton(first, QStringLiteral("open")), &QPushButton::clicked, this, [this, &shownAfter] {
                shownAfter = _openDialog(QStringLiteral("confirm"))->findChild<QPushButton*>();
            });
            _navigator->setRoot(first);
        } else {
            shownAfter = fillWithButton(first, QStringLiteral("open"));
            _navigator->setRoot(first);
            QDialog* dialog = _openDialog(QStringLiteral("confirm"));
            connect(dialog->findChild<QPushButton*>(), &QPushButton::clicked, dialog, &QDialog::accept);
            QTRY_VERIFY(dialog->isVisible());
        }

        TimedMouse mouse;
        mouse.click(_centre(), 0);
        QTRY_VERIFY(shownAfter && shownAfter->isVisible());
        QSignalSpy pressed(shownAfter.data(), &QPushButton::pressed);
        QSignalSpy clicked(shownAfter.data(), &QPushButton::clicked);
        mouse.click(_centre(), 150);
        QTest::qWait(20);
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!shownAfter->isDown());

        // A click of its own, after the double-click interval, acts as ever.
        mouse.click(_centre(), 150 + QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
        QTRY_COMPARE(clicked.count(), 1);
    }
};

TOVRA_TEST(ClickSequenceGuardTest)
#include "click_sequence_guard_test.moc"
