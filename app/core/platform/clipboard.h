#pragma once

#include "core/base/seam.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QCoroTask>

#include <memory>
#include <optional>
#include <stdexcept>

// The clipboard cannot be read at all (no clipboard, or the system refused it).
class ClipboardUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The system clipboard.
class Clipboard : public Seam<Clipboard> {
public:
    virtual ~Clipboard() = default;
    // The image the clipboard offers, none when it holds no image.
    virtual std::optional<QImage> image() const = 0;
    // The clipboard's image as a file: the bytes of the first of "image/png", "image/jpeg" and
    // "image/webp" that it offers; a bare bitmap (a Windows screenshot) encoded as PNG. None when
    // it holds no image or its bytes cannot be read; throws ClipboardUnavailable when the
    // clipboard cannot be used at all.
    virtual QCoro::Task<std::optional<QByteArray>> imageBytes() = 0;
    virtual void setText(const QString& text) = 0;
};

template <>
std::unique_ptr<Clipboard> Seam<Clipboard>::createDefault();
