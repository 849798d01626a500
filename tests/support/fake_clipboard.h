#pragma once

#include "platform/clipboard.h"

// A clipboard of the test's own, so tests never touch the desktop's.
class FakeClipboard : public Clipboard {
public:
    std::optional<QImage> offeredImage;
    QString text;

    std::optional<QImage> image() const override { return offeredImage; }
    void setText(const QString& value) override { text = value; }
};
