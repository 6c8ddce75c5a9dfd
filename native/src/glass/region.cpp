#include "glass/region.h"

#include <string_view>

#include "json/describe.h"
#include "json/write.h"
#include "settings/value_rules.h"

namespace gyrolune::glass {
namespace {

using settings::read_bool;
using settings::read_f64;

constexpr std::string_view kRecord = "struct GlassRegion";
constexpr std::string_view kKeys[] = {"id",    "x",     "y",    "width", "height", "radius",
                                      "clear", "group", "fuse", "tint",  "shaped", "band"};
constexpr std::size_t kFieldCount = std::size(kKeys);
constexpr std::size_t kRequired = 5;  // id, x, y, width, height

Status read_u8(const json::Value& v, std::uint8_t& out) {
    if (!v.is_number() || v.number_kind() == json::NumberKind::F64)
        return fail(json::invalid_type(v, "u8"));
    if (v.number_kind() == json::NumberKind::I64 || v.as_u64() > 255)
        return fail("invalid value: " + json::describe(v) + ", expected u8");
    out = static_cast<std::uint8_t>(v.as_u64());
    return ok_status();
}

// An array of exactly four values, each read by `read`.
template <class T, class Read>
Status read_four(const json::Value& v, std::optional<std::array<T, 4>>& out, Read read) {
    if (v.is_null()) {
        out.reset();
        return ok_status();
    }
    constexpr std::string_view kExpected = "an array of length 4";
    if (!v.is_array()) return fail(json::invalid_type(v, kExpected));
    const auto& items = v.items();
    if (items.size() != 4)
        return fail("invalid length " + std::to_string(items.size()) + ", expected " +
                    std::string(kExpected));
    std::array<T, 4> values{};
    for (std::size_t i = 0; i < 4; ++i) {
        Status s = read(items[i], values[i]);
        if (!s.ok()) return s;
    }
    out = values;
    return ok_status();
}

Status read_field(std::size_t index, const json::Value& v, GlassRegion& r) {
    switch (index) {
        case 0:
            return settings::read_text(v, r.id);
        case 1:
            return read_f64(v, r.x);
        case 2:
            return read_f64(v, r.y);
        case 3:
            return read_f64(v, r.width);
        case 4:
            return read_f64(v, r.height);
        case 5:
            return read_f64(v, r.radius);
        case 6:
            return read_bool(v, r.clear);
        case 7:
            if (v.is_null()) {
                r.group.reset();
                return ok_status();
            }
            if (!v.is_string()) return fail(json::invalid_type(v, "a string"));
            r.group = v.as_string();
            return ok_status();
        case 8:
            return read_f64(v, r.fuse);
        case 9:
            return read_four(v, r.tint, read_u8);
        case 10:
            return read_bool(v, r.shaped);
        default:
            return read_four(v, r.band, read_f64);
    }
}

Result<GlassRegion> read_array_form(const std::vector<json::Value>& values) {
    if (values.size() < kRequired)
        return fail("invalid length " + std::to_string(values.size()) + ", expected " +
                    std::string(kRecord) + " with " + std::to_string(kFieldCount) + " elements");
    if (values.size() > kFieldCount)
        return fail("invalid length " + std::to_string(values.size()) +
                    ", expected fewer elements in array");
    GlassRegion r;
    for (std::size_t i = 0; i < values.size(); ++i) {
        Status s = read_field(i, values[i], r);
        if (!s.ok()) return fail(s.error());
    }
    return r;
}

Result<GlassRegion> read_object_form(const std::vector<json::Member>& members) {
    GlassRegion r;
    bool seen[kFieldCount] = {};
    for (const json::Member& m : members) {
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            if (kKeys[i] != m.key) continue;
            if (seen[i]) return fail("duplicate field `" + m.key + "`");
            seen[i] = true;
            Status s = read_field(i, m.value, r);
            if (!s.ok()) return fail(s.error());
            break;
        }
    }
    for (std::size_t i = 0; i < kRequired; ++i)
        if (!seen[i]) return fail("missing field `" + std::string(kKeys[i]) + "`");
    return r;
}

}  // namespace

Result<GlassRegion> read_glass_region(const json::Value& v) {
    if (v.is_array()) return read_array_form(v.items());
    if (v.is_object()) return read_object_form(v.members());
    return fail(json::invalid_type(v, kRecord));
}

Result<std::vector<GlassRegion>> read_glass_regions(const json::Value& v) {
    if (!v.is_array()) return fail(json::invalid_type(v, "a sequence"));
    const auto& items = v.items();
    if (items.size() > kMaxGlassRegions)
        return fail("invalid length " + std::to_string(items.size()) + ", expected at most " +
                    std::to_string(kMaxGlassRegions) + " regions");
    std::vector<GlassRegion> out;
    out.reserve(items.size());
    for (const json::Value& item : items) {
        Result<GlassRegion> r = read_glass_region(item);
        if (!r.ok()) return fail(r.error());
        out.push_back(std::move(r).value());
    }
    return out;
}

std::string write_glass_regions(const std::vector<GlassRegion>& regions) {
    std::string out;
    json::Writer w(out);
    w.begin_array();
    for (const GlassRegion& r : regions) {
        w.begin_object();
        w.key("id");
        w.string(r.id);
        w.key("x");
        w.f64(r.x);
        w.key("y");
        w.f64(r.y);
        w.key("width");
        w.f64(r.width);
        w.key("height");
        w.f64(r.height);
        w.key("radius");
        w.f64(r.radius);
        w.key("clear");
        w.boolean(r.clear);
        w.key("group");
        w.string_or_null(r.group);
        w.key("fuse");
        w.f64(r.fuse);
        w.key("tint");
        if (r.tint) {
            w.begin_array();
            for (std::uint8_t c : *r.tint) w.u64(c);
            w.end_array();
        } else {
            w.null();
        }
        w.key("shaped");
        w.boolean(r.shaped);
        w.key("band");
        if (r.band) {
            w.begin_array();
            for (double d : *r.band) w.f64(d);
            w.end_array();
        } else {
            w.null();
        }
        w.end_object();
    }
    w.end_array();
    return out;
}

}  // namespace gyrolune::glass
