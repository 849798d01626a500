// Every module's screens against the stand-in, in each of the three languages: no shown text is
// a translation key or a machine's code, and no machine is named in another language. A key on
// screen means a screen's key list (or the stand-in's texts) lacks it; a code or a foreign name,
// that a reply did not name the machine as the server does, in the reader's language.
#include "core/l10n/app_text.h"
#include "core/l10n/app_text_fallback.h"
#include "core/production/production_api.h"
#include "core/setup/setup_api.h"
#include "support/await.h"
#include "support/relayed_answers.h"
#include "support/stand_in_server.h"
#include "support/stand_in_sign_in.h"
#include "support/test_registry.h"
#include "support_ui/shift_round.h"
#include "support_ui/shown_in_page.h"
#include "support_ui/shown_reminder.h"
#include "support_ui/shown_snacks.h"
#include "support_ui/shown_texts.h"
#include "support_ui/shown_words.h"
#include "support_ui/stand_in_scene.h"
#include "ui/field_work/field_work_page.h"
#include "ui/jobs/job_detail_page.h"
#include "ui/main/home_page.h"
#include "ui/navigation/app_navigation.h"
#include "ui/navigation/module_navigation_footer.h"
#include "ui/outsource/outsource_order_page.h"
#include "ui/production/production_home_page.h"
#include "ui/production/production_job_page.h"
#include "ui/production/production_run_page.h"
#include "ui/production/production_screen_openers.h"
#include "ui/setup/setup_home_page.h"
#include "ui/setup/setup_sample_page.h"
#include "ui/toolkit/tappable_card.h"

#include "field_work_occupancy.h"
#include "machine_names.h"
#include "text_in.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

const QStringList kShownTextsLanguages{QStringLiteral("zh-TW"), QStringLiteral("id"), QStringLiteral("vi")};

// The machines as the stand-in knows them: their codes, their names in each language as the
// server gives them (falling back to the Chinese), the names given in each language itself (its
// text or its name field, no fallback), and the label a code is shown under as the code.
struct ShownTextsMachines {
    QStringList codes;
    QHash<QString, QHash<QString, QString>> nameIn; // language → code → name
    QHash<QString, QSet<QString>> givenIn;          // language → names given in it
    QHash<QString, QString> codeLabelIn;            // language → "機台代碼"
};

ShownTextsMachines shownTextsMachinesOf(devserver::DevState& state)
{
    const std::lock_guard lock(state.mutex);
    ShownTextsMachines machines;
    for (const QString& language : kShownTextsLanguages) {
        machines.codeLabelIn[language] =
            QString::fromStdString(devserver::textIn(state, language.toStdString(), "admin_machine_code"));
    }
    for (const devserver::Json& machine : state.adminMachines) {
        const std::string code = machine.value("machine_code", "");
        machines.codes << QString::fromStdString(code);
        for (const QString& language : kShownTextsLanguages) {
            machines.nameIn[language][QString::fromStdString(code)] =
                QString::fromStdString(devserver::machineNameIn(state, code, language.toStdString()));
            const std::string field = language == QLatin1String("zh-TW") ? "name_zh" : "name_" + language.toStdString();
            const devserver::Json& text = devserver::memberOrNull(
                devserver::memberOrNull(state.texts, qPrintable(language)), ("machine_" + code).c_str());
            for (const std::string& given :
                 {machine.value(field, std::string()), text.is_string() ? text.get<std::string>() : std::string()}) {
                if (!given.empty()) {
                    machines.givenIn[language].insert(QString::fromStdString(given));
                }
            }
        }
    }
    return machines;
}

// Where `word` stands in `text` as a word of its own: no letter, digit or "_" beside it; -1 for
// nowhere.
qsizetype shownTextsWordAt(const QString& text, const QString& word, qsizetype from = 0)
{
    for (qsizetype at = text.indexOf(word, from); at >= 0; at = text.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        const bool openBefore = at == 0 || !(text.at(at - 1).isLetterOrNumber() || text.at(at - 1) == u'_');
        const bool openAfter = end == text.size() || !(text.at(end).isLetterOrNumber() || text.at(end) == u'_');
        if (openBefore && openAfter) {
            return at;
        }
    }
    return -1;
}

