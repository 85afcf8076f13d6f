// The CSV reader, the master tables and their accessors (gathered by CommonUtils, see
// CommonUtils.h: call as CommonUtils::name).
//
// Package CSV files: UTF-8, lines end with LF (a CR is kept as part of the last cell), the first line
// names the columns, cells are the exact text between commas (no quoting, no trimming), empty lines
// are no rows. A row may have fewer cells than the header (the missing columns are absent); a row
// with more cells than the header is skipped with a log line naming the file and line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/Records.h"
#include "core/ShopRecords.h"

// The text of a parsed file with its header and where its cells end: ends holds, for the rows one
// after another, the offset of the separator before a row's first cell and then the one after each
// of its cells (a row's last end is the next row's first). The rows of one file share it, counting
// their holds as the engine's nodes do (on the main thread).
struct CsvText {
    struct End {
        uint32_t at;
        End() {}  // left unset: the reader sizes the table before it writes it
    };
    std::string text;
    std::vector<std::string> columns;
    std::vector<End> ends;
    mutable uint32_t holds = 0;
    static void hold(const CsvText* t) {
        if (t) ++t->holds;
    }
    static void drop(const CsvText* t) {
        if (t && --t->holds == 0) delete t;
    }
};

// One CSV row: column name -> cell text. Reads like a const map of texts: row.count("no"),
// row.at("no"), row["no"] (an absent column reads as ""), row.has("no"). Cells are views into the
// file's text, valid while any row of the file lives.
class CsvRow {
public:
    CsvRow() = default;
    CsvRow(const CsvText* text, uint32_t first, uint32_t count, int line)
        : text_(text), first_(first), count_(count), line_(line) {
        CsvText::hold(text_);
    }
    CsvRow(const CsvRow& o) : text_(o.text_), first_(o.first_), count_(o.count_), line_(o.line_) {
        CsvText::hold(text_);
    }
    CsvRow(CsvRow&& o) noexcept : text_(o.text_), first_(o.first_), count_(o.count_), line_(o.line_) {
        o.text_ = nullptr;
        o.count_ = 0;
    }
    // Holds the new text before it drops the old, so self-assignment is safe.
    CsvRow& operator=(const CsvRow& o) {  // NOLINT(bugprone-unhandled-self-assignment)
        CsvText::hold(o.text_);
        CsvText::drop(text_);
        text_ = o.text_;
        first_ = o.first_;
        count_ = o.count_;
        line_ = o.line_;
        return *this;
    }
    CsvRow& operator=(CsvRow&& o) noexcept {
        if (this != &o) {
            CsvText::drop(text_);
            text_ = o.text_;
            first_ = o.first_;
            count_ = o.count_;
            line_ = o.line_;
            o.text_ = nullptr;
            o.count_ = 0;
        }
        return *this;
    }
    ~CsvRow() { CsvText::drop(text_); }

    bool has(std::string_view column) const { return index(column) >= 0; }
    size_t count(std::string_view column) const { return has(column) ? 1 : 0; }
    // The cell of the column; "" when the row has no such column.
    std::string_view at(std::string_view column) const;
    std::string_view operator[](std::string_view column) const { return at(column); }
    // Number of cells (columns present).
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Cell k (k < size()).
    std::string_view cell(size_t k) const {
        const uint32_t b = text_->ends[first_ + k].at + 1, e = text_->ends[first_ + k + 1].at;
        return std::string_view(text_->text.data() + b, e - b);
    }
    // The header's column names (the row holds the first size() of them).
    const std::vector<std::string>& columns() const;
    // The line of the file the row came from (1 = the header line).
    int line() const { return line_; }

private:
    // The cell index of the column (the last header column of that name), -1 when absent.
    int index(std::string_view column) const;

    const CsvText* text_ = nullptr;
    uint32_t first_ = 0, count_ = 0;
    int line_ = 0;
};

// One column of a CSV row read into a member of T: an integer, a real or a text, converted as
// CommonData::csvInt, csvFloat and csvText do.
template <class T>
struct CsvField {
    const char* column;
    std::variant<int32_t T::*, float T::*, std::string T::*> member;
};

