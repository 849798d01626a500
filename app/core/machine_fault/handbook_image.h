#pragma once

#include <QByteArray>
#include <QCoroTask>

#include <chrono>
#include <optional>

// A photo ready for the handbook sheet: PNG of at most 550 × 500 pixels.
struct HandbookImage {
    QByteArray bytes;
    int width = 0;
    int height = 0;
};

inline constexpr int kHandbookImageMaxWidth = 550;
inline constexpr int kHandbookImageMaxHeight = 500;
inline constexpr std::chrono::milliseconds kHandbookImageLimit{8000};

// Decodes the photo once at its sheet size (EXIF orientation applied) and encodes it as PNG, on
// a worker. Never throws: empty or undecodable bytes, a size beyond the decoder's means and a
// photo that takes longer than `limit` all give nothing; a late result is dropped.
QCoro::Task<std::optional<HandbookImage>> prepareHandbookImage(QByteArray bytes,
                                                               std::chrono::milliseconds limit = kHandbookImageLimit);

// The same work on the calling thread, without the time limit.
std::optional<HandbookImage> prepareHandbookImageNow(const QByteArray& bytes);