// Whether the code stands in the text other than as the code on purpose: inside a QR text
// (TOVRAMACHINE1:LATHE_02), after the machine's name in the reader's language ("八號車床
// (LATHE_08)"), or under the code's own label ("機台代碼：LATHE_08").
bool shownTextsShowsRawCode(const QString& text, const QString& code, const QString& language,
                            const ShownTextsMachines& machines)
{
    const QString named = machines.nameIn.value(language).value(code) + QStringLiteral(" (") + code + u')';
    const QString labelled = machines.codeLabelIn.value(language) + u'：' + code;
    for (qsizetype at = shownTextsWordAt(text, code); at >= 0; at = shownTextsWordAt(text, code, at + 1)) {
        const bool inQr = at > 0 && text.at(at - 1) == u':';
        const qsizetype nameAt = at + code.size() + 1 - named.size();
        const qsizetype labelAt = at + code.size() - labelled.size();
        const bool besideName = nameAt >= 0 && text.mid(nameAt, named.size()) == named;
        const bool underLabel = labelAt >= 0 && text.mid(labelAt, labelled.size()) == labelled;
        if (!inQr && !besideName && !underLabel) {
            return true;
        }
    }
    return false;
}

// Why a shown text of a screen (`screen`: all it shows) may not be shown in `language`; empty
// when it may. Allowed: control numbers (JC20261105-034), drawing numbers (DWG-7731-A), employee
// codes (A001), process codes (A20), file names, and any code that is no machine's; a line of
// `name=value` pairs, the record's technical reference the occupancy screen shows an
// administrator; an unlisted abnormal reason (above); a machine's code where it is shown as the
// code (see above), or alone as a line of a screen that names that machine too (a fault card
// under its title); a name the machine has in the reader's language (its Chinese one where it has
// none in it, as the server falls back).
QString shownTextsOffence(const QString& text, const QStringList& screen, const QString& language,
                          const ShownTextsMachines& machines)
{
    static const QRegularExpression technicalLine(QStringLiteral(R"(^\w+=)"));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (technicalLine.match(line).hasMatch()) {
            continue;
        }
        for (const QString& shownKey : translationKeysIn(line)) {
            if (!shownTextsIsUnlistedReason(shownKey)) {
                return QStringLiteral("a translation key (%1)").arg(shownKey);
            }
        }
    }
    for (const QString& code : machines.codes) {
        if (!shownTextsShowsRawCode(text, code, language, machines)) {
            continue;
        }
        const QString name = machines.nameIn.value(language).value(code);
        const bool named = name != code && std::any_of(screen.begin(), screen.end(), [&](const QString& shown) {
                               return shownTextsWordAt(shown, name) >= 0;
                           });
        if (text.trimmed() != code || !named) {
            return QStringLiteral("a machine code (%1)").arg(code);
        }
    }
    // A code of the factory's kind that the machine list does not hold (LATHE_4, MILL-7).
    static const QRegularExpression machineCode(QStringLiteral(R"((?<![\w:])(?:LATHE|MILL)[_ -]?\d+(?:_\d+)*(?!\w))"));
    for (auto found = machineCode.globalMatch(text); found.hasNext();) {
        const QString code = found.next().captured();
        if (!machines.codes.contains(code)) {
            return QStringLiteral("a machine code (%1)").arg(code);
        }
    }
    // A name given in another language than the reader's and not in his; on an Indonesian or
    // Vietnamese screen the Chinese one may stand in for a name the machine lacks.
    const QSet<QString> own = machines.givenIn.value(language);
    for (auto it = machines.givenIn.cbegin(); it != machines.givenIn.cend(); ++it) {
        if (it.key() == language || (it.key() == QLatin1String("zh-TW"))) {
            continue;
        }
        for (const QString& name : it.value()) {
            if (!own.contains(name) && shownTextsWordAt(text, name) >= 0) {
                return QStringLiteral("a machine named in %1 (%2)").arg(it.key(), name);
            }
        }
    }
    return {};
}

