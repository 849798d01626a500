#pragma once

#include "core/platform/clipboard.h"

// A clipboard of the test's own, so tests never touch the desktop's.
class FakeClipboard : public Clipboard {
public:
    std::optional<QImage> offeredImage;
    std::optional<QByteArray> offeredBytes;
    bool unusable = false; // imageBytes throws ClipboardUnavailable
    QString text;

    std::optional<QImage> image() const override { return offeredImage; }
    QCoro::Task<std::optional<QByteArray>> imageBytes() override
    {
        if (unusable) {
            throw ClipboardUnavailable("the test's clipboard is unusable");
        }
        co_return offeredBytes;
    }
    void setText(const QString& value) override { text = value; }
};
