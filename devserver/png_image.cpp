/*
 * Encodes a picture in memory as PNG bytes and leaves it to the caller to send or keep them.
 * makePng asks the callback for each pixel, row by row from the top left, wraps the rows with
 * storedZlib and emits the IHDR, IDAT and IEND chunks in that order. Adler-32 covers the raw rows,
 * CRC-32 each chunk.
 */
#include "png_image.h"

#include <algorithm>

namespace devserver {

namespace {

std::uint32_t crc32Of(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) {
            // 0 - 1 wraps to all ones, so the polynomial is mixed in only when the low bit is set.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

std::uint32_t adler32Of(const std::string& bytes)
{
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const char c : bytes) {
        a = (a + static_cast<std::uint8_t>(c)) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

void appendBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

void appendChunk(std::string& out, const char* type, const std::string& data)
{
    // The length counts the data alone, while the CRC also covers the four type letters.
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    appendBigEndian(out, crc32Of(typed));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string storedZlib(const std::string& raw)
{
    std::string out("\x78\x01", 2);
    constexpr std::size_t kBlock = 65535;
    std::size_t offset = 0;
    // Runs at least once, so empty input still gets a final block. For 70000 bytes the blocks hold
    // 65535 and 4465.
    do {
        const std::size_t length = std::min(kBlock, raw.size() - offset);
        const bool last = offset + length == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<char>(length & 0xFF));
        out.push_back(static_cast<char>(length >> 8));
        // The length is repeated as its complement, both low byte first, unlike the big-endian
        // checksum at the end.
        out.push_back(static_cast<char>(~length & 0xFF));
        out.push_back(static_cast<char>((~length >> 8) & 0xFF));
        out.append(raw, offset, length);
        offset += length;
    } while (offset < raw.size());
    appendBigEndian(out, adler32Of(raw));
    return out;
}

} // namespace

std::string makePng(int width, int height, const std::function<Rgb(int x, int y)>& pixel)
{
    std::string raw;
    // One filter byte leads each row: 2 by 2 pixels take 2 * (1 + 6) = 14 bytes.
    raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < width; ++x) {
            const Rgb colour = pixel(x, y);
            raw.append(reinterpret_cast<const char*>(colour.data()), colour.size());
        }
    }
    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, no interlace

    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", storedZlib(raw));
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace devserver
