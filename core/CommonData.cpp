/*
 * Reads the package's CSV files into fixed-size master tables and hands out copies of their
 * entries. A loader calls loadTable, which reads the file, splits it into rows over one shared
 * text and gives each row its table index; the loader then fills a record and moves it into its
 * slot. The tables are globals without a lock, so loading must not overlap with reading, and
 * before loading the lookups find zero entries. Bad rows and missing columns are logged and
 * loading goes on. The end of the code turns an item's rank into a digit string and back.
 */
#include "core/CommonData.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/Engine.h"

namespace {

// The master tables: zero-filled, filled once by the launch.
std::array<charaStatusInfo, kCharaMstCount> g_charaMst;
std::array<charaStatusInfo, kMonsterMstCount> g_monsterMst;
std::array<hihouInfo, kHihouCount> g_hihou;
std::array<hihouInfo, kStoryHihouCount> g_storyHihou;
std::array<skillInfo, kSkillCount> g_skill;
std::array<orderActionInfo, kOrderActionCount> g_orderAction;
// Indexed by the level itself.
std::array<int32_t, kNeedExpCount> g_needExp;
// Entry k holds the stock needed for rank k + 1, so rank 1 is entry 0.
std::array<int32_t, kOfficeRankCount> g_officeRank;

// Run at the start of each loader, so an entry that the file does not fill falls back to the
// default and not to a value from an earlier load.
template <class T, size_t N>
void zeroTable(std::array<T, N>& table) {
    table.fill(T{});
}

// Logs the columns a loader reads that the row lacks (they read as 0 or empty).
void checkColumns(const CsvRow& row, const char* file, std::initializer_list<const char*> columns) {
    for (const char* c : columns) {
        if (!row.has(c)) eng::log("csv %s line %d: no column \"%s\", read as empty", file, row.line(), c);
    }
}

// The master tables read every field and log each one the row lacks.
template <class T, size_t N>
void readCheckedFields(const CsvRow& row, const char* file, T& out, const CsvField<T> (&fields)[N]) {
    for (const CsvField<T>& f : fields)
        if (!row.has(f.column))
            eng::log("csv %s line %d: no column \"%s\", read as empty", file, row.line(), f.column);
    CommonData::readFields(row, out, fields);
}

template <class T, size_t N>
T entryOrZero(const std::array<T, N>& table, int no) {
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. Callers
    // get a default entry for a bad number and cannot tell it from an empty slot.
    if (no < 0 || no >= static_cast<int>(N)) return T{};
    return table[static_cast<size_t>(no)];
}

// Set bits of a word (without relying on a popcount instruction).
inline uint32_t bitCount(uint32_t x) {
    // Counts within pairs, then fours, then bytes; the multiplication adds the four byte counts
    // into the top byte. For 1011 the pairs give 01 and 10, and the next step adds them to 3.
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    x = (x + (x >> 4)) & 0x0f0f0f0fu;
    return (x * 0x01010101u) >> 24;
}

// Cells are views without a closing zero, so end is the only stop. The cast is needed because
// isspace is undefined for a negative char.
const char* skipSpace(const char* p, const char* end) {
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    return p;
}

}  // namespace

// --- CsvRow ---

const std::vector<std::string>& CsvRow::columns() const {
    // A row without a text still has to return a reference, so this empty list outlives the call.
    static const std::vector<std::string> none;
    return text_ ? text_->columns : none;
}

// Looks at the row's own cells only, so a header column beyond the end of a short row counts as
// missing. count_ is at most the number of columns, because the parser drops wider rows.
int CsvRow::index(std::string_view column) const {
    if (!text_) return -1;
    const auto& names = text_->columns;
    // The last header column of that name wins, as when the cells are stored one after another.
    for (size_t k = count_; k-- > 0;) {
        if (names[k] == column) return static_cast<int>(k);
    }
    return -1;
}

// The view points into the text the rows share, so copy it if it must outlive them. A missing
// column gives an empty view, just like an empty cell; has() tells them apart.
std::string_view CsvRow::at(std::string_view column) const {
    const int k = index(column);
    return k < 0 ? std::string_view() : cell(static_cast<size_t>(k));
}

// --- reader ---

std::vector<std::string> CommonData::csvSplit(const std::string& text, char delimiter) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(delimiter, start);
        if (at == std::string::npos) {
            // Reached once, for the piece after the last delimiter: "a,,b" gives "a", "" and "b",
            // a closing delimiter adds an empty piece, and an empty text gives one empty piece.
            pieces.emplace_back(text, start);
            return pieces;
        }
        pieces.emplace_back(text, start, at - start);
        start = at + 1;
    }
}