// The shift's screens the user reaches from his home's cards, and more beyond them: running
// orders' job screens with the running stage chosen and their run screens (one stopped by a
// fault, one with NG, one on a machine bought after the catalogue), the work order whose finished
// run worked on such a machine, and the mill sample's machine list opened. The data is read with
// `reader`'s account; the screens work in the user's session.
QList<ShiftRound::Screen> shownTextsWalk(const ShiftRound& round, const Session& s, const Session& reader)
{
    QList<ShiftRound::Screen> walk = round.screens();
    const ProductionApi productionApi(s.cookie, s.language);
    const SetupApi setupApi(s.cookie, s.language);
    const SetupPayload millSample =
        awaitTask(SetupApi(reader.cookie, s.language).lookup(QStringLiteral("JC20261106-018")));
    const QString production = QStringLiteral("module_production");
    for (const char* controlNo : {"JC20261105-034", "JC20261215-061", "JC20261215-062"}) {
        const ProductionPayload running =
            awaitTask(ProductionApi(reader.cookie, s.language).lookup(QLatin1String(controlNo)));
        walk.append({QStringLiteral("production_job ") + QLatin1String(controlNo),
                     {},
                     [s, productionApi, running] {
                         return new ProductionJobPage(productionApi, running, std::nullopt, kProductionHomeRoute, false,
                                                      s);
                     },
                     // Its stage chosen: the operating section (the run screen it opens is a step of its own).
                     [](QWidget* page) {
                         if (auto* stage = page->findChild<QWidget*>(QStringLiteral("stageCard"))) {
                             QTest::mouseClick(stage, Qt::LeftButton);
                         }
                     },
                     production});
        for (const ProductionStageInfo& stage : running.stages) {
            if (stage.activeRun) {
                walk.append({QStringLiteral("production_run ") + QLatin1String(controlNo),
                             {},
                             [s, productionApi, running, stageNo = stage.stageNo] {
                                 return new ProductionRunPage(productionApi, running, stageNo, kProductionHomeRoute, s);
                             },
                             {},
                             production});
            }
        }
    }
    walk.append({QStringLiteral("job_detail JC20261105-033"),
                 {},
                 [s] { return new JobDetailPage(QStringLiteral("JC20261105-033"), s); },
                 {},
                 QStringLiteral("module_erp")});
    walk.append({QStringLiteral("setup_sample JC20261106-018, its machine list"),
                 {},
                 [s, setupApi, millSample] {
                     return new SetupSamplePage(setupApi, millSample, std::nullopt, kSetupHomeRoute, s);
                 },
                 [](QWidget* page) {
                     if (auto* picker = page->findChild<QWidget*>(QStringLiteral("machinePicker"))) {
                         if (auto* field = picker->findChild<QAbstractButton*>()) {
                             field->click();
                         }
                     }
                 },
                 QStringLiteral("module_setup")});
    const QSet<QString> cards = shownTextsCardsOf(s);
    walk.removeIf([&](const ShiftRound::Screen& screen) { return !cards.contains(screen.card); });
    return walk;
}

// While it lives: the keys drawn through appText, and the keys the loads asked for, once each.
class TextKeysWatch {
public:
    TextKeysWatch()
    {
        AppText::watchDrawnKeys([this](const QString& key) { _drawn.insert(key); });
        AppText::watchAskedKeys([this](const QStringList& keys) {
            for (const QString& key : keys) {
                _asked.insert(key.trimmed());
            }
        });
    }
    ~TextKeysWatch()
    {
        AppText::watchDrawnKeys({});
        AppText::watchAskedKeys({});
    }
    TextKeysWatch(const TextKeysWatch&) = delete;
    TextKeysWatch& operator=(const TextKeysWatch&) = delete;

