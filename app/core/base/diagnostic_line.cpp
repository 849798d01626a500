/*
 * Writes diagnostic lines to standard output while their logging category has info enabled, and
 * turns an exception's runtime type into a readable class name for such lines.
 */
#include "core/base/diagnostic_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <typeinfo>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

Q_LOGGING_CATEGORY(lcPrinting, "tovra.printing")
Q_LOGGING_CATEGORY(lcNetwork, "tovra.network", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTasks, "tovra.tasks")
Q_LOGGING_CATEGORY(lcConfig, "tovra.config")

void writeDiagnosticLine(const QLoggingCategory& area, const QString& line)
{
    if (!area.isInfoEnabled()) {
        return;
    }
    const QByteArray text = line.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
    std::fflush(stdout);
}

QString failureTypeName(const std::exception& failure)
{
    // Through a reference to a polymorphic class, typeid gives the thrown object's own type rather
    // than std::exception.
    const char* raw = typeid(failure).name();
#if defined(__GNUG__)
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so free must release it; if demangling fails, the
    // raw name is used instead.
    const std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status),
                                                                &std::free);
    QString name = status == 0 && demangled ? QString::fromLatin1(demangled.get()) : QString::fromLatin1(raw);
#else
    // MSVC names read "class FontDownloadError".
    QString name = QString::fromLatin1(raw);
    for (const char* prefix : {"class ", "struct "}) {
        if (name.startsWith(QLatin1String(prefix))) {
            name.remove(0, int(std::strlen(prefix)));
        }
    }
#endif
    return name;
}
