/*
 * Checks that saturatingAdd and saturatingSub give the exact result where it fits in a long long
 * and otherwise stop at the nearer limit. Each data row feeds one pair of operands to both
 * functions, so a row may overflow in one and not in the other.
 */
#include "core/base/saturating_math.h"
#include "support/test_registry.h"

#include <QTest>

#include <limits>

namespace {

constexpr qlonglong kMax = std::numeric_limits<long long>::max();
constexpr qlonglong kMin = std::numeric_limits<long long>::min();

} // namespace

class SaturatingMathTest : public QObject {
    Q_OBJECT
private slots:
    void addAndSubtract_data()
    {
        QTest::addColumn<qlonglong>("a");
        QTest::addColumn<qlonglong>("b");
        QTest::addColumn<qlonglong>("sum");
        QTest::addColumn<qlonglong>("difference");
        QTest::newRow("small") << 100LL << 30LL << 130LL << 70LL;
        QTest::newRow("negatives") << -5LL << -7LL << -12LL << 2LL;
        QTest::newRow("mixed signs") << -5LL << 7LL << 2LL << -12LL;
        QTest::newRow("max twice") << kMax << kMax << kMax << 0LL;
        QTest::newRow("max and one") << kMax << 1LL << kMax << kMax - 1;
        QTest::newRow("min twice") << kMin << kMin << kMin << 0LL;
        QTest::newRow("min and minus one") << kMin << -1LL << kMin << kMin + 1;
        // The sum is exactly -1, while the difference would pass the maximum and stops there.
        QTest::newRow("max and min") << kMax << kMin << -1LL << kMax;
        QTest::newRow("min and max") << kMin << kMax << -1LL << kMin;
        QTest::newRow("zero and min") << 0LL << kMin << kMin << kMax;
        // One step inside the limit: -1 - kMin is exactly kMax, whereas 0 - kMin in the row above
        // is one too many and is clamped.
        QTest::newRow("minus one and min") << -1LL << kMin << kMin << kMax;
        QTest::newRow("small less max") << 100LL << kMax << kMax << 100LL - kMax;
        // The difference would be kMin - 1, the first value below the range.
        QTest::newRow("minus two less max") << -2LL << kMax << kMax - 2 << kMin;
    }
    void addAndSubtract()
    {
        QFETCH(qlonglong, a);
        QFETCH(qlonglong, b);
        QFETCH(qlonglong, sum);
        QFETCH(qlonglong, difference);
        QCOMPARE(saturatingAdd(a, b), sum);
        QCOMPARE(saturatingSub(a, b), difference);
    }
};

TOVRA_TEST(SaturatingMathTest)
#include "saturating_math_test.moc"
