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
std::array<int32_t, kNeedExpCount> g_needExp;
std::array<int32_t, kOfficeRankCount> g_officeRank;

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

// The table entry the row's index cell names (minus offset); -1 (logged) when outside [0, size).
int tableIndex(const CsvRow& row, const char* file, const char* column, int offset, int size) {
    const int n = CommonData::toInt(row.at(column)) - offset;
    if (n < 0 || n >= size) {
        const std::string cell(row.at(column));
        eng::log("csv %s line %d: %s %s outside the table (0-%d), row skipped", file, row.line(), column,
                 cell.c_str(), size - 1 + offset);
        return -1;
    }
    return n;
}

template <class T, size_t N>
T entryOrZero(const std::array<T, N>& table, int no) {
    if (no < 0 || no >= static_cast<int>(N)) return T{};
    return table[static_cast<size_t>(no)];
}

const char* skipSpace(const char* p, const char* end) {
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    return p;
}

}  // namespace

// --- CsvRow ---

const std::vector<std::string>& CsvRow::columns() const {
    static const std::vector<std::string> none;
    return text_ ? text_->columns : none;
}

int CsvRow::index(std::string_view column) const {
    if (!text_) return -1;
    const auto& names = text_->columns;
    // The last header column of that name wins, as when the cells are stored one after another.
    for (size_t k = count_; k-- > 0;) {
        if (names[k] == column) return static_cast<int>(k);
    }
    return -1;
}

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
            pieces.emplace_back(text, start);
            return pieces;
        }
        pieces.emplace_back(text, start, at - start);
        start = at + 1;
    }
}

std::vector<CsvRow> CommonData::parseCsvText(std::string text, const std::string& fileName) {
    std::vector<CsvRow> rows;
    if (text.size() > UINT32_MAX) {
        eng::log("csv %s: larger than 4 GiB, not read", fileName.c_str());
        return rows;
    }
    // The reader holds the text while it reads; the rows hold it after.
    auto* shared = new CsvText();
    CsvText::hold(shared);
    struct Release {
        const CsvText* t;
        ~Release() { CsvText::drop(t); }
    } release{shared};
    shared->text = std::move(text);
    const std::string& t = shared->text;
    std::vector<CsvText::Span>& cells = shared->cells;
    std::vector<std::string>& columns = shared->columns;
    const char* const base = t.data();
    const size_t size = t.size();
    // One pass over the separators (commas and line feeds) in file order.
    bool header = false, tooMany = false;
    size_t width = 0, first = 0, cellStart = 0, lineStart = 0;
    int line = 1;
    auto endCell = [&](size_t at) {
        if (!header) {
            columns.emplace_back(base + cellStart, at - cellStart);
        } else if (!tooMany) {
            if (cells.size() - first == width) {
                tooMany = true;
            } else {
                cells.push_back({uint32_t(cellStart), uint32_t(at - cellStart)});
            }
        }
        cellStart = at + 1;
    };
    auto endLine = [&](size_t at) {
        if (at > lineStart) {  // empty lines are no rows
            endCell(at);
            if (!header) {
                header = true;
                width = columns.size();
                // A guess from the header line's length saves most regrowth without another pass.
                const size_t lines = (size - at) / std::max<size_t>(at - lineStart, 16) + 1;
                rows.reserve(lines);
                cells.reserve(lines * width);
            } else if (tooMany) {
                cells.resize(first);
                eng::log("csv %s line %d: more cells than the %zu columns, row skipped", fileName.c_str(), line,
                         width);
            } else {
                rows.emplace_back(shared, uint32_t(first), uint32_t(cells.size() - first), line);
            }
        }
        ++line;
        lineStart = cellStart = at + 1;
        first = cells.size();
        tooMany = false;
    };
    auto separator = [&](size_t at) {
        if (base[at] == ',') {
            endCell(at);
        } else {
            endLine(at);
        }
    };
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(','), feed = _mm_set1_epi8('\n');
    for (; i + 16 <= size; i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
        unsigned m = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(b, comma), _mm_cmpeq_epi8(b, feed))));
        while (m != 0) {
            separator(i + size_t(__builtin_ctz(m)));
            m &= m - 1;
        }
    }
