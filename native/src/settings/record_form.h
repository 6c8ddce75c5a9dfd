// Reading one record from its object form or its array form.
//
// Object form: members are matched against the record's keys exactly;
// unknown keys are skipped; a known key seen twice is "duplicate field `k`";
// after the object, the first required key not seen (in field order) is
// "missing field `k`", and every other absent key takes its default.
// Array form: the values in field order; too few values for the fields
// needed in that form is "invalid length n, expected struct R with N elements"; too many
// is the form's surplus fault. Anything else is a type error expecting
// "struct R".
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "json/describe.h"
#include "json/value.h"
#include "settings/value_rules.h"
#include "util/result.h"

namespace gyrolune::settings {

enum class Need {
    Optional,   // absent: takes its default
    Required,   // absent: the record is refused
    ArrayOnly,  // optional in the object form, required in the array form
};

struct RecordField {
    std::string_view key;
    Need need;
};

inline constexpr std::size_t kMaxRecordFields = 16;

// read_field(index, value) -> Status reads the field at `index`;
// set_default(index) gives an absent optional field its default.
template <class ReadField, class SetDefault>
Status read_record(const json::Value& v, Form form, std::string_view record,
                   std::span<const RecordField> fields, ReadField&& read_field,
                   SetDefault&& set_default) {
    if (v.is_array()) {
        const auto& values = v.items();
        std::size_t n = values.size() < fields.size() ? values.size() : fields.size();
        for (std::size_t i = 0; i < n; ++i) {
            Status s = read_field(i, values[i]);
            if (!s.ok()) return s;
        }
        for (std::size_t i = n; i < fields.size(); ++i) {
            if (fields[i].need != Need::Optional) {
                return fail("invalid length " + std::to_string(values.size()) +
                            ", expected struct " + std::string(record) + " with " +
                            std::to_string(fields.size()) + " elements");
            }
            set_default(i);
        }
        if (values.size() > fields.size()) return fail(surplus_values_error(values.size(), form));
        return ok_status();
    }
    if (!v.is_object()) return fail(json::invalid_type(v, "struct " + std::string(record)));

    std::array<bool, kMaxRecordFields> seen{};
    auto visit = [&](const json::Member& m) -> Status {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].key != m.key) continue;
            if (seen[i]) return fail("duplicate field `" + m.key + "`");
            seen[i] = true;
            return read_field(i, m.value);
        }
        return ok_status();  // unknown key: skipped
    };
    if (form == Form::File) {
        for (const json::Member& m : v.members()) {
            Status s = visit(m);
            if (!s.ok()) return s;
        }
    } else {
        for (const json::Member* m : members_in_order(v, form)) {
            Status s = visit(*m);
            if (!s.ok()) return s;
        }
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (seen[i]) continue;
        if (fields[i].need == Need::Required)
            return fail("missing field `" + std::string(fields[i].key) + "`");
        set_default(i);
    }
    return ok_status();
}

}  // namespace gyrolune::settings
