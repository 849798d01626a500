#include "core/platform/zip_archive.h"

#include <zip.h>

#include <memory>

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveCloser>;

struct SourceReleaser {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using SourceHandle = std::unique_ptr<zip_source_t, SourceReleaser>;

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using FileHandle = std::unique_ptr<zip_file_t, FileCloser>;

// The whole content of a source that has been written to.
std::optional<QByteArray> contentOf(zip_source_t* source)
{
    if (zip_source_open(source) < 0) {
        return std::nullopt;
    }
    QByteArray bytes;
    char chunk[64 * 1024];
    zip_int64_t got = 0;
    while ((got = zip_source_read(source, chunk, sizeof chunk)) > 0) {
        bytes.append(chunk, static_cast<qsizetype>(got));
    }
    zip_source_close(source);
    if (got < 0) {
        return std::nullopt;
    }
    return bytes;
}

// An archive being written into memory, and the buffer that holds it afterwards.
struct TargetArchive {
    SourceHandle buffer;
    ArchiveHandle archive;
};

std::optional<TargetArchive> openTarget()
{
    zip_error_t error;
    zip_error_init(&error);
    SourceHandle target(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_error_fini(&error);
    if (!target) {
        return std::nullopt;
    }
    ArchiveHandle archive(zip_open_from_source(target.get(), ZIP_TRUNCATE, nullptr));
    if (!archive) {
        return std::nullopt;
    }
    // The archive takes a reference; the one kept here reads the result after closing.
    zip_source_keep(target.get());
    return TargetArchive{std::move(target), std::move(archive)};
}

std::optional<QByteArray> closeTarget(TargetArchive& target)
{
    if (zip_close(target.archive.get()) < 0) {
        return std::nullopt;
    }
    target.archive.release(); // zip_close freed it
    return contentOf(target.buffer.get());
}

// An archive opened for reading over bytes that must outlive it.
struct SourceArchive {
    SourceHandle buffer;
    ArchiveHandle archive;
};

std::optional<SourceArchive> openSource(const QByteArray& archiveBytes)
{
    // libzip takes no bytes for an empty archive; they are no archive at all.
    if (archiveBytes.isEmpty()) {
        return std::nullopt;
    }
    zip_error_t error;
    zip_error_init(&error);
    SourceHandle source(
        zip_source_buffer_create(archiveBytes.constData(), static_cast<zip_uint64_t>(archiveBytes.size()), 0, &error));
    if (!source) {
        zip_error_fini(&error);
        return std::nullopt;
    }
    ArchiveHandle archive(zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    zip_error_fini(&error);
    if (!archive) {
        return std::nullopt;
    }
    zip_source_keep(source.get());
    return SourceArchive{std::move(source), std::move(archive)};
}

// Adds one entry deflated; false when the archive refuses it.
bool addEntry(zip_t* archive, const QString& name, zip_source_t* data)
{
    if (!data) {
        return false;
    }
    const QByteArray utf8 = name.toUtf8();
    const zip_int64_t index = zip_file_add(archive, utf8.constData(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(data);
        return false;
    }
    return zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) >= 0;
}

} // namespace

std::optional<QByteArray> writeZipArchive(const std::vector<ZipEntry>& entries)
{
    // libzip writes nothing at all for an archive without entries; an empty archive is its
    // end-of-directory record alone.
    if (entries.empty()) {
        QByteArray endOfDirectory("PK\x05\x06", 4);
        endOfDirectory.append(18, '\0');
        return endOfDirectory;
    }
    std::optional<TargetArchive> target = openTarget();
    if (!target) {
        return std::nullopt;
    }
    for (const ZipEntry& entry : entries) {
        // The buffer must outlive zip_close, so the source copies nothing and points into `entries`.
        zip_source_t* data = zip_source_buffer(target->archive.get(), entry.data.constData(),
                                               static_cast<zip_uint64_t>(entry.data.size()), 0);
        if (!addEntry(target->archive.get(), entry.name, data)) {
            return std::nullopt;
        }
    }
    return closeTarget(*target);
}

std::optional<std::vector<ZipEntry>> readZipArchive(const QByteArray& archiveBytes)
{
    std::optional<SourceArchive> source = openSource(archiveBytes);
    if (!source) {
        return std::nullopt;
    }
    zip_t* archive = source->archive.get();
    std::vector<ZipEntry> entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        const auto at = static_cast<zip_uint64_t>(index);
        if (zip_stat_index(archive, at, 0, &stat) < 0 || !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE)
            || !(stat.valid & ZIP_STAT_COMP_METHOD)) {
            return std::nullopt;
        }
        ZipEntry entry;
        entry.name = QString::fromUtf8(stat.name);
        entry.deflated = stat.comp_method == ZIP_CM_DEFLATE;
        FileHandle file(zip_fopen_index(archive, at, 0));
        if (!file) {
            return std::nullopt;
        }
        // The header's size is the archive's word: one beyond what a workbook part can be is
        // a broken archive, not a reason to allocate it.
        constexpr zip_uint64_t kMaxEntryBytes = zip_uint64_t(1) << 30;
        if (stat.size > kMaxEntryBytes) {
            return std::nullopt;
        }
        entry.data.resize(static_cast<qsizetype>(stat.size));
        zip_int64_t read = 0;
        while (read < static_cast<zip_int64_t>(stat.size)) {
            const zip_int64_t got =
                zip_fread(file.get(), entry.data.data() + read, static_cast<zip_uint64_t>(stat.size) - read);
            if (got <= 0) {
                return std::nullopt;
            }
            read += got;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}
