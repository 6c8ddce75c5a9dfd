// The menu-bar images: what the two PNG files hold, pixel by pixel where the mark must differ, and
// the check that refuses a file that would not decode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/menus_icons.h"

namespace gyrolune::shell {
namespace {

std::uint32_t be32(const std::string& b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) |
           (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

// The pixels of a PNG whose image data is one zlib stream of stored blocks, rows unfiltered: what
// the program writes. Fails the test for anything else.
std::vector<std::uint8_t> pixels(const std::string& png) {
    std::string z;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t n = be32(png, at);
        if (png.compare(at + 4, 4, "IDAT") == 0) z += png.substr(at + 8, n);
        at += 12 + n;
    }
    std::string raw;
    std::size_t at = 2;  // zlib header
    for (bool last = false; !last;) {
        EXPECT_LT(at + 5, z.size());
        if (at + 5 >= z.size()) return {};
        last = z[at] & 1;
        EXPECT_EQ((z[at] >> 1) & 3, 0) << "stored blocks only";
        const std::size_t len =
            std::uint8_t(z[at + 1]) | (std::size_t(std::uint8_t(z[at + 2])) << 8);
        raw += z.substr(at + 5, len);
        at += 5 + len;
    }
    const int row = kTrayIconSize * 4 + 1;
    EXPECT_EQ(raw.size(), std::size_t(row) * kTrayIconSize);
    std::vector<std::uint8_t> out;
    for (int y = 0; y < kTrayIconSize; ++y) {
        EXPECT_EQ(raw[std::size_t(y) * row], 0) << "row filter";
        for (int i = 1; i < row; ++i) out.push_back(std::uint8_t(raw[std::size_t(y) * row + i]));
    }
    return out;
}

int alpha(const std::vector<std::uint8_t>& px, int x, int y) {
    return px[(std::size_t(y) * kTrayIconSize + x) * 4 + 3];
}

struct Rgb {
    int r, g, b;
};
Rgb rgb(const std::vector<std::uint8_t>& px, int x, int y) {
    const std::size_t i = (std::size_t(y) * kTrayIconSize + x) * 4;
    return {px[i], px[i + 1], px[i + 2]};
}

// The share of the image's opaque pixels (alpha of half or more) that, put over a panel of the
// grey `panel`, differ from it by at least 60 levels of luminance (Rec. 709, 0–255).
double standing_out(const std::vector<std::uint8_t>& px, int panel) {
    int opaque = 0, seen = 0;
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
        if (px[i + 3] < 128) continue;
        ++opaque;
        const double a = px[i + 3] / 255.0;
        const auto over = [&](int c) { return c * a + panel * (1 - a); };
        const double luma =
            0.2126 * over(px[i]) + 0.7152 * over(px[i + 1]) + 0.0722 * over(px[i + 2]);
        if (std::abs(luma - panel) >= 60) ++seen;
    }
    return opaque == 0 ? 0 : double(seen) / opaque;
}

TEST(MenusIcons, BothImagesStandOutFromADarkAndALightPanel) {
    const TrayIcons& icons = builtin_tray_icons();
    for (const bool listening : {true, false}) {
        SCOPED_TRACE(listening ? "listening" : "not listening");
        Result<std::string> png = status_icon(listening);
        ASSERT_TRUE(png.ok()) << png.error();
        EXPECT_EQ(png.value(), listening ? icons.listening : icons.not_listening);
        const auto px = pixels(png.value());
        ASSERT_EQ(px.size(), std::size_t(kTrayIconSize) * kTrayIconSize * 4);
        for (const int panel : {0x20, 0xf2}) {
            EXPECT_GE(standing_out(px, panel), 0.2) << "on the panel grey " << panel;
        }
        // The same image painted black, as a template image is: lost on the dark panel.
        auto black = px;
        for (std::size_t i = 0; i < black.size(); i += 4)
            black[i] = black[i + 1] = black[i + 2] = 0;
        EXPECT_LT(standing_out(black, 0x20), 0.2) << "the measure sees a black mark vanish";
    }
}

// WCAG's relative luminance of an sRGB colour (0–255 each) and the contrast of two of them.
double luminance(double r, double g, double b) {
    const auto linear = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}
double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The mark's grey ring is a graphic that must be seen: 3:1 at least against a light panel and a
// dark one, as a non-text mark needs.
TEST(MenusIcons, TheGreyOfTheMarkHasThreeToOneOnLightAndDarkPanels) {
    for (const bool listening : {true, false}) {
        SCOPED_TRACE(listening ? "listening" : "not listening");
        Result<std::string> png = status_icon(listening);
        ASSERT_TRUE(png.ok()) << png.error();
        const auto px = pixels(png.value());
        int greys = 0;
        for (int y = 0; y < kTrayIconSize; ++y) {
            for (int x = 0; x < kTrayIconSize; ++x) {
                const Rgb c = rgb(px, x, y);
                // The ring's own pixels: fully covered, and grey (the lit parts are the sunset's).
                if (alpha(px, x, y) != 255 || std::abs(c.r - c.g) > 2 || std::abs(c.b - c.r) > 12)
                    continue;
                ++greys;
                const double l = luminance(c.r, c.g, c.b);
                for (const int panel : {0xf2, 0x20}) {
                    EXPECT_GE(contrast(l, luminance(panel, panel, panel)), 3.0)
                        << "at " << x << "," << y << " on the panel grey " << panel;
                }
            }
        }
        EXPECT_GT(greys, 100) << "the ring is there to measure";
    }
}

TEST(MenusIcons, TheMarkIsARingWithTheTopWedgeAndTheDotLitWhileListening) {
    const auto on = pixels(builtin_tray_icons().listening);
    const auto off = pixels(builtin_tray_icons().not_listening);
    ASSERT_FALSE(on.empty());
    ASSERT_FALSE(off.empty());
    for (const auto* px : {&on, &off}) {
        EXPECT_EQ(alpha(*px, 0, 0), 0) << "transparent corners";
        EXPECT_EQ(alpha(*px, 43, 43), 0);
        EXPECT_EQ(alpha(*px, 22, 22), 255) << "the centre dot";
        EXPECT_EQ(alpha(*px, 21, 4), 255) << "the wedge at the top";
        EXPECT_EQ(alpha(*px, 21, 38), 255) << "a ring segment at the bottom";
        EXPECT_EQ(alpha(*px, 21, 30), 0) << "inside the ring, below the dot";
    }
    // Lit: the wedge and the dot in the sunset (red above green above blue); the ring grey.
    for (const auto& [x, y] : {std::pair{21, 4}, std::pair{22, 22}}) {
        const Rgb lit = rgb(on, x, y);
        EXPECT_GT(lit.r, lit.g + 60) << x << "," << y;
        const Rgb unlit = rgb(off, x, y);
        EXPECT_LT(std::abs(unlit.r - unlit.b), 12) << "grey when not listening";
    }
    const Rgb ring = rgb(on, 21, 38);
    EXPECT_LT(std::abs(ring.r - ring.g), 12);
}

TEST(MenusIcons, TheNotListeningImageIsCrossedOut) {
    const auto on = pixels(builtin_tray_icons().listening);
    const auto off = pixels(builtin_tray_icons().not_listening);
    ASSERT_FALSE(on.empty());
    ASSERT_FALSE(off.empty());
    // On the diagonal from top left to bottom right, between the ring and the dot: the stroke.
    EXPECT_EQ(alpha(on, 16, 16), 0);
    EXPECT_EQ(alpha(off, 16, 16), 255);
    EXPECT_EQ(alpha(off, 34, 34), 255);
    EXPECT_EQ(alpha(off, 8, 8), 255) << "the stroke reaches across the ring";
    EXPECT_EQ(alpha(off, 2, 2), 0) << "and ends inside the image";
    // Beside the stroke a clear band cuts the ring, so the stroke reads as a stroke.
    EXPECT_GT(alpha(on, 12, 7), 60);
    EXPECT_LT(alpha(off, 12, 7), 40);
    // The other diagonal is the ring as it is.
    EXPECT_EQ(alpha(off, 34, 9), alpha(on, 34, 9));
}

TEST(MenusIcons, AFileThatWouldNotDecodeIsRefusedWithTheReason) {
    const std::string good = builtin_tray_icons().listening;
    const std::size_t idat = good.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;
    };
    std::string flipped = good;
    flipped[idat + 40] ^= 0x01;
    std::string wide = good;
    wide[19] = 45;  // width 45 in the header; its checksum no longer matches either
    const std::vector<Case> cases = {
        {"empty", "", "invalid PNG signature"},
        {"another format", "GIF89a........", "invalid PNG signature"},
        {"cut short", good.substr(0, good.size() / 2), "PNG chunk IDAT runs past the end"},
        {"no end", good.substr(0, good.size() - 12), "unexpected end of PNG data"},
        {"a flipped bit", flipped, "CRC error in PNG chunk IDAT"},
        {"a changed header", wide, "CRC error in PNG chunk IHDR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Status s = check_tray_png(c.bytes);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error(), c.error);
    }
    TrayIcons icons{flipped, good};
    EXPECT_FALSE(status_icon(true, icons).ok());
    EXPECT_TRUE(status_icon(false, icons).ok());
}

}  // namespace
}  // namespace gyrolune::shell
