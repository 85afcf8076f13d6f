// Value: the values of property lists (int, real, bool, string, array, dictionary).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    enum class Type { None, Int, Double, Bool, String, Vector, Map };
    Value() = default;
    Value(int v) : type_(Type::Int), i_(v) {}
    Value(int64_t v) : type_(Type::Int), i_(v) {}
    Value(double v) : type_(Type::Double), d_(v) {}
    Value(bool v) : type_(Type::Bool), b_(v) {}
    Value(const char* s) : type_(Type::String), s_(std::make_shared<std::string>(s)) {}
    Value(const std::string& s) : type_(Type::String), s_(std::make_shared<std::string>(s)) {}
    Value(const ValueVector& v) : type_(Type::Vector), v_(std::make_shared<ValueVector>(v)) {}
    Value(const ValueMap& m) : type_(Type::Map), m_(std::make_shared<ValueMap>(m)) {}
    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::None; }
    // Strict accessors: the value when it has that type, else the default.
    std::optional<int64_t> intValue() const;
    std::optional<double> realValue() const;  // ints count as reals
    std::optional<bool> boolValue() const;
    const std::string* stringValue() const;
    const ValueVector* vectorValue() const;
    const ValueMap* mapValue() const;
    int asInt(int def = 0) const;           // Int (clamped to int32), Double (truncated), Bool; else def
    double asDouble(double def = 0) const;  // Int, Double, Bool (0 or 1); else def
    bool asBool(bool def = false) const;    // Bool, Int or Double (non-zero); else def
    std::string asString(const std::string& def = "") const;  // String, or an Int/Double/Bool as text
    bool operator==(const Value& o) const;

private:
    Type type_ = Type::None;
    int64_t i_ = 0;
    double d_ = 0;
    bool b_ = false;
    std::shared_ptr<std::string> s_;
    std::shared_ptr<ValueVector> v_;
    std::shared_ptr<ValueMap> m_;
};

}  // namespace eng
