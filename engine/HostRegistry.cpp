/*
 * Stores text tables in one shared buffer, compares and prints tagged values, and keeps two maps
 * of callable functions keyed by class, name and signature. A table is built by opening a row and
 * appending cells to it, and its row ends and cell ranges are then enough to read it back.
 * Registry calls take one mutex for both maps, and lookups hand out copies of the functions, so a
 * found function runs without the lock.
 */
#include "engine/HostRegistry.h"

#include <map>
#include <mutex>
#include <tuple>

#include "engine/Base.h"

namespace eng {

TextTable::TextTable(const std::vector<std::vector<std::string>>& rows) {
    for (const auto& r : rows) addRow(r);
}

TextTable::TextTable(std::initializer_list<std::vector<std::string>> rows) {
    for (const auto& r : rows) addRow(r);
}

void TextTable::reserve(size_t rows, size_t cells, size_t bytes) {
    rowEnd_.reserve(rows);
    cells_.reserve(cells);
    text_.reserve(bytes);
}

void TextTable::addRow(const std::vector<std::string>& cells) {
    // Opening the row first means an empty list still gives a row: {"a","b"} then {} leaves
    // rowEnd_ as 2, 2.
    addRow();
    for (const std::string& c : cells) addCell(c);
}

bool TextTable::operator==(const TextTable& o) const {
    // Equal row ends also mean equal cell counts, because the last row end is always
    // cells_.size(); so k is in range for both tables below. The buffers themselves are not
    // compared, as they may hold text that belongs to no cell.
    if (rowEnd_ != o.rowEnd_) return false;
    for (size_t k = 0; k < cells_.size(); ++k)
        if (cellText(k) != o.cellText(k)) return false;
    return true;
}

std::vector<std::vector<std::string>> TextTable::rows() const {
    std::vector<std::vector<std::string>> out;
    out.reserve(size());
    // A Row only views the table; texts() copies its cells, so the result may outlive the table.
    for (const Row r : *this) out.push_back(r.texts());
    return out;
}

bool HostValue::operator==(const HostValue& o) const {
    // Int 1 and Bool true both hold 1 in i_, yet differ here by type.
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::None:
            return true;
        case Type::Int:
        case Type::Bool:
            return i_ == o.i_;
        case Type::Text:
            return s_ == o.s_;
        case Type::IntArray:
            return ints_ == o.ints_;
        case Type::TextArray:
            return texts_ == o.texts_;
        case Type::TextTable:
            return table_ == o.table_;
    }
    return false;
}

std::string HostValue::describe() const {
    // Quotes are added without escaping, so the output is for reading, not parsing.
    auto quote = [](const std::string& s) { return "\"" + s + "\""; };
    switch (type_) {
        case Type::None:
            return "void";
        case Type::Int:
            return std::to_string(i_);
        case Type::Bool:
            return i_ ? "true" : "false";
        case Type::Text:
            return quote(s_);
        case Type::IntArray: {
            std::string out = "[";
            for (size_t i = 0; i < ints_.size(); ++i) out += (i ? "," : "") + std::to_string(ints_[i]);
            return out + "]";
        }
        case Type::TextArray: {
            std::string out = "[";
            for (size_t i = 0; i < texts_.size(); ++i) out += (i ? "," : "") + quote(texts_[i]);
            return out + "]";
        }
        case Type::TextTable:
            return "<" + std::to_string(table_.size()) + " rows>";
    }
    return "?";
}

namespace {
using Key = std::tuple<std::string, std::string, std::string>;
}

// The signature is part of the key, so overloads of one name are separate entries. The same key
// may stand in both maps without conflict.
struct HostRegistry::Impl {
    mutable std::mutex mutex;
    std::map<Key, HostMethod> methods;
    std::map<Key, HostMethod> natives;
};

HostRegistry::HostRegistry() : impl_(std::make_unique<Impl>()) {}

HostRegistry* HostRegistry::get() {
    static HostRegistry* registry = new HostRegistry();  // lives to the end of the process
    return registry;
}

void HostRegistry::registerMethod(const std::string& cls, const std::string& name,
                                  const std::string& signature, HostMethod fn) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // An empty fn is stored too: methodCount counts it, but findMethod reports it as not found.
    impl_->methods[Key(cls, name, signature)] = std::move(fn);
}

void HostRegistry::unregisterMethod(const std::string& cls, const std::string& name,
                                    const std::string& signature) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Does nothing for an unknown key. Copies already returned by findMethod stay callable.
    impl_->methods.erase(Key(cls, name, signature));
}

void HostRegistry::clearMethods() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->methods.clear();
}

std::optional<HostMethod> HostRegistry::findMethod(const std::string& cls, const std::string& name,
                                                   const std::string& signature) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->methods.find(Key(cls, name, signature));
    // An empty std::function counts as absent, since calling one would throw
    // std::bad_function_call.
    if (it == impl_->methods.end() || !it->second) return std::nullopt;
    return it->second;
}

size_t HostRegistry::methodCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->methods.size();
}

void HostRegistry::registerNative(const std::string& cls, const std::string& name,
                                  const std::string& signature, HostMethod fn) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->natives[Key(cls, name, signature)] = std::move(fn);
}

std::optional<HostMethod> HostRegistry::findNative(const std::string& cls, const std::string& name,
                                                   const std::string& signature) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->natives.find(Key(cls, name, signature));
    if (it == impl_->natives.end() || !it->second) return std::nullopt;
    return it->second;
}

bool HostRegistry::callNative(const std::string& cls, const std::string& name, const std::string& signature,
                              const HostArgs& args) const {
    // findNative has released the mutex by the time it returns. std::mutex is not recursive, so
    // calling with it held would deadlock a native that uses the registry.
    auto fn = findNative(cls, name, signature);
    if (!fn) {
        log("HostRegistry: no native method %s.%s%s", cls.c_str(), name.c_str(), signature.c_str());
        return false;
    }
    (*fn)(args);  // outside the lock: a native may register or look up in turn
    // True means the native was called; its returned HostValue is dropped.
    return true;
}

}  // namespace eng
