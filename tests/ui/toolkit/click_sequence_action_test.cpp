#include "core/base/fire_and_forget.h"
#include "core/net/api_client.h"
#include "support/test_registry.h"
#include "support_ui/page_scene.h"
#include "support_ui/window_input.h"
#include "ui/toolkit/click_sequence_guard.h"
#include "ui/toolkit/reveal_opened_part.h"
#include "ui/toolkit/tappable_card.h"
#include "ui/toolkit/theme.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QVBoxLayout>

#include <chrono>

namespace {

const QString kOneActionPath = QStringLiteral("/api/action.php");

// A page of one action, as the screens have them, in a view 300 px high. What the action changes
// once the server has answered depends on `shape`:
// - "swaps": the start button gives way to a finish button in its very place;
// - "stays": the button is disabled while the request runs and enabled again;
// - "reveals": a form opens under the button and scrolls into view, its password field where the
//   button was (no request: the tap itself is the action);
// - "card": a tappable card gives way to a finish button in its place.
class OneActionPage : public QScrollArea {
public:
    explicit OneActionPage(const QString& shape)
        : _shape(shape)
    {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The action sits low in the view, so that the form it opens scrolls up under the pointer.
        layout->addSpacing(220);
        if (shape == QLatin1String("card")) {
            auto* card = new TappableCard(ThemeColor::cardFill, ThemeColor::cardOutline, column);
            card->setFixedHeight(60);
            connect(card, &TappableCard::tapped, this, [this] { fireAndForget(_send(QStringLiteral("start"))); });
            action = card;
        } else {
            auto* start = new QPushButton(QStringLiteral("start"), column);
            start->setFixedHeight(60);
            connect(start, &QPushButton::clicked, this, [this, start] {
                if (_shape == QLatin1String("reveals")) {
                    form->show();
                    revealOpenedPart(form);
                } else {
                    start->setEnabled(false);
                    fireAndForget(_send(QStringLiteral("start")));
                }
            });
            action = start;
        }
        layout->addWidget(action);
        finish = new QPushButton(QStringLiteral("finish"), column);
        finish->setFixedHeight(60);
        finish->hide();
        connect(finish, &QPushButton::clicked, this, [this] { fireAndForget(_send(QStringLiteral("finish"))); });
        layout->addWidget(finish);

        form = new QWidget(column);
        auto* fields = new QVBoxLayout(form);
        fields->setContentsMargins(0, 0, 0, 0);
        fields->addWidget(new QLineEdit(form));
        password = new QLineEdit(form);
        password->setEchoMode(QLineEdit::Password);
        password->setFixedHeight(400);
        fields->addWidget(password);
        form->hide();
        layout->addWidget(form);
        layout->addStretch(1);

        setWidget(column);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
    }

    // Where the user aims: the middle of the action.
    QPoint aim() const { return action->mapToGlobal(action->rect().center()); }
    // The action's outcome is on screen.
    bool settled() const
    {
        if (_shape == QLatin1String("reveals")) {
            return verticalScrollBar()->value() > 0;
        }
        return _answered > 0 && (_shape == QLatin1String("stays") ? action->isEnabled() : finish->isVisible());
    }

    QWidget* action = nullptr;
    QPushButton* finish = nullptr;
    QWidget* form = nullptr;
    QLineEdit* password = nullptr;

private:
    QCoro::Task<void> _send(QString name)
    {
        QPointer<OneActionPage> self(this);
        const ApiClient client(kOneActionPath, ApiHabits{});
        Json body = Json::object();
        body["action"] = name.toStdString();
        co_await client.postJson(std::move(body), TimeLimit::none());
        if (!self) {
            co_return;
        }
        ++_answered;
        if (_shape == QLatin1String("stays")) {
            action->setEnabled(true);
        } else if (name == QLatin1String("start")) {
            action->hide();
            finish->show();
        }
    }

