// The registry between the game and the app's host activity, in the manner of JNI: the host
// registers its static methods by class, name and signature; the game registers its native
// callbacks the same way. A lookup that fails finds nothing, and the caller does nothing.
// Thread-safe: lookups and registrations may come from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// A table of texts: rows of cells, all held in one buffer (a cell is a range of it), so that a
// table of many cells is made without one allocation per cell.
class TextTable {
public:
    // One row: its cells, read as views into the table (valid while the table lives unchanged).
    class Row {
    public:
        class iterator {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = std::string_view;
            using difference_type = std::ptrdiff_t;
            iterator() = default;
            iterator(const TextTable* t, size_t k) : t_(t), k_(k) {}
            std::string_view operator*() const { return t_->cellText(k_); }
            iterator& operator++() { return ++k_, *this; }
            iterator operator++(int) { return {t_, k_++}; }
            bool operator==(const iterator& o) const { return k_ == o.k_; }

        private:
            const TextTable* t_ = nullptr;
            size_t k_ = 0;
        };
        Row(const TextTable* t, size_t first, size_t last) : t_(t), first_(first), last_(last) {}
        size_t size() const { return last_ - first_; }
        bool empty() const { return first_ == last_; }
        // Cell i, i < size().
        std::string_view operator[](size_t i) const { return t_->cellText(first_ + i); }
        iterator begin() const { return {t_, first_}; }
        iterator end() const { return {t_, last_}; }
        std::vector<std::string> texts() const {
            std::vector<std::string> out;
            out.reserve(size());
            for (std::string_view c : *this) out.emplace_back(c);
            return out;
        }

    private:
        const TextTable* t_;
        size_t first_, last_;
    };
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Row;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(const TextTable* t, size_t r) : t_(t), r_(r) {}
        Row operator*() const { return (*t_)[r_]; }
        iterator& operator++() { return ++r_, *this; }
        iterator operator++(int) { return {t_, r_++}; }
        bool operator==(const iterator& o) const { return r_ == o.r_; }

    private:
        const TextTable* t_ = nullptr;
        size_t r_ = 0;
    };

    TextTable() = default;
    TextTable(const std::vector<std::vector<std::string>>& rows);
    TextTable(std::initializer_list<std::vector<std::string>> rows);

    size_t size() const { return rowEnd_.size(); }
    bool empty() const { return rowEnd_.empty(); }
    // Row r, r < size().
    Row operator[](size_t r) const { return {this, r ? rowEnd_[r - 1] : 0, rowEnd_[r]}; }
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, size()}; }

    void reserve(size_t rows, size_t cells, size_t bytes);
    // Starts a new, empty row.
    void addRow() { rowEnd_.push_back(uint32_t(cells_.size())); }
    // A row of the given cells.
    void addRow(const std::vector<std::string>& cells);
    // Appends a cell to the last row (to a new row when there is none).
    void addCell(std::string_view text) {
        const uint32_t from = appendText(text);
        addCellAt(from, text.size());
    }
    // Text kept in the table for cells to come (addCellAt); where it starts.
    uint32_t appendText(std::string_view text) {
        if (text.size() > kMaxText - text_.size()) throw std::length_error("TextTable: text over 4 GiB");
        const auto from = uint32_t(text_.size());
        text_.append(text);
        return from;
    }
    // Appends a cell of kept text: size bytes from 'from' (within what appendText kept).
    void addCellAt(uint32_t from, size_t size) {
        if (rowEnd_.empty()) addRow();
        cells_.push_back({from, uint32_t(size)});
        rowEnd_.back() = uint32_t(cells_.size());
    }
    std::vector<std::vector<std::string>> rows() const;
    // Equal when the rows and their cells are.
    bool operator==(const TextTable& o) const;

private:
    static constexpr size_t kMaxText = UINT32_MAX;
    struct Span {
        uint32_t from, size;
    };
    std::string_view cellText(size_t k) const { return {text_.data() + cells_[k].from, cells_[k].size}; }
    std::string text_;              // the cells' texts (possibly with text between them)
    std::vector<Span> cells_;       // each cell's range of text_
    std::vector<uint32_t> rowEnd_;  // where each row's cells end in cells_
};

// One argument or result: nothing, an int, a bool, a text, an int array, a text array or a table
// of texts (rows of cells).
class HostValue {
public:
    enum class Type { None, Int, Bool, Text, IntArray, TextArray, TextTable };
    using Texts = std::vector<std::string>;
    using Table = TextTable;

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