    // From now on, as for a screen that has just been tapped.
    void restart()
    {
        _drawn.clear();
        _asked.clear();
    }
    // The keys drawn since the restart that no load since then asked for: the screen's request
    // lacks them, so that, opened first, it shows the built-in Chinese to an Indonesian or
    // Vietnamese user, or the key itself. Only names of the keys' form count: a screen may pass a
    // server's word on.
    QStringList drawnNotAsked() const
    {
        QStringList missing;
        for (const QString& key : _drawn) {
            if (translationKeysIn(key) == QStringList{key} && !_asked.contains(key)
                && !shownTextsIsUnlistedReason(key)) {
                missing << key;
            }
        }
        missing.sort();
        return missing;
    }
    // The keys drawn since the restart, sorted.
    QStringList drawn() const
    {
        QStringList keys(_drawn.begin(), _drawn.end());
        keys.sort();
        return keys;
    }
    // The keys drawn since the restart, asked for, whose text the server did not give.
    QStringList drawnNotGiven() const
    {
        QStringList missing;
        for (const QString& key : _drawn) {
            if (_asked.contains(key) && !AppText::holdsLoadedText(key)) {
                missing << key;
            }
        }
        missing.sort();
        return missing;
    }

private:
    QSet<QString> _drawn;
    QSet<QString> _asked;
};

// What the screens that open the walk's screen asked for, when, as the design has it, the screen
// draws texts it does not ask for itself but relies on its opener's load: the setup stage and
// sample screens (opened from the setup home or from field work, so a key counts only when both
// ask for it) and the outsourcing order's editor. Empty for every other screen.
QStringList shownTextsOpenersRequest(const QString& screen)
{
    if (screen == QLatin1String("setup_stage") || screen.startsWith(QLatin1String("setup_sample"))) {
        QStringList keys;
        for (const QString& key : SetupHomePage::textKeys()) {
            if (FieldWorkPage::textKeys().contains(key)) {
                keys << key;
            }
        }
        return keys;
    }
    if (screen == QLatin1String("outsource_editor")) {
        return OutsourceOrderPage::textKeys();
    }
    return {};
}

// While it lives, a job screen's chosen stage opens no run screen: the walk opens that as a step
// of its own, so that each screen's keys are judged against its own request.
class RunScreensAsSteps {
public:
    RunScreensAsSteps()
        : _kept(std::exchange(productionRunScreenOpener(),
                              [](QWidget*, ProductionApi, ProductionPayload, long long, QString,
                                 Session) -> QCoro::Task<void> { co_return; }))
    {
    }
    ~RunScreensAsSteps() { productionRunScreenOpener() = std::move(_kept); }
    RunScreensAsSteps(const RunScreensAsSteps&) = delete;
    RunScreensAsSteps& operator=(const RunScreensAsSteps&) = delete;

private:
    ProductionRunScreenOpener _kept;
};

// Whether the widget lies in the bar or the footer: they leave the screen for one the walk opens
// on its own (or the home), and show nothing of it.
bool shownTextsNavigates(const QWidget* widget)
{
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        if (qobject_cast<const AppNavBar*>(up) || qobject_cast<const ModuleNavigationFooter*>(up)) {
            return true;
        }
    }
    return false;
}

// What the user presses on a screen: an enabled button, and the cards, photo slots and machine
// cards that act on a tap.
bool shownTextsPressable(const QWidget* widget)
{
    if (!widget->isEnabled()) {
        return false;
    }
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const TappableCard*>(widget)
        || widget->inherits("PhotoSlot") || widget->inherits("PackagingSlotCard")
        || widget->inherits("WarRoomMachineCard");
}

// One kind of pressable: its class and name, else its class and the name of the nearest named
// widget around it. The rows of one list share a kind, and one of them is pressed.
QString shownTextsKindOf(const QWidget* widget, const QWidget* page)
{
    const QString kind = QString::fromLatin1(widget->metaObject()->className()) + u'#';
    if (!widget->objectName().isEmpty()) {
        return kind + widget->objectName();
    }
    for (const QWidget* up = widget->parentWidget(); up && up != page; up = up->parentWidget()) {
        if (!up->objectName().isEmpty() && !up->objectName().startsWith(QLatin1String("qt_"))) {
            return kind + QStringLiteral("in ") + up->objectName();
        }
    }
    return kind;
}

