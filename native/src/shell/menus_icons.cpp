// Drawing, encoding and checking the menu-bar images. The encoder writes the pixels as stored
// (uncompressed) deflate blocks: the images are small, and no compression library is needed.
#include "shell/menus_icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace gyrolune::shell {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xff] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t adler32(std::string_view bytes) {
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : bytes) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void put_u32(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

std::uint32_t get_u32(std::string_view b, std::size_t at) {
    return (std::uint32_t(static_cast<unsigned char>(b[at])) << 24) |
           (std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(b[at + 2])) << 8) |
           std::uint32_t(static_cast<unsigned char>(b[at + 3]));
}

void put_chunk(std::string& out, std::string_view type, std::string_view data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    std::string body(type);
    body += data;
    out += body;
    put_u32(out, crc32(body));
}

// PNG of `size`×`size` RGBA pixels (row after row, 4 bytes each).
std::string encode_png(int size, const std::vector<std::uint8_t>& rgba) {
    std::string raw;
    for (int y = 0; y < size; ++y) {
        raw += '\0';  // filter: none
        raw.append(reinterpret_cast<const char*>(rgba.data()) + std::size_t(y) * size * 4,
                   std::size_t(size) * 4);
    }
    std::string z = {'\x78', '\x01'};
    for (std::size_t at = 0; at < raw.size() || at == 0;) {
        const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + n >= raw.size();
        z += static_cast<char>(last ? 1 : 0);
        z += static_cast<char>(n & 0xff);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xff);
        z += static_cast<char>((~n >> 8) & 0xff);
        z.append(raw, at, n);
        at += n;
        if (last) break;
    }
    put_u32(z, adler32(raw));

    std::string header;
    put_u32(header, static_cast<std::uint32_t>(size));
    put_u32(header, static_cast<std::uint32_t>(size));
    header += '\x08';  // bit depth
    header += '\x06';  // colour type: RGBA
    header += std::string(3, '\0');

    std::string png(reinterpret_cast<const char*>(kSignature), sizeof kSignature);
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", z);
    put_chunk(png, "IEND", "");
    return png;
}

// ---- the mark, in a 44-unit square with its centre at (22, 22)

constexpr double kCentre = kTrayIconSize / 2.0;
constexpr int kSegments = 8;
constexpr double kRingInner = 13.0, kRingOuter = 19.0;
constexpr double kWedgeInner = 8.0, kWedgeOuter = 21.0;
constexpr double kGapRadians = 0.26;
constexpr double kDotRadius = 3.6;
constexpr double kStrokeHalfWidth = 2.0, kStrokeClear = 2.2;

struct Rgb {
    double r, g, b;
};
// No tray host recolours the image: a mid grey stands out from dark and from light panels alike
// (#808088: 3.5:1 on #f2f2f2, 4.2:1 on #202020), and the lit parts carry the brand's sunset
// (#ff9a3d to #ff3d6e, top left to bottom right).
constexpr Rgb kGrey{128, 128, 136};
constexpr Rgb kSunsetFrom{0xff, 0x9a, 0x3d}, kSunsetTo{0xff, 0x3d, 0x6e};

Rgb sunset_at(double x, double y) {
    const double t = std::clamp((x + y) / (2.0 * kTrayIconSize), 0.0, 1.0);
    return {kSunsetFrom.r + (kSunsetTo.r - kSunsetFrom.r) * t,
            kSunsetFrom.g + (kSunsetTo.g - kSunsetFrom.g) * t,
            kSunsetFrom.b + (kSunsetTo.b - kSunsetFrom.b) * t};
}

enum class Part { none, ring, lit };

