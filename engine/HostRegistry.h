// The registry between the game and the app's host activity, in the manner of JNI: the host
// registers its static methods by class, name and signature; the game registers its native
// callbacks the same way. A lookup that fails finds nothing, and the caller does nothing.
// Thread-safe: lookups and registrations may come from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// One argument or result: nothing, an int, a bool, a text, an int array, a text array or a table
// of texts (rows of cells).
class HostValue {
public:
    enum class Type { None, Int, Bool, Text, IntArray, TextArray, TextTable };
    using Texts = std::vector<std::string>;
    using Table = std::vector<Texts>;

    HostValue() = default;
    HostValue(int v) : type_(Type::Int), i_(v) {}
    HostValue(bool v) : type_(Type::Bool), i_(v ? 1 : 0) {}
    HostValue(const char* s) : type_(Type::Text), s_(s ? s : "") {}
    HostValue(std::string s) : type_(Type::Text), s_(std::move(s)) {}
    HostValue(std::vector<int32_t> a) : type_(Type::IntArray), ints_(std::move(a)) {}
    HostValue(Texts t) : type_(Type::TextArray), texts_(std::move(t)) {}
    HostValue(Table t) : type_(Type::TextTable), table_(std::move(t)) {}

    Type type() const { return type_; }
    bool isNone() const { return type_ == Type::None; }
    // Lenient reads: a value of another type reads as the empty value of the asked type.
    int asInt() const { return type_ == Type::Int || type_ == Type::Bool ? i_ : 0; }
    bool asBool() const { return (type_ == Type::Int || type_ == Type::Bool) && i_ != 0; }
    const std::string& asText() const { return type_ == Type::Text ? s_ : empty<std::string>(); }
    const std::vector<int32_t>& asIntArray() const {
        return type_ == Type::IntArray ? ints_ : empty<std::vector<int32_t>>();
    }
    const Texts& asTextArray() const { return type_ == Type::TextArray ? texts_ : empty<Texts>(); }
    const Table& asTable() const { return type_ == Type::TextTable ? table_ : empty<Table>(); }
    bool operator==(const HostValue& o) const;

    // A readable form for test messages ("5", "\"abc\"", "[1,2]", "[\"a\"]", "<2 rows>").
    std::string describe() const;

private:
    template <class T>
    static const T& empty() {
        static const T e{};
        return e;
    }
    Type type_ = Type::None;
    int i_ = 0;
    std::string s_;
    std::vector<int32_t> ints_;
    Texts texts_;
    Table table_;
};

using HostArgs = std::vector<HostValue>;
using HostMethod = std::function<HostValue(const HostArgs&)>;

class HostRegistry {
public:
    static HostRegistry* get();

    // --- methods of the host (called by the game) ---
    // Registering the same class, name and signature again replaces the method.
    void registerMethod(const std::string& cls, const std::string& name, const std::string& signature,
                        HostMethod fn);
    void unregisterMethod(const std::string& cls, const std::string& name, const std::string& signature);
    // Drops every host method (the natives stay).
    void clearMethods();
    // Empty when the class has no method of that name and signature.
    std::optional<HostMethod> findMethod(const std::string& cls, const std::string& name,
                                         const std::string& signature) const;
    size_t methodCount() const;

    // --- native methods of the game (called by the host) ---
    void registerNative(const std::string& cls, const std::string& name, const std::string& signature,
                        HostMethod fn);
    std::optional<HostMethod> findNative(const std::string& cls, const std::string& name,
                                         const std::string& signature) const;
    // Calls a native method; false when it is not registered (logged).
    bool callNative(const std::string& cls, const std::string& name, const std::string& signature,
                    const HostArgs& args) const;

private:
    HostRegistry();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
