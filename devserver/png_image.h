#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace devserver {

using Rgb = std::array<std::uint8_t, 3>;

// A PNG file of the given size, each pixel's colour from `pixel`; stored without compression,
// for small demo pictures.
std::string makePng(int width, int height, const std::function<Rgb(int x, int y)>& pixel);

} // namespace devserver