std::vector<CsvRow> CommonData::parseCsvText(std::string text, const std::string& fileName) {
    std::vector<CsvRow> rows;
    // Positions are kept as 32-bit offsets, so a longer text could not be addressed.
    if (text.size() > UINT32_MAX) {
        eng::log("csv %s: larger than 4 GiB, not read", fileName.c_str());
        return rows;
    }
    // The reader holds the text while it reads; the rows hold it after.
    auto* shared = new CsvText();
    // Pairs with the drop in Release, which runs on every way out, including the early return for
    // a text without a header. The rows that were made then keep the text alive.
    CsvText::hold(shared);
    struct Release {
        const CsvText* t;
        ~Release() { CsvText::drop(t); }
    } release{shared};
    shared->text = std::move(text);
    const std::string& t = shared->text;
    // Taken after the move, and the text is not changed from here on, so the pointer stays good
    // for the whole parse.
    const char* const base = t.data();
    const uint32_t size = uint32_t(t.size());
    int line = 1;

    // The header: the first line that is not empty.
    uint32_t pos = 0;
    for (;; ++line) {
        // An empty text, or one of line feeds only, ends here with no rows.
        if (pos >= size) return rows;
        const void* nl = std::memchr(base + pos, '\n', size - pos);
        const uint32_t end = nl ? uint32_t(static_cast<const char*>(nl) - base) : size;
        if (end == pos) {
            ++pos;
            continue;
        }
        // Splits the header at its commas. A closing comma adds a column with an empty name, so
        // there is at least one column in any case.
        for (uint32_t c = pos;;) {
            const void* comma = std::memchr(base + c, ',', end - c);
            const uint32_t ce = comma ? uint32_t(static_cast<const char*>(comma) - base) : end;
            shared->columns.emplace_back(base + c, ce - c);
            if (ce == end) break;
            c = ce + 1;
        }
        ++line;
        // A header without a line feed ends at size, and end + 1 would lie beyond the text.
        pos = std::min(end + 1, size);
        break;
    }
    const uint32_t width = uint32_t(shared->columns.size());

    // The rows: every separator (comma or line feed) ends a cell, every line feed a row. The ends
    // of a block of bytes go straight into the table (which has room for a block's worth more before
    // each block), then its line feeds make the rows. A row found too wide, or an empty line, makes
    // none: its ends stay unused, its line feed is the end before the next row.
    std::vector<CsvText::End>& ends = shared->ends;
    // A block of 32 bytes can hold 32 separators; the extra place is for the end written after the
    // loops.
    constexpr size_t kBlock = 32, kRoom = kBlock + 1;
    {
        // Guesses: rows from the first row's length; ends from cells of at least one byte and a
        // separator (both regrow when a file has more).
        const size_t left = size - pos;
        const void* nl = std::memchr(base + pos, '\n', left);
        const size_t firstRow = nl ? size_t(static_cast<const char*>(nl) - (base + pos)) + 1 : left;
        // With 1000 bytes left and a first row of 40, room for 26 rows is reserved. The lower
        // bound of 8 avoids a division by zero when nothing follows the header, and limits the
        // guess when the first row is very short.
        rows.reserve(left / std::max<size_t>(firstRow, 8) + 1);
        ends.resize(left / 2 + 2 + kRoom);
    }
    CsvText::End* out = ends.data();
    // The last position from which kRoom more ends still fit; the loops grow the table once out
    // has passed it.
    CsvText::End* room = ends.data() + ends.size() - kRoom;
    (out++)->at = pos - 1;  // pos > 0: the header and its line feed came first
    // first is the index of the end just before the row's first cell, so a row's cells lie between
    // neighbouring ends, beginning with the one placed above.
    uint32_t first = 0, lineStart = pos;
    auto grow = [&] {
        // resize may move the table, so out is kept as an index across it and both pointers are
        // set again. Doubling is enough, as the table starts with more than kRoom places.
        const size_t n = size_t(out - ends.data());
        ends.resize(ends.size() * 2);
        out = ends.data() + n;
        room = ends.data() + ends.size() - kRoom;
    };
    // The line feed at `at`, whose end is ends[last], closes a row.
    auto endRow = [&](uint32_t last, uint32_t at) __attribute__((always_inline)) {
        const uint32_t n = last - first;  // the row's cells: its commas and one
        // A row with fewer cells than columns is kept; its missing columns are found absent when
        // read.
        if (n > width) {
            eng::log("csv %s line %d: more cells than the %u columns, row skipped", fileName.c_str(), line,
                     width);
        } else if (at != lineStart) {  // empty lines are no rows
            // The row gets an index into the ends and not a pointer, since the table can still
            // move while later rows are read.
            rows.emplace_back(shared, first, n, line);
        }
        // Also done for skipped and empty lines; otherwise the next row would count their cells as
        // its own, and logged line numbers would drift.
        first = last;
        ++line;
        lineStart = at + 1;
    };
    uint32_t i = pos;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(','), feed = _mm_set1_epi8('\n');
    // Bit k of seps stands for a comma or line feed at p[k], bit k of feeds for a line feed alone.
    // Two 16-byte halves make one 32-bit mask, and the load needs no alignment.
    auto masks = [&](const char* p, uint32_t& seps, uint32_t& feeds) __attribute__((always_inline)) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        const __m128i fa = _mm_cmpeq_epi8(a, feed), fb = _mm_cmpeq_epi8(b, feed);
        feeds = uint32_t(_mm_movemask_epi8(fa)) | uint32_t(_mm_movemask_epi8(fb)) << 16;
        seps = uint32_t(_mm_movemask_epi8(_mm_or_si128(fa, _mm_cmpeq_epi8(a, comma)))) |
               uint32_t(_mm_movemask_epi8(_mm_or_si128(fb, _mm_cmpeq_epi8(b, comma)))) << 16;
    };
    // Takes whole blocks only, so no load reads past the text; the byte loop below does the rest,
    // or everything where SSE2 is absent.
    for (; i + kBlock <= size; i += kBlock) {
        uint32_t seps, feeds;
        masks(base + i, seps, feeds);
        if (seps == 0) continue;
        if (out > room) grow();
        // The index of this block's first end, taken before the ends are written, so that each
        // line feed can find its own end.
        const uint32_t blockFirst = uint32_t(out - ends.data());
        // ctz gives the lowest set bit and m &= m - 1 clears it, so the ends are written in text
        // order.
        for (uint32_t m = seps; m != 0; m &= m - 1) (out++)->at = i + uint32_t(__builtin_ctz(m));
        for (uint32_t f = feeds; f != 0; f &= f - 1) {
            // Isolates the lowest line feed; the separators below it tell how far its end is from
            // blockFirst. For a block starting "ab,c" and a line feed at place 4, one separator
            // lies below, so its end is blockFirst + 1.
            const uint32_t bit = f & (0u - f);
            endRow(blockFirst + bitCount(seps & (bit - 1)), i + uint32_t(__builtin_ctz(f)));
        }
    }
