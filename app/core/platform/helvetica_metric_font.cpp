/*
 * Walks a fixed list of font files for the platform and returns the first one the shared
 * FontSource finds.
 */
#include "core/platform/helvetica_metric_font.h"

#include "core/platform/font_source.h"

#include <optional>

const QList<LabelFontFile>& helveticaMetricFontFiles()
{
    static const QList<LabelFontFile> files = [] {
#ifdef Q_OS_WIN
        return QList<LabelFontFile>{{QStringLiteral("C:\\Windows\\Fonts\\arial.ttf"), QString()}};
#else
        // fonts-liberation2, else the older fonts-liberation.
        return QList<LabelFontFile>{
            {QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"), QString()},
            {QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"), QString()}};
#endif
    }();
    return files;
}

QCoro::Task<PdfFont> loadHelveticaMetricFont()
{
    for (const LabelFontFile& file : helveticaMetricFontFiles()) {
        // Only a missing file moves the loop on. One that exists but cannot be read or parsed
        // throws from here, and the files after it are not tried.
        const std::optional<PdfFont> font = co_await FontSource::instance().fileFont(file.path, file.family);
        if (font) {
            co_return *font;
        }
    }
    throw FontFileError("no font with Helvetica's metrics is installed (Liberation Sans or Arial)");
}