#endif
    for (; i < size; ++i)
        if (base[i] == ',' || base[i] == '\n') separator(i);
    endLine(size);
    return rows;
}

std::vector<CsvRow> CommonData::getCsvData(const std::string& fileName) {
    return parseCsvText(eng::Files::get()->getStringFromFile(fileName), fileName);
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
    if (p >= end || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.')) return 0;
    double v = 0;
    const auto r = std::from_chars(p, end, v, std::chars_format::general);
    if (r.ec != std::errc()) return 0;
    return negative ? -v : v;
}

// --- loaders ---

void CommonData::initSetupCharaMst() {
    static const char* const file = "charaData.csv";
    zeroTable(g_charaMst);
    for (const CsvRow& row : getCsvData(file)) {
        const int no = tableIndex(row, file, "no", 0, kCharaMstCount);
        if (no < 0) continue;
        checkColumns(row, file,
                     {"name", "hp", "mp", "attack", "deffence", "attackSpeed", "weaponType", "weaponNo",
                      "armorNo", "releaseCost", "releaseRank"});
        charaStatusInfo c;
        c.name = row.at("name");
        c.hp = csvInt(row, "hp");
        c.mp = csvInt(row, "mp");
        c.attack = csvInt(row, "attack");
        c.deffence = csvInt(row, "deffence");
        c.attackSpeed = csvFloat(row, "attackSpeed");
        c.weaponType = csvInt(row, "weaponType");
        c.weaponNo = csvInt(row, "weaponNo");
        c.armorNo = csvInt(row, "armorNo");
        c.releaseCost = csvInt(row, "releaseCost");
        c.releaseRank = csvInt(row, "releaseRank");
        g_charaMst[static_cast<size_t>(no)] = std::move(c);
    }
}

void CommonData::initSetupMonsterMst() {
    static const char* const file = "monsterData.csv";
    zeroTable(g_monsterMst);
    for (const CsvRow& row : getCsvData(file)) {
        const int no = tableIndex(row, file, "no", 0, kMonsterMstCount);
        if (no < 0) continue;
        checkColumns(row, file,
                     {"name", "file", "rank", "hp", "mp", "attack", "deffence", "attackSpeed", "exp"});
        charaStatusInfo m;
        m.name = row.at("name");
        m.file = row.at("file");
        m.rank = csvInt(row, "rank");
        m.hp = csvInt(row, "hp");
        m.mp = csvInt(row, "mp");
        m.attack = csvInt(row, "attack");
        m.deffence = csvInt(row, "deffence");
        m.attackSpeed = csvFloat(row, "attackSpeed");
        m.exp = csvInt(row, "exp");
        g_monsterMst[static_cast<size_t>(no)] = std::move(m);
    }
}

namespace {

template <size_t N>
void loadHihouFile(const char* file, std::array<hihouInfo, N>& table, bool story) {
    zeroTable(table);
    for (const CsvRow& row : CommonData::getCsvData(file)) {
        const int no = tableIndex(row, file, "no", 0, static_cast<int>(N));
        if (no < 0) continue;
        checkColumns(row, file,
                     {"name", "fileName", "type", "needKbn", "discript", "baseEffect", "needCube", "rank"});
        if (story) checkColumns(row, file, {"noGetDiscript"});
        hihouInfo h;
        h.lv = -1;
        h.name = row.at("name");
        h.fileName = row.at("fileName");
        h.type = CommonData::csvInt(row, "type");
        h.needKbn = CommonData::csvInt(row, "needKbn");
        h.discript = row.at("discript");
        h.baseEffect = CommonData::csvInt(row, "baseEffect");
        h.needCube = CommonData::csvInt(row, "needCube");
        h.rank = CommonData::csvInt(row, "rank");
        if (story) h.noGetDiscript = row.at("noGetDiscript");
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
    for (const CsvRow& row : getCsvData(file)) {
        const int no = tableIndex(row, file, "no", 0, kSkillCount);
        if (no < 0) continue;
        checkColumns(row, file,
                     {"name", "discription", "time", "type", "fileName", "effectPer", "effectTime",
                      "needCube", "needKoryuCoin", "rank", "effect", "semusic", "order"});
        skillInfo s;
        s.name = row.at("name");
        s.no = no;
        s.discription = row.at("discription");
        s.time = csvInt(row, "time");
        s.type = csvInt(row, "type");
        s.fileName = row.at("fileName");
        s.effectPer = csvInt(row, "effectPer");
        s.effectTime = csvInt(row, "effectTime");
        s.needCube = csvInt(row, "needCube");
        s.needKoryuCoin = csvInt(row, "needKoryuCoin");
        s.haveFlg = -1;
        s.setFlg = -1;
        s.rank = csvInt(row, "rank");
        s.effect = csvInt(row, "effect");
        s.semusic = row.at("semusic");
        s.order = csvInt(row, "order");
        g_skill[static_cast<size_t>(no)] = std::move(s);
    }
}

void CommonData::initSetupOrderActionData() {
    static const char* const file = "orderActionData.csv";
    zeroTable(g_orderAction);
    for (const CsvRow& row : getCsvData(file)) {
        const int no = tableIndex(row, file, "no", 0, kOrderActionCount);
        if (no < 0) continue;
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
    for (const CsvRow& row : getCsvData(file)) {
        const int lv = tableIndex(row, file, "lv", 0, kNeedExpCount);
        if (lv < 0) continue;
        checkColumns(row, file, {"needexp"});
        g_needExp[static_cast<size_t>(lv)] = csvInt(row, "needexp");
    }
}

void CommonData::initOfficeRankArray() {
    static const char* const file = "officeRank.csv";
    zeroTable(g_officeRank);
    for (const CsvRow& row : getCsvData(file)) {
        const int k = tableIndex(row, file, "officerank", 1, kOfficeRankCount);
        if (k < 0) continue;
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
    if (lv > 999) return lv > INT_MAX / 100 ? INT_MAX : lv * 100;
    return entryOrZero(g_needExp, lv);
}

int CommonData::getOfficeRank(int stock) {
    if (stock >= g_officeRank[98]) return 99;
    for (int r = 0; r <= 98; ++r) {
        if (g_officeRank[static_cast<size_t>(r)] > stock) return r;
    }
    return 99;
}

int CommonData::getOfficeRankNeedStock(int r) {
    return entryOrZero(g_officeRank, r - 1);
}

std::string CommonData::getInitTacticsName(int k) {
    static const char* const names[6] = {"攻撃重視",    "回復重視",    "援護重視",
                                         "命令セット3", "命令セット4", "命令セット5"};
    if (k < 0 || k > 5) return "";
    return names[k];
}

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
    if (rank < 0 || rank > 9999) {
        eng::log("ItemSt: rank %d outside 0-9999, stored as %d", rank, rank < 0 ? 0 : 9999);
        rank = rank < 0 ? 0 : 9999;
    }
    char tail[8];
    std::snprintf(tail, sizeof tail, "%04d", rank);
    return std::string(24, '0') + tail;
}

GetItemInfo itemInfoFromItemSt(const std::string& st) {
    GetItemInfo item;
    bool digits = st.size() == static_cast<size_t>(kItemStLength);
    for (size_t k = 0; digits && k < st.size(); ++k) digits = st[k] >= '0' && st[k] <= '9';
    if (!digits) {
        eng::log("ItemSt: \"%s\" is not %d digits, read as rank 0", st.c_str(), kItemStLength);
        return item;
    }
    item.itemRank = (st[24] - '0') * 1000 + (st[25] - '0') * 100 + (st[26] - '0') * 10 + (st[27] - '0');
    return item;
}