#endif
    for (; i < size; ++i) {
        if (base[i] != ',' && base[i] != '\n') continue;
        // Checked before each write, so at least one place is left for the closing end after the
        // loop.
        if (out > room) grow();
        (out++)->at = i;
        if (base[i] == '\n') endRow(uint32_t(out - ends.data()) - 1, i);
    }
    (out++)->at = size;  // the last line, when it has no line feed (room is always left for it)
    // When the text ends with a line feed, lineStart already equals size and the call makes no
    // row.
    endRow(uint32_t(out - ends.data()) - 1, size);
    ends.resize(size_t(out - ends.data()));
    return rows;
}

std::vector<CsvRow> CommonData::getCsvData(const std::string& fileName) {
    return parseCsvText(eng::Files::get()->getStringFromFile(fileName), fileName);
}

int CommonData::tableIndex(const CsvRow& row, const std::string& fileName, const char* column, int size,
                           int first) {
    if (!row.has(column)) {
        eng::log("csv %s line %d: no column \"%s\", row skipped", fileName.c_str(), row.line(), column);
        return -1;
    }
    // A cell without digits reads as 0: it lands in entry 0 when first is 0 and is refused when
    // first is 1.
    const int n = toInt(row.at(column));
    // n < first is tested first, so the subtraction cannot overflow for a very low n.
    if (n < first || n - first >= size) {
        // A copy, because %s needs a closing zero that the view lacks.
        const std::string cell(row.at(column));
        eng::log("csv %s line %d: %s %s outside the table (%d-%d), row skipped", fileName.c_str(), row.line(),
                 column, cell.c_str(), first, first + size - 1);
        return -1;
    }
    return n - first;
}

