// The two images of the menu-bar item, kept in the program as PNG files: 44×44 pixels, 8-bit
// RGBA on transparency. No Linux tray host recolours an image for its panel, so they are drawn
// to stand out from dark and from light panels alike: the ring in a mid grey, the lit parts in
// the brand's sunset.
//
//   listening      the dial mark: a ring of segments, the wedge at the top and the centre dot lit
//   not listening  the same mark unlit, crossed by a diagonal stroke
#pragma once

#include <string>
#include <string_view>

#include "util/result.h"

namespace gyrolune::shell {

inline constexpr int kTrayIconSize = 44;

// PNG bytes of the two images.
struct TrayIcons {
    std::string listening;
    std::string not_listening;
};

// The program's own images, drawn and encoded once on first use.
const TrayIcons& builtin_tray_icons();

// Draws the mark (crossed out when not `listening`) and encodes it as a PNG file.
std::string draw_tray_icon(bool listening);

// The image for the listening value, after checking that it decodes as a PNG image of 44×44
// 8-bit RGBA pixels with every chunk intact; the error is the decoder's reason.
Result<std::string> status_icon(bool listening, const TrayIcons& icons = builtin_tray_icons());

// The decoder's check on its own: signature, header, chunk checksums, image data, end.
Status check_tray_png(std::string_view png);

}  // namespace gyrolune::shell