class CommonData {
public:
    // --- CSV reader ---
    // The pieces between occurrences of the delimiter, in order; n delimiters give n + 1 pieces
    // and an empty text gives one empty piece.
    static std::vector<std::string> csvSplit(const std::string& text, char delimiter);
    // The rows of a package CSV file found by bare name through the search paths, in file order.
    // A missing or empty file gives no rows.
    static std::vector<CsvRow> getCsvData(const std::string& fileName);
    // The same rules applied to text in memory; fileName names it in log lines.
    static std::vector<CsvRow> parseCsvText(std::string text, const std::string& fileName);
    // Cell conversions. An integer is the leading decimal number of the text (optional sign; an
    // empty or non-numeric text gives 0; digits followed by letters give the digits' number;
    // limited to the int32 range). A real likewise. A text is taken unchanged.
    static int toInt(std::string_view text);
    static double toReal(std::string_view text);
    static int csvInt(const CsvRow& row, std::string_view column) { return toInt(row.at(column)); }
    static float csvFloat(const CsvRow& row, std::string_view column) {
        return static_cast<float>(toReal(row.at(column)));
    }
    static std::string csvText(const CsvRow& row, std::string_view column) {
        return std::string(row.at(column));
    }

    // Reads each field's column of the row into out (an absent column reads as 0 or "").
    template <class T, size_t N>
    static void readFields(const CsvRow& row, T& out, const CsvField<T> (&fields)[N]) {
        for (const CsvField<T>& f : fields)
            std::visit([&](auto m) { readCell(row.at(f.column), out.*m); }, f.member);
    }
    // A row of the shop, the caravan or the battle's item list: every column of shopItemInfo.
    static shopItemInfo shopItemFromRow(const CsvRow& row);

    // --- tables read from CSV rows ---
    // A row with the table entry it fills.
    struct TableRow {
        int index;
        CsvRow row;
    };
    // The rows that fit a table of size entries, in file order, each with its entry. With a column,
    // a row's entry is that cell's number minus first (the number of the table's first entry);
    // without one (nullptr), rows take the entries one after another. A row without the column, with
    // a number outside the table, or past its end is skipped with one log line naming the file and
    // line.
    static std::vector<TableRow> tableRows(const std::vector<CsvRow>& rows, const std::string& fileName,
                                           int size, const char* column = "no", int first = 0);
    // tableRows of a package CSV file found by bare name.
    static std::vector<TableRow> loadTable(const std::string& fileName, int size, const char* column = "no",
                                           int first = 0);
    // The entry one more cell of a row names in a table (its number minus first); -1, logged as
    // above, when the row has no such cell or the number lies outside [first, first + size).
    static int tableIndex(const CsvRow& row, const std::string& fileName, const char* column, int size,
                          int first = 0);

    // --- loaders (the launch runs them in this order); a row whose number lies outside its table
    // is skipped with a log line naming the file and line ---
    static void initSetupCharaMst();
    static void initSetupHihouData();  // "hihouData.csv", then "storyHihouData.csv"
    static void initSetupMonsterMst();
    static void initSetupSkillData();
    static void initSetupOrderActionData();
    static void initSetupNeedExpData();
    static void initOfficeRankArray();

    // --- accessors: a copy of one entry; a number outside the table gives a zero record ---
    // The character master row (CommonUtils::getCharaInfo builds a party member from it).
    static charaStatusInfo getCharaMst(int no);
    static charaStatusInfo getMonsterInfo(int no);
    static hihouInfo getHihouData(int no);
    static hihouInfo getStoryHihouData(int no);
    static skillInfo getSkillData(int no);
    static orderActionInfo getOrderActionInfo(int no);
    // lv > 999 gives lv x 100; otherwise the curve entry lv (0 for a negative lv).
    static int getNeedExpForLv(int lv);
    // The guild rank (0-99) a stock reaches: 99 from the need of rank 99 on; otherwise the r whose
    // need lies at or below the stock while the need of r + 1 lies above it.
    static int getOfficeRank(int stock);
    // The stock guild rank r needs (r 1-100; 0 otherwise).
    static int getOfficeRankNeedStock(int r);

    // --- ItemSt, the stored text of an equipped item ---
    static std::string getItemStFromItemInfo(const GetItemInfo& item) { return itemStFromItemInfo(item); }
    static GetItemInfo getItemInfoForSt(const std::string& st) { return itemInfoFromItemSt(st); }

    // The default name of order set k (0-5); any other k gives an empty text.
    static std::string getInitTacticsName(int k);

    // Every master table back to zero (tests).
    static void clearMasterTables();

private:
    static void readCell(std::string_view cell, int32_t& v) { v = toInt(cell); }
    static void readCell(std::string_view cell, float& v) { v = static_cast<float>(toReal(cell)); }
    static void readCell(std::string_view cell, std::string& v) { v = cell; }
};