// The first pressable the page shows whose kind is not yet pressed.
QWidget* shownTextsNextToPress(QWidget* page, const QSet<QString>& pressed)
{
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (shownTextsPressable(widget) && shownInPage(widget, page) && !shownTextsNavigates(widget)
            && !pressed.contains(shownTextsKindOf(widget, page))) {
            return widget;
        }
    }
    return nullptr;
}

// The dialogs shown now, the system's file and print dialogs apart (their words are the system's).
QList<QDialog*> shownTextsOpenDialogs()
{
    QList<QDialog*> open;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog->isVisible()) {
            open.append(dialog);
        }
    }
    return open;
}

bool shownTextsIsSystemDialog(const QDialog* dialog)
{
    return qobject_cast<const QFileDialog*>(dialog) || dialog->inherits("QPrintDialog")
        || dialog->inherits("QPageSetupDialog");
}

// Presses each kind of pressable the screen on top shows, one at a time, and hands `judge` what
// each press showed: every dialog it opened (read, then cancelled: the walk writes nothing; a
// dialog that cancelling opens is read and cancelled in turn), every screen it pushed (read whole,
// its own buttons pressed `deeper` levels down, then left), the snack bar's messages and the
// screen itself after it. Returns how each was reached, one line each, as "screen: kind → what
// opened".
QStringList shownTextsPressEveryButton(Navigator& navigator, const ShownSnacks& snacks, const QString& where,
                                       const std::function<void(const QString&, const QStringList&)>& judge,
                                       int deeper = 1)
{
    QPointer<QWidget> page = navigator.topPage();
    const qsizetype depth = navigator.routes().size();
    QStringList reached;
    QSet<QString> pressed;
    while (page) {
        QWidget* next = shownTextsNextToPress(page, pressed);
        if (!next) {
            break;
        }
        const QString kind = shownTextsKindOf(next, page);
        pressed.insert(kind);
        const qsizetype snacksBefore = snacks.all().size();
        const QString pressedAt = where + QStringLiteral(": ") + kind;
        if (auto* button = qobject_cast<QAbstractButton*>(next)) {
            button->click();
        } else {
            QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
        }
        (void)ShiftRound::settle();
        for (int round = 0; round < 4; ++round) {
            const QList<QDialog*> open = shownTextsOpenDialogs();
            if (open.isEmpty()) {
                break;
            }
            for (QDialog* dialog : open) {
                const QString name = dialog->objectName().isEmpty()
                    ? QString::fromLatin1(dialog->metaObject()->className())
                    : dialog->objectName();
                reached << pressedAt + QStringLiteral(" → dialog ") + name;
                if (!shownTextsIsSystemDialog(dialog)) {
                    judge(pressedAt + QStringLiteral(" → ") + name, shownTextsOf(dialog));
                }
                dialog->reject();
            }
            (void)ShiftRound::settle();
        }
        const QList<Navigator::RouteInfo> routes = navigator.routes();
        for (qsizetype at = depth; page && at < routes.size(); ++at) {
            reached << pressedAt + QStringLiteral(" → screen ") + routes.at(at).page->objectName();
            judge(pressedAt + QStringLiteral(" → ") + routes.at(at).page->objectName(),
                  shownTextsOf(routes.at(at).page));
        }
        // The screen a press pushed is pressed through in turn: its dialogs sit one screen deeper.
        if (page && deeper > 0 && routes.size() > depth) {
            reached << shownTextsPressEveryButton(navigator, snacks,
                                                  pressedAt + QStringLiteral(" → ") + navigator.topPage()->objectName(),
                                                  judge, deeper - 1);
        }
        if (page && navigator.routes().size() > depth) {
            navigator.popUntil([&page](const Navigator::RouteInfo& route) { return route.page == page.data(); });
            (void)ShiftRound::settle();
        }
        if (snacks.all().size() > snacksBefore) {
            judge(pressedAt + QStringLiteral(" → snack bar"), snacks.all().mid(snacksBefore));
        }
        if (page) {
            judge(pressedAt, shownTextsOf(page));
        }
    }
    return reached;
}

} // namespace

class ShownTextsEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void noKeyOrMachineCodeOnAnyScreen_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString& language : kShownTextsLanguages) {
            QTest::newRow(qPrintable(language)) << language;
        }
    }
    void noKeyOrMachineCodeOnAnyScreen()
    {
        QFETCH(QString, language);
        StandInScene scene(QSize(1280, 900));
        QVERIFY(QTest::qWaitForWindowExposed(&scene.navigator));
        setAppNavigator(&scene.navigator);
        // The administrator opens every screen; the stand-in words its replies in the account's
        // language, as the server does.
        {
            devserver::DevState& state = scene.standIn.state();
            const std::lock_guard lock(state.mutex);
            setAdministratorLanguage(state, language.toStdString());
        }
        Session session = standInSession("A001", "admin123");
        QVERIFY(!session.cookie.isEmpty());
        session.language = language;
        const ShownTextsMachines machines = shownTextsMachinesOf(scene.standIn.state());
        QVERIFY(machines.codes.contains(QStringLiteral("LATHE_09")));

        QStringList offences;
        const auto judgeKeys = [&offences](const QString& where, const TextKeysWatch& watch) {
            for (const QString& key : watch.drawnNotAsked()) {
                offences << QStringLiteral("%1: draws %2, which its texts' request lacks").arg(where, key);
            }
            for (const QString& key : watch.drawnNotGiven()) {
                offences << QStringLiteral("%1: draws %2, whose text the stand-in did not give").arg(where, key);
            }
        };
        TextKeysWatch watch;
        // The overdue reminder over the home, as after a sign-in: its words and the keys it draws.
        AppText::clear();
        QVERIFY(awaitTask(AppText::load(language, HomePage::textKeys())));
        watch.restart();
        const QStringList reminder = shownTextsOfTheReminder(scene.navigator, session);
        QVERIFY(!reminder.isEmpty());
        for (const QString& text : reminder) {
            if (const QString offence = shownTextsOffence(text, reminder, language, machines); !offence.isEmpty()) {
                offences << QStringLiteral("the overdue reminder: \"%1\" holds %2").arg(text, offence);
            }
        }
        judgeKeys(QStringLiteral("the overdue reminder"), watch);

        ShiftRound round(scene.navigator, session);
        QVERIFY(round.prepare());
        const RunScreensAsSteps runScreensAsSteps;
        for (const ShiftRound::Screen& screen : shownTextsWalk(round, session, session)) {
            QVERIFY2(screen.build, qPrintable(screen.name));
            // Each screen as the first one opened: only its own request fills its texts, and its
            // opener's where it relies on that.
            AppText::clear();
            watch.restart();
            if (const QStringList opener = shownTextsOpenersRequest(screen.name); !opener.isEmpty()) {
                QVERIFY(awaitTask(AppText::load(language, opener)));
            }
            QVERIFY2(ShiftRound::open(scene.navigator, screen), qPrintable(screen.name));
            // The screen, each page whole, and its dialogs.
            QStringList texts;
            for (const Navigator::RouteInfo& route : scene.navigator.routes().mid(1)) {
                texts << shownTextsOf(route.page);
                for (QDialog* dialog : route.page->findChildren<QDialog*>()) {
                    if (dialog->isVisible()) {
                        texts << shownTextsOf(dialog);
                        dialog->reject();
                    }
                }
            }
            QVERIFY2(!texts.isEmpty(), qPrintable(screen.name));
            for (const QString& text : std::as_const(texts)) {
                if (const QString offence = shownTextsOffence(text, texts, language, machines); !offence.isEmpty()) {
                    offences << QStringLiteral("%1: \"%2\" holds %3").arg(screen.name, text, offence);
                }
            }
            // Every key the screen drew while it stood, its dialogs' too, is one its own request
            // asked the server for.
            judgeKeys(screen.name, watch);
            QVERIFY(ShiftRound::leave(scene.navigator));
        }
        setAppNavigator(nullptr);
        offences.removeDuplicates();
        // Each on a line of its own: the failure's message is cut.
        for (const QString& offence : std::as_const(offences)) {
            qWarning("%s", qPrintable(offence));
        }
        QVERIFY2(
            offences.isEmpty(),
            qPrintable(QStringLiteral("%1 shown texts, the first: %2").arg(offences.size()).arg(offences.value(0))));
    }
};

