#include "core/base/worker.h"
#include "support/await.h"
#include "support/test_registry.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Counts its living copies, so a value destroyed once too often shows.
struct Counted {
    static inline std::atomic<int> living{0};
    explicit Counted(int value)
        : value(value)
    {
        ++living;
    }
    Counted(const Counted& other)
        : value(other.value)
    {
        ++living;
    }
    ~Counted() { --living; }
    int value;
};

// A result that counts how often it is copied; moving it is free.
struct CopyCounted {
    static inline std::atomic<int> copies{0};
    CopyCounted() = default;
    CopyCounted(const CopyCounted&) { ++copies; }
    CopyCounted(CopyCounted&&) noexcept = default;
    CopyCounted& operator=(const CopyCounted&)
    {
        ++copies;
        return *this;
    }
    CopyCounted& operator=(CopyCounted&&) noexcept = default;
};

QThread* uiThread()
{
    return QCoreApplication::instance()->thread();
}

QCoro::Task<int> doubledOnWorker(Counted counted, QThread** ranOn, QThread** resumedOn)
{
    const int doubled = co_await onWorker(
        [](Counted value, QThread** thread) {
            *thread = QThread::currentThread();
            return value.value * 2;
        },
        counted, ranOn);
    *resumedOn = QThread::currentThread();
    co_return doubled;
}

} // namespace

class WorkerTest : public QObject {
    Q_OBJECT
private slots:
    void resultComesBackToTheCallersThread()
    {
        QThread* ranOn = nullptr;
        QThread* resumedOn = nullptr;
        {
            const Counted counted(21);
            QCOMPARE(awaitTask(doubledOnWorker(counted, &ranOn, &resumedOn)), 42);
            // Every copy the work was given is gone again, none twice. The pool drops its copy
            // after it has handed over the result, so the caller may resume first.
            QTRY_COMPARE(Counted::living.load(), 1);
        }
        QCOMPARE(Counted::living.load(), 0);
        QVERIFY(ranOn != nullptr);
        QVERIFY(ranOn != uiThread());
        QCOMPARE(resumedOn, uiThread());
    }

    // What the work throws reaches the awaiting caller as it was thrown, also from void work.
    void failureIsRethrownToTheCaller()
    {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 awaitTask(onWorker([]() -> int { throw std::invalid_argument("bad input"); })));
        try {
            awaitTask(onWorker([](const QString& page) { throw std::out_of_range(page.toStdString()); },
                               QStringLiteral("no such page")));
            QFAIL("nothing thrown");
        } catch (const std::out_of_range& error) {
            QCOMPARE(QByteArray(error.what()), QByteArray("no such page"));
        }
    }

    // The result is moved to the caller, never copied: a copy of a parsed reply of megabytes
    // held the UI thread as long as the parse itself.
    void resultIsHandedOverWithoutACopy()
    {
        CopyCounted::copies = 0;
        const CopyCounted result = awaitTask(onWorker([] { return CopyCounted(); }));
        (void)result;
        QCOMPARE(CopyCounted::copies.load(), 0);
    }

    // A large value handed over is freed on a pool thread, once, and not on the caller's.
    void freeOnWorkerFreesOffTheCallersThread()
    {
        struct Noted {
            std::shared_ptr<std::atomic<QThread*>> freedOn;
            ~Noted()
            {
                if (freedOn) {
                    freedOn->store(QThread::currentThread());
                }
            }
        };
        auto freedOn = std::make_shared<std::atomic<QThread*>>(nullptr);
        std::vector<Noted> values(1);
        values.front().freedOn = freedOn;
        freeOnWorker(std::move(values));
        QTRY_VERIFY(freedOn->load() != nullptr);
        QVERIFY(freedOn->load() != uiThread());
    }

    void workThatReturnsNothingCompletes()
    {
        bool ran = false;
        awaitTask(onWorker([](bool* flag) { *flag = true; }, &ran));
        QVERIFY(ran);
    }
};

TOVRA_TEST(WorkerTest)
#include "worker_test.moc"
