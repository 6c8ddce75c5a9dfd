#include "gesture/enrolment_check.h"

#include <vector>

namespace gyrolune::recognizer {
namespace {

Rejection reject(std::string_view reason, std::optional<std::size_t> sample = std::nullopt,
                 std::optional<std::string> gesture = std::nullopt) {
    return Rejection{std::string(reason), sample, std::move(gesture)};
}

bool answers(const Recognizer& r, std::span<const Point> points, std::string_view id) {
    const std::optional<Match> m = r.recognize(points);
    return m && m->gesture == id;
}

// The gesture a sample is taken for instead of the candidate: the best-scoring other id, or the
// empty text when every entry is the candidate.
std::string best_other(const Recognizer& r, std::span<const Point> sample, std::string_view id) {
    for (const Match& m : r.scores(sample)) {
        if (m.gesture != id) return m.gesture;
    }
    return {};
}

}  // namespace

std::optional<Rejection> check_candidate(const Recognizer& current, std::string_view id,
                                         std::span<const Points> samples) {
    if (samples.size() < RECORD_SAMPLES) return reject(kReasonTooFew);

    // Each sample is tested fully (length, then straightness) before the next one.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Points& s = samples[i];
        if (s.size() < 2 || polyline_length(s) < LENGTH_GATE) return reject(kReasonTooShort, i);
        if (Recognizer::straightness(s) < STRAIGHTNESS_GATE) return reject(kReasonTooStraight, i);
    }

    std::vector<Vector> vectors;
    vectors.reserve(samples.size());
    for (const Points& s : samples) {
        std::optional<Vector> v = vectorize(s);
        if (!v) return reject(kReasonInconsistent);
        vectors.push_back(*v);
    }
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        for (std::size_t j = i + 1; j < vectors.size(); ++j) {
            if (similarity(vectors[i], vectors[j]) < SCORE_GATE) return reject(kReasonInconsistent);
        }
    }

    // A new gesture must not duplicate one that already works.
    for (const Points& s : samples) {
        if (std::optional<Match> m = current.recognize(s))
            return reject(kReasonLooksLike, std::nullopt, m->gesture);
    }

    std::vector<CustomShape> custom = current.custom_shapes();
    custom.push_back(
        CustomShape{std::string(id), std::vector<Points>(samples.begin(), samples.end())});
    const Recognizer trial = Recognizer::with_custom(custom);

    // Once it exists, each sample must be recognised as the new gesture.
    for (const Points& s : samples) {
        if (!answers(trial, s, id))
            return reject(kReasonLooksLike, std::nullopt, best_other(trial, s, id));
    }

    // Every shape recognised as itself today must still be.
    for (const Shape& shape : current.shapes()) {
        if (answers(current, shape.points, shape.name) &&
            !answers(trial, shape.points, shape.name)) {
            return reject(kReasonSteals, std::nullopt, shape.name);
        }
    }
    return std::nullopt;
}

}  // namespace gyrolune::recognizer
