#include "base/freed_memory.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTest>

#include <cstring>
#include <memory>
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

class FreedMemoryTest : public QObject {
    Q_OBJECT

private slots:
    // Blocks freed below a live one stay with the C library until they are given back.
    void freedBlocksGoBackToTheSystem()
    {
#if !defined(__GLIBC__)
        QSKIP("Only the GNU C library keeps freed blocks this way.");
#endif
        if (!residentKb()) {
            QSKIP("No /proc/self/statm here.");
        }
        constexpr int kBlocks = 4096;
        constexpr size_t kBlockBytes = 8 * 1024; // below the size the library maps on its own
        std::vector<std::unique_ptr<char[]>> blocks;
        for (int i = 0; i < kBlocks; ++i) {
            blocks.emplace_back(new char[kBlockBytes]);
            std::memset(blocks.back().get(), 1, kBlockBytes);
        }
        // The last one stays, so the freed ones are not at the top of the heap.
        auto pin = std::make_unique<char[]>(64);
        blocks.pop_back();
        blocks.clear();
        const long long before = *residentKb();
        releaseFreedMemory();
        const long long after = *residentKb();
        // 32 MB were freed; most of it must have gone.
        QVERIFY2(before - after > 16 * 1024, qPrintable(QStringLiteral("%1 kB → %2 kB").arg(before).arg(after)));
    }
};

TOVRA_TEST(FreedMemoryTest)
#include "freed_memory_test.moc"
