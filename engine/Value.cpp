// Property-list values.
#include "Value.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "Base.h"

namespace eng {

std::optional<int64_t> Value::intValue() const {
    if (type_ == Type::Int) return i_;
    return std::nullopt;
}

// Widening an Int to double is exact up to 2^53 in magnitude; beyond that the result may be
// rounded.
std::optional<double> Value::realValue() const {
    if (type_ == Type::Double) return d_;
    if (type_ == Type::Int) return double(i_);
    return std::nullopt;
}

std::optional<bool> Value::boolValue() const {
    if (type_ == Type::Bool) return b_;
    return std::nullopt;
}

// The pointer borrows the string: it stays valid only while this Value, or a copy sharing the same
// payload, holds it.
const std::string* Value::stringValue() const {
    return type_ == Type::String ? s_.get() : nullptr;
}

const ValueVector* Value::vectorValue() const {
    return type_ == Type::Vector ? v_.get() : nullptr;
}

const ValueMap* Value::mapValue() const {
    return type_ == Type::Map ? m_.get() : nullptr;
}

int Value::asInt(int def) const {
    switch (type_) {
        case Type::Int:
            return i_ < INT_MIN ? INT_MIN : i_ > INT_MAX ? INT_MAX : int(i_);
        case Type::Double:
            // NaN fails both range tests below and would reach the int cast, which is undefined
            // for it, so it is taken out first.
            if (std::isnan(d_)) return def;
            // The range is tested before the cast because casting an out-of-range double is
            // undefined. For example, 3e9 gives INT_MAX and -2.9 gives -2.
            return d_ <= double(INT_MIN) ? INT_MIN : d_ >= double(INT_MAX) ? INT_MAX : int(d_);
        case Type::Bool:
            return b_ ? 1 : 0;
        default:
            // Text is not parsed: a String holding "12" also yields def.
            return def;
    }
}

double Value::asDouble(double def) const {
    switch (type_) {
        case Type::Int:
            return double(i_);
        case Type::Double:
            return d_;
        case Type::Bool:
            return b_ ? 1 : 0;
        default:
            return def;
    }
}

bool Value::asBool(bool def) const {
    switch (type_) {
        case Type::Int:
            return i_ != 0;
        case Type::Double:
            return d_ != 0;
        case Type::Bool:
            return b_;
        default:
            return def;
    }
}

std::string Value::asString(const std::string& def) const {
    switch (type_) {
        case Type::String:
            return *s_;
        case Type::Int:
            return std::to_string(i_);
        case Type::Double: {
            char buf[40];
            // 17 significant digits are enough to read the same double back, so 0.1 comes out as
            // 0.10000000000000001.
            std::snprintf(buf, sizeof buf, "%.17g", d_);
            return buf;
        }
        case Type::Bool:
            return b_ ? "true" : "false";
        default:
            return def;
    }
}

bool Value::operator==(const Value& o) const {
    // Values of different types are unequal even when the numbers match: Int 1 differs from Double
    // 1.0. The payload comparisons below rely on both sides having the same type.
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::None:
            return true;
        case Type::Int:
            return i_ == o.i_;
        case Type::Double:
            return d_ == o.d_;
        case Type::Bool:
            return b_ == o.b_;
        case Type::String:
            return *s_ == *o.s_;
        case Type::Vector:
            // Compares element by element through this same operator, so nested arrays and
            // dictionaries are compared in depth.
            return *v_ == *o.v_;
        case Type::Map:
            return *m_ == *o.m_;
    }
    return false;
}

}  // namespace eng