std::vector<CommonData::TableRow> CommonData::tableRows(const std::vector<CsvRow>& rows,
                                                        const std::string& fileName, int size,
                                                        const char* column, int first) {
    std::vector<TableRow> out;
    out.reserve(std::min(rows.size(), size_t(std::max(size, 0))));
    for (const CsvRow& row : rows) {
        // Without a key column the index is the row's position among the parsed rows, so blank
        // lines use up no number. With one, two rows may carry the same index, and as the loaders
        // store in file order the later row replaces the earlier.
        int n = int(out.size());
        if (!column) {
            if (n >= size) {
                eng::log("csv %s line %d: more than %d rows, row skipped", fileName.c_str(), row.line(),
                         size);
                continue;
            }
        } else if ((n = tableIndex(row, fileName, column, size, first)) < 0) {
            continue;
        }
        out.push_back({n, row});
    }
    return out;
}

std::vector<CommonData::TableRow> CommonData::loadTable(const std::string& fileName, int size,
                                                        const char* column, int first) {
    return tableRows(getCsvData(fileName), fileName, size, column, first);
}

int CommonData::toInt(std::string_view text) {
    const char* p = skipSpace(text.data(), text.data() + text.size());
    const char* const end = text.data() + text.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    int64_t v = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        // Stops adding digits once past the int range, so a long number cannot overflow 64 bits
        // and is still limited below. "2147483648" gives INT_MAX, with a minus exactly INT_MIN.
        // Text after the digits is ignored: "12abc" gives 12.
        if (v <= int64_t{INT_MAX} + 1) v = v * 10 + (*p - '0');
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double CommonData::toReal(std::string_view text) {
    const char* const end = text.data() + text.size();
    const char* p = skipSpace(text.data(), end);
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // from_chars would also take "inf", "nan" and a second minus sign; asking for a digit or point
    // first makes these 0. The sign is read by hand because from_chars refuses a plus.
    if (p >= end || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.')) return 0;
    double v = 0;
    const auto r = std::from_chars(p, end, v, std::chars_format::general);
    // A lone "." and a number outside the range of double both end as 0.
    if (r.ec != std::errc()) return 0;
    return negative ? -v : v;
}

// --- loaders ---

shopItemInfo CommonData::shopItemFromRow(const CsvRow& row) {
    static const CsvField<shopItemInfo> kFields[] = {
        {"no", &shopItemInfo::no},
        {"name", &shopItemInfo::name},
        {"file", &shopItemInfo::file},
        {"getCnt", &shopItemInfo::getCnt},
        {"discript", &shopItemInfo::discript},
        {"needCube", &shopItemInfo::needCube},
        {"needKoryuCoin", &shopItemInfo::needKoryuCoin},
        {"probavility", &shopItemInfo::probavility},
        {"kbn", &shopItemInfo::kbn},
        {"detailNo", &shopItemInfo::detailNo},
        {"subtitle", &shopItemInfo::subtitle},
    };
    shopItemInfo s;
    // Reads the fields without the missing-column check that the master loaders run.
    readFields(row, s, kFields);
    return s;
}

void CommonData::initSetupCharaMst() {
    static const char* const file = "charaData.csv";
    zeroTable(g_charaMst);
    // No key column is given, so a character's number is the position of its row, and the order of
    // the file matters.
    for (const auto& [no, row] : loadTable(file, kCharaMstCount)) {
        static const CsvField<charaStatusInfo> kFields[] = {
            {"name", &charaStatusInfo::name},
            {"hp", &charaStatusInfo::hp},
            {"mp", &charaStatusInfo::mp},
            {"attack", &charaStatusInfo::attack},
            {"deffence", &charaStatusInfo::deffence},
            {"attackSpeed", &charaStatusInfo::attackSpeed},
            {"weaponType", &charaStatusInfo::weaponType},
            {"weaponNo", &charaStatusInfo::weaponNo},
            {"armorNo", &charaStatusInfo::armorNo},
            {"releaseCost", &charaStatusInfo::releaseCost},
            {"releaseRank", &charaStatusInfo::releaseRank},
        };
        charaStatusInfo c;
        readCheckedFields(row, file, c, kFields);
        // The record replaces the slot as a whole, so nothing of an older entry is left in it.
        g_charaMst[static_cast<size_t>(no)] = std::move(c);
    }
}

void CommonData::initSetupMonsterMst() {
    static const char* const file = "monsterData.csv";
    zeroTable(g_monsterMst);
    for (const auto& [no, row] : loadTable(file, kMonsterMstCount)) {
        static const CsvField<charaStatusInfo> kFields[] = {
            {"name", &charaStatusInfo::name},
            {"file", &charaStatusInfo::file},
            {"rank", &charaStatusInfo::rank},
            {"hp", &charaStatusInfo::hp},
            {"mp", &charaStatusInfo::mp},
            {"attack", &charaStatusInfo::attack},
            {"deffence", &charaStatusInfo::deffence},
            {"attackSpeed", &charaStatusInfo::attackSpeed},
            {"exp", &charaStatusInfo::exp},
        };
        charaStatusInfo m;
        readCheckedFields(row, file, m, kFields);
        g_monsterMst[static_cast<size_t>(no)] = std::move(m);
    }
}

namespace {

// N is taken from the table, so the row limit and the array size cannot differ.
template <size_t N>
void loadHihouFile(const char* file, std::array<hihouInfo, N>& table, bool story) {
    zeroTable(table);
    for (const auto& [no, row] : CommonData::loadTable(file, static_cast<int>(N))) {
        static const CsvField<hihouInfo> kFields[] = {
            {"name", &hihouInfo::name},         {"fileName", &hihouInfo::fileName},
            {"type", &hihouInfo::type},         {"needKbn", &hihouInfo::needKbn},
            {"discript", &hihouInfo::discript}, {"baseEffect", &hihouInfo::baseEffect},
            {"needCube", &hihouInfo::needCube}, {"rank", &hihouInfo::rank},
        };
        static const CsvField<hihouInfo> kStoryFields[] = {{"noGetDiscript", &hihouInfo::noGetDiscript}};
        hihouInfo h;
        // No column sets lv, so each loaded entry keeps -1.
        h.lv = -1;
        readCheckedFields(row, file, h, kFields);
        // A second pass over the same row for the column that is expected in the story file only;
        // the other file is not asked for it and logs nothing about it.
        if (story) readCheckedFields(row, file, h, kStoryFields);
        table[static_cast<size_t>(no)] = std::move(h);
    }
}

}  // namespace

void CommonData::initSetupHihouData() {
    loadHihouFile("hihouData.csv", g_hihou, false);
    loadHihouFile("storyHihouData.csv", g_storyHihou, true);
}

void CommonData::initSetupSkillData() {
    static const char* const file = "skillData.csv";
    zeroTable(g_skill);
    for (const auto& [no, row] : loadTable(file, kSkillCount)) {
        static const CsvField<skillInfo> kFields[] = {
            {"name", &skillInfo::name},
            {"discription", &skillInfo::discription},
            {"time", &skillInfo::time},
            {"type", &skillInfo::type},
            {"fileName", &skillInfo::fileName},
            {"effectPer", &skillInfo::effectPer},
            {"effectTime", &skillInfo::effectTime},
            {"needCube", &skillInfo::needCube},
            {"needKoryuCoin", &skillInfo::needKoryuCoin},
            {"rank", &skillInfo::rank},
            {"effect", &skillInfo::effect},
            {"semusic", &skillInfo::semusic},
            {"order", &skillInfo::order},
        };
        skillInfo s;
        readCheckedFields(row, file, s, kFields);
        // The number comes from the row's position, and none of the three values set here has a
        // column in the list above.
        s.no = no;
        s.haveFlg = -1;
        s.setFlg = -1;
        g_skill[static_cast<size_t>(no)] = std::move(s);
    }
}

void CommonData::initSetupOrderActionData() {
    static const char* const file = "orderActionData.csv";
    zeroTable(g_orderAction);
    for (const auto& [no, row] : loadTable(file, kOrderActionCount)) {
        checkColumns(row, file, {"name", "discript", "target"});
        orderActionInfo a;
        a.no = no;
        a.name = row.at("name");
        a.discript = row.at("discript");
        a.target = csvInt(row, "target");
        g_orderAction[static_cast<size_t>(no)] = std::move(a);
    }
}

void CommonData::initSetupNeedExpData() {
    static const char* const file = "lvData.csv";
    zeroTable(g_needExp);
    g_needExp[0] = 0;
    // The "lv" cell is the index, so the order of rows is free and a level without a row stays at
    // 0.
    for (const auto& [lv, row] : loadTable(file, kNeedExpCount, "lv")) {
        checkColumns(row, file, {"needexp"});
        g_needExp[static_cast<size_t>(lv)] = csvInt(row, "needexp");
    }
}

void CommonData::initOfficeRankArray() {
    static const char* const file = "officeRank.csv";
    zeroTable(g_officeRank);
    // Ranks start at 1 in the file, so rank 1 is stored in entry 0.
    for (const auto& [k, row] : loadTable(file, kOfficeRankCount, "officerank", 1)) {
        checkColumns(row, file, {"needStock"});
        g_officeRank[static_cast<size_t>(k)] = csvInt(row, "needStock");
    }
}

// --- accessors ---

charaStatusInfo CommonData::getCharaMst(int no) {
    return entryOrZero(g_charaMst, no);
}
charaStatusInfo CommonData::getMonsterInfo(int no) {
    return entryOrZero(g_monsterMst, no);
}
hihouInfo CommonData::getHihouData(int no) {
    return entryOrZero(g_hihou, no);
}
hihouInfo CommonData::getStoryHihouData(int no) {
    return entryOrZero(g_storyHihou, no);
}
skillInfo CommonData::getSkillData(int no) {
    return entryOrZero(g_skill, no);
}
orderActionInfo CommonData::getOrderActionInfo(int no) {
    return entryOrZero(g_orderAction, no);
}

int CommonData::getNeedExpForLv(int lv) {
    // Beyond level 999 the need is 100 per level: level 1000 gives 100000. From 21,474,837 on the
    // product would not fit an int, so INT_MAX is returned.
    if (lv > 999) return lv > INT_MAX / 100 ? INT_MAX : lv * 100;
    return entryOrZero(g_needExp, lv);
}

int CommonData::getOfficeRank(int stock) {
    // Entry 98 is the need of rank 99. The table has to be loaded first: with all entries 0, a
    // stock of 0 would already give 99.
    if (stock >= g_officeRank[98]) return 99;
    for (int r = 0; r <= 98; ++r) {
        // Entry r is the need of rank r + 1, so the first need above the stock gives the rank
        // reached. With needs 0, 10 and 30, a stock of 15 stops at r = 2. This relies on needs
        // that rise with the rank.
        if (g_officeRank[static_cast<size_t>(r)] > stock) return r;
    }
    return 99;
}

int CommonData::getOfficeRankNeedStock(int r) {
    // Rank 0 becomes index -1 and a rank past the table an index beyond it; both give 0.
    return entryOrZero(g_officeRank, r - 1);
}

std::string CommonData::getInitTacticsName(int k) {
    static const char* const names[6] = {"攻撃重視",    "回復重視",    "援護重視",
                                         "命令セット3", "命令セット4", "命令セット5"};
    if (k < 0 || k > 5) return "";
    return names[k];
}

// Returns all eight tables to their state before loading. A reload does not need it, as each
// loader clears what it fills.
void CommonData::clearMasterTables() {
    zeroTable(g_charaMst);
    zeroTable(g_monsterMst);
    zeroTable(g_hihou);
    zeroTable(g_storyHihou);
    zeroTable(g_skill);
    zeroTable(g_orderAction);
    zeroTable(g_needExp);
    zeroTable(g_officeRank);
}

// --- ItemSt ---

std::string itemStFromItemInfo(const GetItemInfo& item) {
    int rank = item.itemRank;
    // The rank has four digits in the string; a larger number would make it longer, and
    // itemInfoFromItemSt would refuse it.
    if (rank < 0 || rank > 9999) {
        eng::log("ItemSt: rank %d outside 0-9999, stored as %d", rank, rank < 0 ? 0 : 9999);
        rank = rank < 0 ? 0 : 9999;
    }
    char tail[8];
    std::snprintf(tail, sizeof tail, "%04d", rank);
    // 24 zeros and the rank make 28 characters: rank 57 ends in "0057". The item's other fields
    // are not stored.
    return std::string(24, '0') + tail;
}

GetItemInfo itemInfoFromItemSt(const std::string& st) {
    GetItemInfo item;
    // The length is checked first, so the fixed places read below exist; the loop stops at the
    // first character that is not a digit.
    bool digits = st.size() == static_cast<size_t>(kItemStLength);
    for (size_t k = 0; digits && k < st.size(); ++k) digits = st[k] >= '0' && st[k] <= '9';
    if (!digits) {
        eng::log("ItemSt: \"%s\" is not %d digits, read as rank 0", st.c_str(), kItemStLength);
        return item;
    }
    // Places 24-27 hold the rank: "0057" gives 0 + 0 + 50 + 7 = 57. The first 24 digits are
    // checked but not read.
    item.itemRank = (st[24] - '0') * 1000 + (st[25] - '0') * 100 + (st[26] - '0') * 10 + (st[27] - '0');
    return item;
}
