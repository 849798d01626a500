#include "core/base/large_allocations.h"
#include "support/test_registry.h"

#include <QTest>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

class LargeAllocationsTest : public QObject {
    Q_OBJECT
private slots:
    // What a screen change's fade does: a window-sized block taken and freed frame after frame.
    // Each one must be mapped on its own and gone from the process when freed, also after the
    // first (which is where glibc would start keeping them).
    void windowSizedBlocksGoBackWhenFreed()
    {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
        QSKIP("only glibc's own allocator keeps large blocks");
#else
        giveLargeAllocationsBack();
        constexpr std::size_t kFrameBytes = std::size_t(1280) * 714 * 4;
        for (int frame = 0; frame < 4; ++frame) {
            const std::size_t mappedBefore = mallinfo2().hblkhd;
            void* block = std::malloc(kFrameBytes);
            QVERIFY(block);
            std::memset(block, frame, kFrameBytes);
            // Keeps the compiler from leaving the block out.
            asm volatile("" : : "g"(block) : "memory");
            QVERIFY2(mallinfo2().hblkhd >= mappedBefore + kFrameBytes,
                     qPrintable(QStringLiteral("frame %1 was taken from the heap").arg(frame)));
            std::free(block);
            QCOMPARE(mallinfo2().hblkhd, mappedBefore);
        }
#endif
    }
};

TOVRA_TEST(LargeAllocationsTest)
#include "large_allocations_test.moc"
