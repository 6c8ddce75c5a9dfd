#include "gesture/stroke_dispatch_payload.h"

#include "json/write.h"

namespace gyrolune::gesture {
namespace {

void point(json::Writer& w, const InkPoint& p) {
    w.begin_array();
    w.f64(p.x);
    w.f64(p.y);
    w.end_array();
}

}  // namespace

std::string StrokePayload::serialize() const {
    std::string out;
    out.reserve(64 + points.size() * 24);
    json::Writer w(out);
    w.begin_object();
    w.key("phase");
    w.string(phase);
    w.key("points");
    w.begin_array();
    for (const InkPoint& p : points) point(w, p);
    w.end_array();
    w.key("origin");
    point(w, origin);
    w.key("gesture");
    w.string_or_null(gesture);
    w.key("label");
    w.string_or_null(label);
    if (error) {
        w.key("error");
        w.string(*error);
    }
    w.end_object();
    return out;
}

StrokePayload StrokePayload::begin(std::vector<InkPoint> ink, InkPoint origin) {
    return StrokePayload{"begin", std::move(ink), origin, std::nullopt, std::nullopt, std::nullopt};
}

StrokePayload StrokePayload::move(InkPoint point) {
    return StrokePayload{"move", {point}, InkPoint{}, std::nullopt, std::nullopt, std::nullopt};
}

StrokePayload StrokePayload::end(std::optional<std::string> gesture,
                                 std::optional<std::string> label) {
    return StrokePayload{"end", {}, InkPoint{}, std::move(gesture), std::move(label), std::nullopt};
}

StrokePayload StrokePayload::failed(std::string gesture, std::string label, std::string error) {
    return StrokePayload{"failed",        {}, InkPoint{}, std::move(gesture), std::move(label),
                         std::move(error)};
}

}  // namespace gyrolune::gesture
