// The value rules shared by the settings readers: which JSON each field type
// accepts, and the message for what it refuses. Also usable by other readers
// of command arguments, so their messages read the same.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/describe.h"
#include "json/value.h"
#include "settings/records.h"
#include "util/result.h"

namespace gyrolune::settings {

// Where a record comes from. The file form sees every member as written
// (a repeated known key is a fault; surplus array values are "trailing
// characters"); the value form sees an already parsed argument, whose
// objects hold one value per key (the last) in ascending key order.
enum class Form { File, Value };

// A string.
Status read_text(const json::Value& v, std::string& out);
// A number written without fraction or exponent, 0 to 65535.
Status read_u16(const json::Value& v, std::uint16_t& out);
// true or false.
Status read_bool(const json::Value& v, bool& out);
// Any number.
Status read_f64(const json::Value& v, double& out);
// An array of exactly two numbers.
Status read_point(const json::Value& v, Form form, Point& out);
// A list of strokes, each a list of points.
Status read_samples(const json::Value& v, Form form, Samples& out);
// An object whose values are all strings; a repeated key keeps the later value.
Status read_bindings(const json::Value& v, Form form, GestureBindings& out);

// The members of an object in the order the form reads them.
std::vector<const json::Member*> members_in_order(const json::Value& object, Form form);

// The fault for an array form with more values than the record has fields.
std::string surplus_values_error(std::size_t found, Form form);

// Reads an array into `out`, one element at a time with `read_element`.
template <class T, class ReadElement>
Status read_list(const json::Value& v, std::vector<T>& out, ReadElement&& read_element) {
    if (!v.is_array()) return fail(json::invalid_type(v, "a sequence"));
    out.clear();
    out.reserve(v.items().size());
    for (const json::Value& item : v.items()) {
        T element{};
        Status s = read_element(item, element);
        if (!s.ok()) return s;
        out.push_back(std::move(element));
    }
    return ok_status();
}

}  // namespace gyrolune::settings