TOVRA_TEST(ShownTextsEndToEndTest)

namespace {

// The built-in texts of the language itself, keys only: a key drawn for an Indonesian or
// Vietnamese reader without one of its own falls back to the Chinese.
QSet<QString> shownTextsBuiltInKeysOf(const QString& language)
{
    QSet<QString> keys;
    for (const AppTextFallbackLanguage& table : appTextFallbackTable()) {
        if (table.language == language) {
            for (const auto& [key, text] : table.entries) {
                if (!text.isEmpty() && text != key) {
                    keys.insert(key);
                }
            }
        }
    }
    return keys;
}

// The server's texts fail to load: every screen the account's home reaches and the reminder over
// the home show words, the built-in ones, in the account's language, and never a key; an
// Indonesian or Vietnamese one no Chinese word of the client's. On every screen each kind of
// button and card is pressed (shownTextsPressEveryButton), and what it opens read: the writes it
// would send are withheld, so that the stand-in stays as seeded.
void shownTextsWithoutTheServersTexts(const char* account, const char* password, const QString& language, bool reminded,
                                      const QStringList& inner)
{
    StandInScene scene(QSize(1280, 900));
    QVERIFY(QTest::qWaitForWindowExposed(&scene.navigator));
    setAppNavigator(&scene.navigator);
    Session session = standInSession(account, password);
    QVERIFY(!session.cookie.isEmpty());
    session.language = language;
    QCOMPARE(session.can(QStringLiteral("production_overdue_reminder")), reminded);
    // What the inner screens are built from, read by the administrator: a user may not read
    // all of it (a worker, the packaging guides), but opens only what his cards reach.
    const Session reader = standInSession("A001", "admin123");
    QVERIFY(!reader.cookie.isEmpty());
    {
        devserver::DevState& state = scene.standIn.state();
        const std::lock_guard lock(state.mutex);
        state.textsFail = true;
    }
    // The client talks to the stand-in through a relay that withholds its writes.
    RelayRules rules;
    rules.withhold = shownTextsIsWrite;
    FakeServer relay;
    relayAnswers(relay, scene.port, rules);
    const ScopedServerUrl relayUrl(relay.baseUrl());
    const bool ownLanguage = language != QLatin1String("zh-TW");
    const QSet<QString> builtIn = shownTextsBuiltInKeysOf(language);
    const ShownWordsJudge words(language, shownTextsServersData(scene.standIn.state()));
    QStringList offences;
    const auto judge = [&](const QString& where, const QStringList& texts) {
        offences << words.offencesIn(where, texts);
    };
    TextKeysWatch watch;
    const auto judgeKeys = [&](const QString& where, const TextKeysWatch& watched) {
        for (const QString& key : watched.drawnNotAsked()) {
            offences << QStringLiteral("%1: draws %2, which its texts' request lacks").arg(where, key);
        }
        if (ownLanguage) {
            for (const QString& key : watched.drawn()) {
                if (!builtIn.contains(key) && translationKeysIn(key) == QStringList{key}
                    && !shownTextsIsUnlistedReason(key)) {
                    offences << QStringLiteral("%1: draws %2, which has no built-in %3 text").arg(where, key, language);
                }
            }
        }
    };
    // The home loads its texts in the user's language, as after a sign-in; the reminder opens
    // over it.
    QVERIFY(!awaitTask(AppText::load(language, HomePage::textKeys())));
    QCOMPARE(AppText::currentLanguage(), language);
    if (reminded) {
        watch.restart();
        const QStringList reminder = shownTextsOfTheReminder(scene.navigator, session);
        QVERIFY(!reminder.isEmpty());
        judge(QStringLiteral("the overdue reminder"), reminder);
        judgeKeys(QStringLiteral("the overdue reminder"), watch);
    }

    // Every screen the user's home's cards reach, in his session.
    ShiftRound round(scene.navigator, session);
    QVERIFY(round.prepare(reader));
    const RunScreensAsSteps runScreensAsSteps;
    const QList<ShiftRound::Screen> walk = shownTextsWalk(round, session, reader);
    for (const QString& name : inner) {
        QVERIFY2(std::any_of(walk.begin(), walk.end(),
                             [&](const ShiftRound::Screen& screen) { return screen.name == name; }),
                 qPrintable(name));
    }
    QStringList reached;
    for (const ShiftRound::Screen& screen : walk) {
        QVERIFY2(screen.build, qPrintable(screen.name));
        watch.restart();
        // Where the screen relies on its opener's texts, they are asked for as the opener does.
        if (const QStringList opener = shownTextsOpenersRequest(screen.name); !opener.isEmpty()) {
            QVERIFY(!awaitTask(AppText::load(language, opener)));
        }
        QVERIFY2(ShiftRound::open(scene.navigator, screen), qPrintable(screen.name));
        for (const Navigator::RouteInfo& route : scene.navigator.routes().mid(1)) {
            judge(screen.name, shownTextsOf(route.page));
            for (QDialog* dialog : route.page->findChildren<QDialog*>()) {
                if (dialog->isVisible()) {
                    judge(screen.name, shownTextsOf(dialog));
                    dialog->reject();
                }
            }
        }
        judgeKeys(screen.name, watch);
        scene.snacks.clear();
        reached << shownTextsPressEveryButton(scene.navigator, scene.snacks, screen.name, judge);
        judgeKeys(screen.name, watch);
        QVERIFY(ShiftRound::leave(scene.navigator));
    }
    setAppNavigator(nullptr);
    for (const QString& line : std::as_const(reached)) {
        qInfo("reached %s", qPrintable(line));
    }
    offences.removeDuplicates();
    for (const QString& offence : std::as_const(offences)) {
        qWarning("%s", qPrintable(offence));
    }
    QVERIFY2(offences.isEmpty(),
             qPrintable(QStringLiteral("%1 keys or Chinese words shown, the first: %2")
                            .arg(offences.size())
                            .arg(offences.value(0))));
}

} // namespace