// What of the mark covers one point: a ring segment (or the stroke), the lit wedge or dot, nothing.
Part mark_at(double x, double y, bool listening) {
    const double dx = x - kCentre, dy = y - kCentre;
    const double r = std::hypot(dx, dy);
    if (!listening) {
        // The stroke from top left to bottom right, with a clear band along each side.
        const double across = std::abs(dx - dy) / std::numbers::sqrt2;
        const bool within = std::abs(dx + dy) / std::numbers::sqrt2 <= 20.0;
        if (within && across <= kStrokeHalfWidth) return Part::ring;
        if (within && across <= kStrokeHalfWidth + kStrokeClear) return Part::none;
    }
    if (r <= kDotRadius) return Part::lit;
    // Angle from straight up, clockwise; the highlighted wedge is the segment at the top.
    double a = std::atan2(dx, -dy);
    if (a < 0) a += 2 * std::numbers::pi;
    const double span = 2 * std::numbers::pi / kSegments;
    const double shifted = std::fmod(a + span / 2, 2 * std::numbers::pi);
    const int segment = static_cast<int>(shifted / span);
    const double within_segment = shifted - segment * span;
    if (within_segment < kGapRadians / 2 || within_segment > span - kGapRadians / 2)
        return Part::none;
    if (segment == 0) return (r >= kWedgeInner && r <= kWedgeOuter) ? Part::lit : Part::none;
    return (r >= kRingInner && r <= kRingOuter) ? Part::ring : Part::none;
}

}  // namespace

std::string draw_tray_icon(bool listening) {
    constexpr int kSamples = 4;  // per axis, for smooth edges
    std::vector<std::uint8_t> rgba(std::size_t(kTrayIconSize) * kTrayIconSize * 4, 0);
    for (int y = 0; y < kTrayIconSize; ++y) {
        for (int x = 0; x < kTrayIconSize; ++x) {
            Rgb sum{0, 0, 0};
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double px = x + (sx + 0.5) / kSamples, py = y + (sy + 0.5) / kSamples;
                    const Part part = mark_at(px, py, listening);
                    if (part == Part::none) continue;
                    // Not listening, nothing is lit: the wedge and the dot go grey too.
                    const Rgb c = part == Part::lit && listening ? sunset_at(px, py) : kGrey;
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                    ++covered;
                }
            }
            if (covered == 0) continue;
            std::uint8_t* p = &rgba[(std::size_t(y) * kTrayIconSize + x) * 4];
            p[0] = static_cast<std::uint8_t>(std::lround(sum.r / covered));
            p[1] = static_cast<std::uint8_t>(std::lround(sum.g / covered));
            p[2] = static_cast<std::uint8_t>(std::lround(sum.b / covered));
            p[3] = static_cast<std::uint8_t>(std::lround(255.0 * covered / (kSamples * kSamples)));
        }
    }
    return encode_png(kTrayIconSize, rgba);
}

const TrayIcons& builtin_tray_icons() {
    static const TrayIcons icons{draw_tray_icon(true), draw_tray_icon(false)};
    return icons;
}

Status check_tray_png(std::string_view png) {
    if (png.size() < sizeof kSignature ||
        png.substr(0, sizeof kSignature) !=
            std::string_view(reinterpret_cast<const char*>(kSignature), sizeof kSignature))
        return fail("invalid PNG signature");
    std::size_t at = sizeof kSignature;
    bool header = false, data = false;
    while (true) {
        if (png.size() - at < 12) return fail("unexpected end of PNG data");
        const std::uint32_t length = get_u32(png, at);
        const std::string_view type = png.substr(at + 4, 4);
        if (length > png.size() - at - 12)
            return fail("PNG chunk " + std::string(type) + " runs past the end");
        const std::string_view body = png.substr(at + 4, 4 + std::size_t(length));
        if (crc32(body) != get_u32(png, at + 8 + length))
            return fail("CRC error in PNG chunk " + std::string(type));
        const std::string_view content = body.substr(4);
        if (!header) {
            if (type != "IHDR" || length != 13) return fail("PNG image header missing");
            const std::uint32_t w = get_u32(content, 0), h = get_u32(content, 4);
            if (w != kTrayIconSize || h != kTrayIconSize)
                return fail("PNG image is " + std::to_string(w) + "x" + std::to_string(h) +
                            ", expected 44x44");
            if (content[8] != 8 || content[9] != 6 || content[12] != 0)
                return fail("PNG image is not 8-bit RGBA");
            header = true;
        } else if (type == "IDAT") {
            data = true;
        } else if (type == "IEND") {
            if (!data) return fail("PNG image has no pixel data");
            return ok_status();
        }
        at += 12 + std::size_t(length);
    }
}

Result<std::string> status_icon(bool listening, const TrayIcons& icons) {
    const std::string& png = listening ? icons.listening : icons.not_listening;
    if (Status s = check_tray_png(png); !s.ok()) return fail(s.error());
    return png;
}

}  // namespace gyrolune::shell
