#include "json/describe.h"

#include "json/write.h"

namespace gyrolune::json {

std::string describe(const Value& v) {
    std::string out;
    switch (v.kind()) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return v.as_bool() ? "boolean `true`" : "boolean `false`";
        case Kind::Number:
            if (v.number_kind() == NumberKind::F64) {
                out = "floating point `";
                append_f64(out, v.as_f64());
            } else {
                out = "integer `";
                if (v.number_kind() == NumberKind::U64) {
                    append_u64(out, v.as_u64());
                } else {
                    append_i64(out, v.as_i64());
                }
            }
            out.push_back('`');
            return out;
        case Kind::String:
            out = "string ";
            append_string(out, v.as_string());
            return out;
        case Kind::Array:
            return "sequence";
        case Kind::Object:
            return "map";
    }
    return out;
}

std::string invalid_type(const Value& found, std::string_view expected) {
    std::string out = "invalid type: ";
    out += describe(found);
    out += ", expected ";
    out += expected;
    return out;
}

}  // namespace gyrolune::json
