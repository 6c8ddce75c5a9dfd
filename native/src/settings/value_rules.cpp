#include "settings/value_rules.h"

#include <algorithm>

#include "json/describe.h"

namespace gyrolune::settings {

Status read_text(const json::Value& v, std::string& out) {
    if (!v.is_string()) return fail(json::invalid_type(v, "a string"));
    out = v.as_string();
    return ok_status();
}

Status read_u16(const json::Value& v, std::uint16_t& out) {
    if (!v.is_number() || v.number_kind() == json::NumberKind::F64)
        return fail(json::invalid_type(v, "u16"));
    if (v.number_kind() == json::NumberKind::I64 || v.as_u64() > 65535) {
        return fail("invalid value: " + json::describe(v) + ", expected u16");
    }
    out = static_cast<std::uint16_t>(v.as_u64());
    return ok_status();
}

Status read_bool(const json::Value& v, bool& out) {
    if (!v.is_bool()) return fail(json::invalid_type(v, "a boolean"));
    out = v.as_bool();
    return ok_status();
}

Status read_f64(const json::Value& v, double& out) {
    if (!v.is_number()) return fail(json::invalid_type(v, "f64"));
    out = v.as_f64();
    return ok_status();
}

std::string surplus_values_error(std::size_t found, Form form) {
    if (form == Form::File) return "trailing characters";
    return "invalid length " + std::to_string(found) + ", expected fewer elements in array";
}

Status read_point(const json::Value& v, Form form, Point& out) {
    constexpr std::string_view kExpected = "a tuple of size 2";
    if (!v.is_array()) return fail(json::invalid_type(v, kExpected));
    const auto& items = v.items();
    double* coords[2] = {&out.x, &out.y};
    for (std::size_t i = 0; i < 2; ++i) {
        if (i >= items.size()) {
            return fail("invalid length " + std::to_string(i) + ", expected " +
                        std::string(kExpected));
        }
        Status s = read_f64(items[i], *coords[i]);
        if (!s.ok()) return s;
    }
    if (items.size() > 2) return fail(surplus_values_error(items.size(), form));
    return ok_status();
}

Status read_samples(const json::Value& v, Form form, Samples& out) {
    return read_list(v, out, [form](const json::Value& stroke, Stroke& points) {
        return read_list(stroke, points, [form](const json::Value& point, Point& p) {
            return read_point(point, form, p);
        });
    });
}

Status read_bindings(const json::Value& v, Form form, GestureBindings& out) {
    if (!v.is_object()) return fail(json::invalid_type(v, "a map"));
    out.clear();
    for (const json::Member* m : members_in_order(v, form)) {
        std::string action;
        Status s = read_text(m->value, action);
        if (!s.ok()) return s;
        out.insert_or_assign(m->key, std::move(action));
    }
    return ok_status();
}

std::vector<const json::Member*> members_in_order(const json::Value& object, Form form) {
    std::vector<const json::Member*> order;
    order.reserve(object.members().size());
    for (const json::Member& m : object.members()) order.push_back(&m);
    if (form == Form::File) return order;
    // One member per key, the last one written, ascending by key.
    std::stable_sort(order.begin(), order.end(),
                     [](const json::Member* a, const json::Member* b) { return a->key < b->key; });
    std::vector<const json::Member*> unique;
    unique.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i + 1 < order.size() && order[i + 1]->key == order[i]->key) continue;
        unique.push_back(order[i]);
    }
    return unique;
}

}  // namespace gyrolune::settings
