#include "json/value.h"

namespace gyrolune::json {

Value::Value(std::int64_t n) : kind_(Kind::Number) {
    if (n >= 0) {
        nkind_ = NumberKind::U64;
        u_ = static_cast<std::uint64_t>(n);
    } else {
        nkind_ = NumberKind::I64;
        i_ = n;
    }
}

double Value::as_f64() const {
    switch (nkind_) {
        case NumberKind::U64:
            return static_cast<double>(u_);
        case NumberKind::I64:
            return static_cast<double>(i_);
        case NumberKind::F64:
            return f_;
    }
    return f_;
}

Value& Value::push_back(Value v) {
    items_.push_back(std::move(v));
    return items_.back();
}

Value& Value::insert(std::string key, Value v) {
    members_.push_back(Member{std::move(key), std::move(v)});
    return members_.back().value;
}

const Value* Value::find(std::string_view key) const {
    for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
        if (it->key == key) return &it->value;
    }
    return nullptr;
}

Value* Value::find(std::string_view key) {
    return const_cast<Value*>(static_cast<const Value&>(*this).find(key));
}

bool Value::operator==(const Value& other) const {
    if (kind_ != other.kind_) return false;
    switch (kind_) {
        case Kind::Null:
            return true;
        case Kind::Bool:
            return b_ == other.b_;
        case Kind::Number:
            if (nkind_ != other.nkind_) return false;
            if (nkind_ == NumberKind::U64) return u_ == other.u_;
            if (nkind_ == NumberKind::I64) return i_ == other.i_;
            return f_ == other.f_;
        case Kind::String:
            return s_ == other.s_;
        case Kind::Array:
            return items_ == other.items_;
        case Kind::Object:
            return members_ == other.members_;
    }
    return false;
}

}  // namespace gyrolune::json