    QString _shape;
    int _answered = 0;
};

// The actions the server was asked for, in order.
QStringList sentActions(const FakeServer& server)
{
    QStringList actions;
    for (const FakeServer::Request& request : server.requestsTo(kOneActionPath)) {
        actions.append(QString::fromStdString(Json::parse(request.body.toStdString()).value("action", std::string())));
    }
    return actions;
}

int clickSequenceInterval()
{
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

} // namespace

// A press that starts an action ends its click sequence: whatever the action put under the
// pointer, the rest of a double or triple click reaches nothing.
class ClickSequenceActionTest : public QObject {
    Q_OBJECT

private slots:
    void init() { Navigator::setAnimationsEnabled(false); }

    void aDoubleOrTripleClickActsOnce_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("gap"); // ms from one press to the next
        for (const char* shape : {"swaps", "stays", "reveals", "card"}) {
            for (const int presses : {2, 3}) {
                // A slow triple click spans more than the double-click interval from its first press.
                for (const int gap : {80, 150, 250}) {
                    QTest::addRow("%s, %d presses %d ms apart", shape, presses, gap)
                        << QString::fromLatin1(shape) << presses << gap;
                }
            }
        }
    }
    void aDoubleOrTripleClickActsOnce()
    {
        QFETCH(QString, shape);
        QFETCH(int, presses);
        QFETCH(int, gap);
        PageScene scene(QSize(400, 300));
        scene.server.on("POST", kOneActionPath, FakeServer::Response::json(R"({"success":true})"));
        auto* page = new OneActionPage(shape);
        scene.navigator.pushDetached(page);
        scene.navigator.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&scene.navigator));
        const QPoint aim = page->aim();

        TimedMouse mouse;
        mouse.click(aim, 0);
        // The server answers before the next press, as one on the same network does.
        QTRY_VERIFY(page->settled());
        if (shape == QLatin1String("reveals")) {
            QCOMPARE(QApplication::widgetAt(aim), page->password);
        } else if (shape != QLatin1String("stays")) {
            QCOMPARE(QApplication::widgetAt(aim), page->finish);
        }
        QSignalSpy finished(page->finish, &QPushButton::clicked);
        for (int press = 1; press < presses; ++press) {
            mouse.click(aim, gap * press);
            QTest::qWait(30); // the later presses act on nothing
        }

        const QStringList once = shape == QLatin1String("reveals") ? QStringList() : QStringList{"start"};
        QCOMPARE(sentActions(scene.server), once);
        QCOMPARE(finished.count(), 0);
        QVERIFY(!page->password->hasFocus());

        // A click of its own after the interval acts on what is there now.
        mouse.click(aim, gap * (presses - 1) + clickSequenceInterval() + 1);
        if (shape == QLatin1String("reveals")) {
            QTRY_VERIFY(page->password->hasFocus());
        } else if (shape == QLatin1String("stays")) {
            QTRY_COMPARE(sentActions(scene.server), (QStringList{"start", "start"}));
        } else {
            QTRY_COMPARE(sentActions(scene.server), (QStringList{"start", "finish"}));
        }
    }

    // A double click on what starts no action stays a double click: a list opens an item on it.
    void aDoubleClickOnAListArrives()
    {
        installClickSequenceGuard();
        QListWidget list;
        list.addItems({QStringLiteral("MILL_01"), QStringLiteral("MILL_03")});
        list.resize(300, 200);
        list.show();
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        QSignalSpy opened(&list, &QListWidget::itemDoubleClicked);
        const QRect row = list.visualItemRect(list.item(1));
        const QPoint aim = list.viewport()->mapToGlobal(row.center());

        TimedMouse mouse;
        mouse.click(aim, 0);
        mouse.click(aim, 150);

        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().first().value<QListWidgetItem*>(), list.item(1));
    }
};

TOVRA_TEST(ClickSequenceActionTest)
#include "click_sequence_action_test.moc"
