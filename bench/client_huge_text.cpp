#include "bench_client.h"
#include "bench_probe.h"
#include "ui/toolkit/plain_text_label.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace {

constexpr int kRepeats = 5;
constexpr qsizetype kHugeTextBytes = 5 * 1024 * 1024;

} // namespace

// A server's message of 5 MB shown in a label above a button, in a shown window: from the text
// set to laid out and drawn, for words, one endless word and Chinese.
int benchClientHugeText(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::pair<const char*, QString> texts[] = {{"huge_text_words_ms", QStringLiteral("word ")},
                                                     {"huge_text_one_word_ms", QStringLiteral("x")},
                                                     {"huge_text_chinese_ms", QStringLiteral("找不到製令")}};
    for (const auto& [name, word] : texts) {
        std::vector<double> times;
        for (int repeat = 0; repeat < kRepeats; ++repeat) {
            QWidget window;
            window.resize(800, 600);
            auto* layout = new QVBoxLayout(&window);
            PlainTextLabel* label = plainTextLabel(&window, 16);
            layout->addWidget(label);
            layout->addWidget(new QPushButton(QStringLiteral("OK"), &window));
            layout->addStretch(1);
            window.show();
            bench::wait(50);
            const QString text = word.repeated(kHugeTextBytes / word.size());
            const long long start = bench::monotonicNs();
            label->setText(text);
            layout->activate();
            window.repaint();
            times.push_back(bench::msSince(start));
        }
        bench::report(name, bench::medianOf(times));
    }
    return 0;
}
