/*
 * Finds a regular and a bold label font by falling through ever simpler choices: web pairs,
 * installed pairs, then one font for both roles. The two pair loaders share _loadPair() and differ
 * only in the bold weights and the message prefixes they pass. Failures on the way are logged or
 * swallowed; what can still reach the caller is the error of the last web request in
 * loadJobLabelFont(). Fonts that did load stay in the FontSource, so a later attempt gets them at
 * once.
 */
#include "core/platform/label_fonts.h"

#include "core/base/diagnostic_line.h"
#include "core/platform/font_source.h"

#include <optional>

namespace {

QCoro::Task<JobLabelFontPair> _webPair(NotoSansTcWeight boldWeight)
{
    FontSource& source = FontSource::instance();
    // If only the bold weight fails, this font is already kept by the source, and the next pair
    // has just its own bold left to fetch.
    const PdfFont regular = co_await source.webFont(NotoSansTcWeight::Regular);
    const PdfFont bold = co_await source.webFont(boldWeight);
    co_return JobLabelFontPair{regular, bold};
}

// Only TrueType files and collections are taken; a missing file is passed over quietly.
QCoro::Task<std::optional<PdfFont>> _fontFromTtfPath(LabelFontFile file)
{
    const QString lower = file.path.toLower();
    if (!lower.endsWith(QLatin1String(".ttf")) && !lower.endsWith(QLatin1String(".ttc"))) {
        co_return std::nullopt;
    }
    QString failure;
    try {
        co_return co_await FontSource::instance().fileFont(file.path, file.family);
    } catch (const std::exception& error) {
        failure = failureTypeName(error);
    }
    writeDiagnosticLine(lcPrinting(), QStringLiteral("QR font load skip: ") + failure);
    co_return std::nullopt;
}

QCoro::Task<std::optional<JobLabelFontPair>> _systemPair()
{
    for (const auto& [regularFile, boldFile] : labelSystemFonts().pairs) {
        const std::optional<PdfFont> regular = co_await _fontFromTtfPath(regularFile);
        const std::optional<PdfFont> bold = co_await _fontFromTtfPath(boldFile);
        // Half a pair is not used. With the Bold collection missing but Regular and Black
        // installed, the first Linux pair fails and the second is returned.
        if (regular && bold) {
            co_return JobLabelFontPair{*regular, *bold};
        }
    }
    co_return std::nullopt;
}

// Web pairs in order, each failure announced with its prefix, then the system pairs, then
// the single font.
QCoro::Task<JobLabelFontPair> _loadPair(QList<QPair<NotoSansTcWeight, QString>> webPairs)
{
    // The list is a by-value parameter, so it lives in the coroutine frame; a reference to the
    // caller's temporary would dangle after the first suspension.
    for (const auto& [boldWeight, failurePrefix] : webPairs) {
        QString failure;
        try {
            co_return co_await _webPair(boldWeight);
        } catch (const std::exception& error) {
            failure = failureTypeName(error);
        }
        writeDiagnosticLine(lcPrinting(), failurePrefix + failure);
    }
    if (const std::optional<JobLabelFontPair> pair = co_await _systemPair()) {
        co_return *pair;
    }
    // Both roles get the same face here, so bold text looks no different from regular.
    const PdfFont single = co_await loadJobLabelFont();
    co_return JobLabelFontPair{single, single};
}

} // namespace

const LabelSystemFonts& labelSystemFonts()
{
    static const LabelSystemFonts fonts = [] {
        LabelSystemFonts table;
#ifdef Q_OS_WIN
        const auto file = [](const char* name) {
            return LabelFontFile{QStringLiteral("C:\\Windows\\Fonts\\") + QLatin1String(name), QString()};
        };
        table.pairs = {{file("kaiu.ttf"), file("simhei.ttf")}, {file("kaiu.ttf"), file("simsunb.ttf")}};
        table.singles = {file("kaiu.ttf"),     file("msjh.ttf"), file("msyh.ttf"),
                         file("mingliub.ttc"), file("msjh.ttc"), file("msyh.ttc")};
#else
        // fonts-noto-cjk; the Black weight comes with fonts-noto-cjk-extra where installed.
        const auto file = [](const char* name) {
            // The family name selects the TC face inside the collection file.
            return LabelFontFile{QStringLiteral("/usr/share/fonts/opentype/noto/") + QLatin1String(name),
                                 QStringLiteral("Noto Sans CJK TC")};
        };
        table.pairs = {{file("NotoSansCJK-Regular.ttc"), file("NotoSansCJK-Bold.ttc")},
                       {file("NotoSansCJK-Regular.ttc"), file("NotoSansCJK-Black.ttc")}};
        table.singles = {file("NotoSansCJK-Regular.ttc"), file("NotoSansCJK-Bold.ttc")};
#endif
        return table;
    }();
    return fonts;
}

QCoro::Task<JobLabelFontPair> loadJobOrderLabelFontPair()
{
    return _loadPair({{NotoSansTcWeight::ExtraBold, QStringLiteral("Job-order ExtraBold failed: ")},
                      {NotoSansTcWeight::Bold, QStringLiteral("Job-order Bold failed: ")}});
}

QCoro::Task<JobLabelFontPair> loadJobLabelFontPair()
{
    return _loadPair({{NotoSansTcWeight::Black, QStringLiteral("QR Noto Black failed: ")},
                      {NotoSansTcWeight::ExtraBold, QStringLiteral("QR Noto ExtraBold failed: ")}});
}

QCoro::Task<PdfFont> loadJobLabelFont()
{
    FontSource& source = FontSource::instance();
    for (const LabelFontFile& file : labelSystemFonts().singles) {
        std::optional<PdfFont> font;
        try {
            font = co_await source.fileFont(file.path, file.family);
        } catch (const std::exception&) {
            // The next file is tried without a message.
        }
        // Empty both for a missing file and for one that threw, so either way the loop goes on.
        if (font) {
            co_return *font;
        }
    }
    // Outside any try block: a failed download or an unusable font ends the whole search with an
    // exception.
    co_return co_await source.webFont(NotoSansTcWeight::Regular);
}
