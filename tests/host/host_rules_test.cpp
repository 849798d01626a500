/*
 * Checks the host's small decision rules against fixed inputs: the start rectangle for a DPI, the
 * title bar colour for a stored theme value, and the action for a window message number. Each slot
 * ending in _data fills the rows, and the slot of the same name without the ending fetches them,
 * running once per row. The rules take plain values or callables, so the tests need no real window
 * or registry.
 */
#include "rules/host_message_action.h"
#include "rules/initial_window_rect.h"
#include "rules/title_bar_theme.h"
#include "support/test_registry.h"

#include <QList>
#include <QTest>

#include <optional>
#include <vector>

// QTest::addColumn and QFETCH work only with types the Qt meta-type system knows. The declarations
// have to stand at global scope, ahead of the first use.
Q_DECLARE_METATYPE(std::optional<std::uint32_t>)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(HostMessageAction)

class HostRulesTest : public QObject {
    Q_OBJECT

private slots:
    void windowRect_data()
    {
        QTest::addColumn<unsigned>("dpi");
        QTest::addColumn<QList<int>>("rect");
        QTest::newRow("100 %") << 96u << QList<int>{10, 10, 1280, 720};
        QTest::newRow("125 %") << 120u << QList<int>{12, 12, 1600, 900};
        QTest::newRow("150 %") << 144u << QList<int>{15, 15, 1920, 1080};
        // 10 * 168 / 96 is 17.5, so an expected origin of 17 tells truncation from rounding; 2240
        // and 1260 come out exact.
        QTest::newRow("175 % truncates the origin") << 168u << QList<int>{17, 17, 2240, 1260};
        QTest::newRow("200 %") << 192u << QList<int>{20, 20, 2560, 1440};
        // At 97 DPI the height is 720 * 97 / 96 = 727.5, so rounding would give 728 where 727 is
        // expected.
        QTest::newRow("odd DPI truncates every product") << 97u << QList<int>{10, 10, 1293, 727};
        QTest::newRow("unknown DPI counts as 100 %") << 0u << QList<int>{10, 10, 1280, 720};
    }

    void windowRect()
    {
        QFETCH(unsigned, dpi);
        QFETCH(QList<int>, rect);
        const WindowRect got = initialWindowRect(dpi);
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE((QList<int>{got.x, got.y, got.width, got.height}), rect);
    }

    void titleBar_data()
    {
        QTest::addColumn<std::optional<std::uint32_t>>("appsUseLightTheme");
        QTest::addColumn<std::optional<bool>>("dark");
        QTest::newRow("dark app theme") << std::optional<std::uint32_t>(0) << std::optional<bool>(true);
        QTest::newRow("light app theme") << std::optional<std::uint32_t>(1) << std::optional<bool>(false);
        QTest::newRow("any other value is light") << std::optional<std::uint32_t>(7) << std::optional<bool>(false);
        // An empty result is not the same as false: it means the title bar is left as it stands.
        QTest::newRow("no value leaves it") << std::optional<std::uint32_t>() << std::optional<bool>();
    }

    void titleBar()
    {
        QFETCH(std::optional<std::uint32_t>, appsUseLightTheme);
        QFETCH(std::optional<bool>, dark);
        QCOMPARE(darkTitleBarFor(appsUseLightTheme), dark);
    }

    void themeIsReadAgainOnEveryApply()
    {
        std::vector<std::optional<std::uint32_t>> registry{1, 0, std::nullopt, 1};
        std::size_t reads = 0;
        std::vector<bool> applied;
        // The counter picks the next value, so each apply must read exactly once; one extra read
        // would run past the four entries.
        const auto read = [&] { return registry[reads++]; };
        const auto set = [&](bool dark) { applied.push_back(dark); };
        for (std::size_t event = 0; event < registry.size(); ++event) {
            applyAppTheme(read, set);
        }
        QCOMPARE(reads, registry.size());
        // Light, then dark after the change; a failed read changes nothing; light again.
        QCOMPARE(applied, (std::vector<bool>{false, true, false}));
    }

    void messages_data()
    {
        QTest::addColumn<std::uint32_t>("message");
        QTest::addColumn<HostMessageAction>("action");
        // The messages are written as Win32 message numbers, so no Windows header is needed here.
        QTest::newRow("colorisation changed") << std::uint32_t(0x0320) << HostMessageAction::Theme;
        QTest::newRow("font change") << std::uint32_t(0x001D) << HostMessageAction::Fonts;
        QTest::newRow("setting change") << std::uint32_t(0x001A) << HostMessageAction::None;
        QTest::newRow("size") << std::uint32_t(0x0005) << HostMessageAction::None;
        QTest::newRow("DPI changed") << std::uint32_t(0x02E0) << HostMessageAction::None;
    }

    void messages()
    {
        QFETCH(std::uint32_t, message);
        QFETCH(HostMessageAction, action);
        QCOMPARE(hostMessageAction(message), action);
    }
};

TOVRA_TEST(HostRulesTest)
#include "host_rules_test.moc"
