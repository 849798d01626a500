#include "base/large_blocks.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Resident pages of this process, in kilobytes; none where the system does not say.
std::optional<long long> residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? std::optional(fields[1].toLongLong() * 4) : std::nullopt;
}

} // namespace

class LargeBlocksTest : public QObject {
    Q_OBJECT

private slots:
    // Screen changes one after another: each draws into a full-window frame that is freed
    // again, while small blocks made meanwhile stay. The frames must not stay resident.
    void freedFramesGoBackToTheSystem()
    {
#if !defined(__GLIBC__)
        QSKIP("Only the GNU C library moves large blocks into its heap.");
#endif
        if (!residentKb()) {
            QSKIP("No /proc/self/statm here.");
        }
        mapLargeBlocksOnTheirOwn();
        constexpr size_t kFrameBytes = 1280 * 720 * 4;
        std::vector<void*> kept;
        const long long before = *residentKb();
        for (int change = 0; change < 8; ++change) {
            void* frame = std::malloc(kFrameBytes);
            QVERIFY(frame);
            std::memset(frame, 1, kFrameBytes);
            kept.push_back(std::malloc(256));
            std::free(frame);
        }
        const long long grown = *residentKb() - before;
        for (void* block : kept) {
            std::free(block);
        }
        // One frame is 3.6 MB; the small blocks are a few kilobytes.
        QVERIFY2(grown < 1024, qPrintable(QStringLiteral("grew by %1 kB").arg(grown)));
    }
};

TOVRA_TEST(LargeBlocksTest)
#include "large_blocks_test.moc"
