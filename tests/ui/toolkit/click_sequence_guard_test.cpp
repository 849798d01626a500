#include "support/await.h"
#include "support/test_registry.h"
#include "support_ui/window_input.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/tappable_card.h"
#include "ui/toolkit/theme.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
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

// A control of a kind that acts on a click: a button, a tick box or a tappable card. `acted`
// counts its actions.
QWidget* actingControl(const QString& kind, QWidget* parent, int* acted)
{
    if (kind == QLatin1String("card")) {
        auto* card = new TappableCard(ThemeColor::cardFill, ThemeColor::cardOutline, parent);
        QObject::connect(card, &TappableCard::tapped, parent, [acted] { ++*acted; });
        return card;
    }
    QAbstractButton* button = kind == QLatin1String("check box")
        ? static_cast<QAbstractButton*>(new QCheckBox(QStringLiteral("MILL_05"), parent))
        : new QPushButton(QStringLiteral("save"), parent);
    QObject::connect(button, &QAbstractButton::clicked, parent, [acted] { ++*acted; });
    return button;
}

// Where the user aims at a control: where a tick box takes a click, the middle of anything else.
QPoint aimAt(QWidget* control)
{
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        return tickAim(box);
    }
    return control->mapToGlobal(control->rect().center());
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
        QTest::qWait(20); // the second click presses nothing
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!shownAfter->isDown());

        // A click of its own, after the double-click interval, acts as ever.
        mouse.click(_centre(), 150 + QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
        QTRY_COMPARE(clicked.count(), 1);
    }

    // Presses on two controls, one soon after the other: each is a click of its own, however soon,
    // as the second lands elsewhere. Both act, though the first ended its sequence.
    void pressesOnTwoControlsBothAct_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("gap"); // ms between the presses
        for (const char* kind : {"button", "check box", "card"}) {
            for (const int gap : {150, 250, 400}) {
                QTest::addRow("%s, %d ms apart", kind, gap) << QString::fromLatin1(kind) << gap;
            }
        }
    }
    void pressesOnTwoControlsBothAct()
    {
        QFETCH(QString, kind);
        QFETCH(int, gap);
        auto* page = new QWidget;
        auto* row = new QHBoxLayout(page);
        int firstActed = 0;
        int secondActed = 0;
        QWidget* first = actingControl(kind, page, &firstActed);
        QWidget* second = actingControl(kind, page, &secondActed);
        for (QWidget* control : {first, second}) {
            control->setFixedHeight(60);
            row->addWidget(control);
        }
        _navigator->setRoot(page);
        QTRY_VERIFY(second->isVisible());
        QCOMPARE(QApplication::widgetAt(aimAt(first)), first);
        QCOMPARE(QApplication::widgetAt(aimAt(second)), second);

        TimedMouse mouse;
        mouse.click(aimAt(first), 0);
        mouse.click(aimAt(second), gap);

        QTRY_COMPARE(secondActed, 1);
        QCOMPARE(firstActed, 1);
    }

    // A press that starts no action leaves its sequence open: the next press at the same place,
    // within the double-click interval, reaches the button.
    void aPressThatStartsNoActionLeavesItsSequenceOpen_data()
    {
        QTest::addColumn<QString>("press");
        QTest::newRow("dragged off the button and released outside") << "dragged off";
        QTest::newRow("on a button that repeats while held") << "auto-repeat";
    }
    void aPressThatStartsNoActionLeavesItsSequenceOpen()
    {
        QFETCH(QString, press);
        const bool draggedOff = press == QLatin1String("dragged off");
        auto* page = new QWidget;
        auto* row = new QHBoxLayout(page);
        auto* button = new QPushButton(QStringLiteral("+1"), page);
        button->setFixedSize(120, 60);
        button->setAutoRepeat(!draggedOff);
        row->addWidget(button);
        row->addStretch(1);
        _navigator->setRoot(page);
        QTRY_VERIFY(button->isVisible());
        QSignalSpy pressed(button, &QPushButton::pressed);
        QSignalSpy clicked(button, &QPushButton::clicked);
        const QPoint aim = aimAt(button);
        const QPoint outside = _navigator->mapToGlobal(QPoint(_navigator->width() - 20, _navigator->height() / 2));

        TimedMouse mouse;
        mouse.press(aim, 0);
        mouse.release(draggedOff ? outside : aim, 40);
        QCOMPARE(clicked.count(), draggedOff ? 0 : 1);
        mouse.click(aim, 150);

        QTRY_COMPARE(pressed.count(), 2);
        QCOMPARE(clicked.count(), draggedOff ? 1 : 2);
    }
};

TOVRA_TEST(ClickSequenceGuardTest)
#include "click_sequence_guard_test.moc"