// The walk without the server's texts is a class of its own, so that it runs beside the walk above
// in another shard.
class ShownTextsWithoutServerTextsEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void noKeyOrChineseWordOnAnyScreenOrDialog_data()
    {
        QTest::addColumn<QByteArray>("account");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QString>("language");  // the account's, as the sign-in gives it
        QTest::addColumn<bool>("reminded");     // the account holds the overdue reminder's right
        QTest::addColumn<QStringList>("inner"); // some of the inner screens its cards reach
        QTest::newRow("A001, zh-TW") << QByteArray("A001") << QByteArray("admin123") << QStringLiteral("zh-TW") << true
                                     << QStringList{QStringLiteral("packaging_detail")};
        QTest::newRow("T001, id") << QByteArray("T001") << QByteArray("tech123") << QStringLiteral("id") << true
                                  << QStringList{QStringLiteral("setup_stage"),
                                                 QStringLiteral("setup_ng"),
                                                 QStringLiteral("fault_time"),
                                                 QStringLiteral("ng_detail"),
                                                 QStringLiteral("production_abnormal_detail"),
                                                 QStringLiteral("offline_work")};
        QTest::newRow("W001, vi") << QByteArray("W001") << QByteArray("worker123") << QStringLiteral("vi") << false
                                  << QStringList{QStringLiteral("production_run"), QStringLiteral("production_ng"),
                                                 QStringLiteral("production_run JC20261105-034"),
                                                 QStringLiteral("fault_detail"), QStringLiteral("field_work_machine")};
    }
    void noKeyOrChineseWordOnAnyScreenOrDialog()
    {
        QFETCH(QByteArray, account);
        QFETCH(QByteArray, password);
        QFETCH(QString, language);
        QFETCH(bool, reminded);
        QFETCH(QStringList, inner);
        shownTextsWithoutTheServersTexts(account.constData(), password.constData(), language, reminded, inner);
    }
};

TOVRA_TEST(ShownTextsWithoutServerTextsEndToEndTest)
#include "shown_texts_e2e_test.moc"
