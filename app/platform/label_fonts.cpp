/*
 * Finds a regular and a bold font for printed labels, going from the best match to whatever can be
 * had. A pair is first sought on the web, in the order of weights the caller gives, then among the
 * system's font pairs; failing both, one single font fills both roles. The single-font search goes
 * the other way round, system files first and the web last. Failures on the way lead to the next
 * candidate, and only the last download lets its exception reach the caller.
 */
#include "platform/label_fonts.h"

#include "platform/diagnostic_line.h"
#include "platform/font_source.h"

#include <optional>

namespace {

// Both weights must arrive, or the whole pair fails. The default source caches what it fetched, so
// when only the bold weight failed, the next pair does not download Regular again.
QCoro::Task<JobLabelFontPair> _webPair(NotoSansTcWeight boldWeight)
{
    FontSource& source = FontSource::instance();
    const QByteArray regular = co_await source.notoSansTc(NotoSansTcWeight::Regular);
    const QByteArray bold = co_await source.notoSansTc(boldWeight);
    co_return JobLabelFontPair{PdfFont::fromData(regular), PdfFont::fromData(bold)};
}

// Only TrueType files and collections are taken; a missing file is passed over quietly.
std::optional<PdfFont> _fontFromTtfPath(const LabelFontFile& file)
{
    // Compared in lower case, so "KAIU.TTF" passes too; an .otf file is turned down before the
    // disk is touched.
    const QString lower = file.path.toLower();
    if (!lower.endsWith(QLatin1String(".ttf")) && !lower.endsWith(QLatin1String(".ttc"))) {
        return std::nullopt;
    }
    try {
        FontSource& source = FontSource::instance();
        if (!source.fontFileExists(file.path)) {
            return std::nullopt;
        }
        return PdfFont::fromData(source.readFontFile(file.path), file.family);
    } catch (const std::exception& failure) {
        writeDiagnosticLine(QStringLiteral("QR font load skip: ") + failureTypeName(failure));
        return std::nullopt;
    }
}

std::optional<JobLabelFontPair> _systemPair()
{
    for (const auto& [regularFile, boldFile] : labelSystemFonts().pairs) {
        const std::optional<PdfFont> regular = _fontFromTtfPath(regularFile);
        const std::optional<PdfFont> bold = _fontFromTtfPath(boldFile);
        // Both halves must come from the same entry; a regular font is never combined with the
        // bold one of another pair.
        if (regular && bold) {
            return JobLabelFontPair{*regular, *bold};
        }
    }
    return std::nullopt;
}

// Web pairs in order, each failure announced with its prefix, then the system pairs, then
// the single font.
QCoro::Task<JobLabelFontPair> _loadPair(QList<QPair<NotoSansTcWeight, QString>> webPairs)
{
    for (const auto& [boldWeight, failurePrefix] : webPairs) {
        QString failure;
        try {
            // Awaited inside the try, so that a failed download is caught here and the loop goes
            // on to the next weight.
            co_return co_await _webPair(boldWeight);
        } catch (const std::exception& error) {
            failure = failureTypeName(error);
        }
        writeDiagnosticLine(failurePrefix + failure);
    }
    if (const std::optional<JobLabelFontPair> pair = _systemPair()) {
        co_return *pair;
    }
    // Regular and bold are then the same font, so bold text on the label looks no heavier. If this
    // load fails as well, its exception ends the whole search.
    const PdfFont single = co_await loadJobLabelFont();
    co_return JobLabelFontPair{single, single};
}

} // namespace

const LabelSystemFonts& labelSystemFonts()
{
    // Built once, on the first call, and kept for the process, so the returned reference stays
    // valid. The order of the entries is the order of preference.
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
            return LabelFontFile{QStringLiteral("/usr/share/fonts/opentype/noto/") + QLatin1String(name),
                                 QStringLiteral("Noto Sans CJK TC")};
        };
        // Bold comes before Black, so the Black file is used only when the first pair does not
        // load.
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

// The first system file that loads wins, so the download is reached only when none does. It has no
// handler here: FontDownloadError passes to the caller.
QCoro::Task<PdfFont> loadJobLabelFont()
{
    FontSource& source = FontSource::instance();
    for (const LabelFontFile& file : labelSystemFonts().singles) {
        try {
            if (source.fontFileExists(file.path)) {
                co_return PdfFont::fromData(source.readFontFile(file.path), file.family);
            }
        } catch (const std::exception&) {
            // The next file is tried without a message.
        }
    }
    const QByteArray regular = co_await source.notoSansTc(NotoSansTcWeight::Regular);
    co_return PdfFont::fromData(regular);
}
