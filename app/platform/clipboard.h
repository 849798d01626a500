#pragma once

#include "base/seam.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

// The system clipboard.
class Clipboard : public Seam<Clipboard> {
public:
    virtual ~Clipboard() = default;
    // The image the clipboard offers, none when it holds no image.
    virtual std::optional<QImage> image() const = 0;
    virtual void setText(const QString& text) = 0;
};

template <>
std::unique_ptr<Clipboard> Seam<Clipboard>::createDefault();
