// The recogniser on any point list (0 to 100,000 points, NaN, infinities, huge and tiny values),
// with the built-in shapes and with custom shapes made of such lists: every score is a number in
// [0, 1], best first; a match is one of the scored gestures; the explanation and the stroke
// verdict are written, the verdict as JSON that reads back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_points.h"
#include "gesture/enrolment_verdict.h"
#include "json/parse.h"
#include "recognizer/active.h"
#include "recognizer/geometry.h"
#include "recognizer/recognizer.h"
#include "text/utf8.h"

namespace {

using namespace gyrolune;

// Equal point for point, bit for bit: NaN is kept as NaN.
bool same_shapes(const std::vector<recognizer::CustomShape>& a,
                 const std::vector<recognizer::CustomShape>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].samples.size() != b[i].samples.size()) return false;
        for (std::size_t k = 0; k < a[i].samples.size(); ++k) {
            const auto& p = a[i].samples[k];
            const auto& q = b[i].samples[k];
            if (p.size() != q.size() ||
                (!p.empty() && std::memcmp(p.data(), q.data(), p.size() * sizeof p[0]) != 0))
                return false;
        }
    }
    return true;
}

void check_scores(const recognizer::Recognizer& r, const recognizer::Points& points) {
    const std::vector<recognizer::Match> scores = r.scores(points);
    for (std::size_t i = 0; i < scores.size(); ++i) {
        const double s = scores[i].score;
        fuzz::check(s >= 0.0 && s <= 1.0, "a score lies in [0, 1]", std::to_string(s));
        if (i > 0) fuzz::check(scores[i - 1].score >= s, "scores are best first");
    }
    if (const auto match = r.recognize(points)) {
        bool scored = false;
        for (const auto& m : scores) scored = scored || m.gesture == match->gesture;
        fuzz::check(scored, "the match is one of the scored gestures", match->gesture);
    }
    const std::string why = r.explain(points);
    fuzz::check(!why.empty() && utf8::is_valid(why), "the explanation is a text", why);

    const double straight = recognizer::straightness(points);
    fuzz::check(!std::isnan(straight), "straightness is a number");
    if (const auto v = recognizer::vectorize(points)) {
        for (double c : *v) fuzz::check(std::isfinite(c), "a vector holds finite numbers");
    }

    const gesture::StrokeVerdict verdict = gesture::judge_stroke(
        r, {{"circle", "url:https://example.com"}}, points, actions::AppForm::desktop_entry);
    const std::string json = verdict.serialize();
    fuzz::check(json::parse(json).ok(), "the verdict is JSON", json);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const recognizer::Points stroke = fuzz::points<recognizer::Point>(in, 512);
    check_scores(*recognizer::active(), stroke);

    // The same kind of lists as recorded gestures: a sample that cannot be vectorised is kept
    // without a template, and nothing else about the recogniser changes.
    std::vector<recognizer::CustomShape> custom;
    const std::size_t shapes = in.ConsumeIntegralInRange<std::size_t>(0, 3);
    for (std::size_t i = 0; i < shapes && in.remaining_bytes() > 0; ++i) {
        recognizer::CustomShape shape{"custom-" + std::to_string(i + 1), {}};
        const std::size_t samples = in.ConsumeIntegralInRange<std::size_t>(1, 3);
        for (std::size_t k = 0; k < samples; ++k)
            shape.samples.push_back(fuzz::points<recognizer::Point>(in, 64));
        custom.push_back(std::move(shape));
    }
    if (!custom.empty()) {
        const recognizer::Recognizer with = recognizer::Recognizer::with_custom(custom);
        fuzz::check(same_shapes(with.custom_shapes(), custom),
                    "the custom shapes are kept as given");
        check_scores(with, stroke);
    }
    return 0;
}
