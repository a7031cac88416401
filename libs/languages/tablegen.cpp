// Build-time generator of the language tables: reads texts.txt (UTF-8) and
// writes the C++ tables of the language library.
//
// Source lines (blank lines and lines starting with '#' are skipped):
//   texts-per-language <n>
//   language <code>              (one per language, in table order)
//   <id> <code> <text>           (escapes: \n \t \\ \")
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Failure {
    std::string what;
};

[[noreturn]] void fail(int line, const std::string &what)
{
    throw Failure{"texts.txt:" + std::to_string(line) + ": " + what};
}

// The source escapes turned into UTF-8 text.
std::string unescape(const std::string &s, int line)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i == s.size())
            fail(line, "a backslash ends the text");
        switch (s[i]) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        default:
            fail(line, std::string("unknown escape \\") + s[i]);
        }
    }
    return out;
}

std::vector<char32_t> decodeUtf8(const std::string &s, int line)
{
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0 ? 1 : 0))
            fail(line, "the text is not UTF-8");
        char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            const auto t = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((t & 0xC0) != 0x80)
                fail(line, "the text is not UTF-8");
            c = (c << 6) | (t & 0x3F);
        }
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            fail(line, "the text is not UTF-8");
        out.push_back(c);
        i += size_t(extra) + 1;
    }
    return out;
}

// A C++ UTF-16 literal of the text, ASCII only.
std::string literal(const std::vector<char32_t> &text)
{
    std::string out = "u\"";
    char buf[16];
    for (char32_t c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else if (c < 0x10000) {
            std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(c));
            out += buf;
        } else {
            std::snprintf(buf, sizeof buf, "\\U%08X", unsigned(c));
            out += buf;
        }
    }
    return out + "\"";
}

bool isNumber(const std::vector<char32_t> &t)
{
    if (t.empty())
        return false;
    for (char32_t c : t) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

std::string generate(std::istream &in)
{
    int perLanguage = 0;
    std::vector<std::string> codes;
    std::vector<std::map<int, std::vector<char32_t>>> tables;
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        if (raw.empty() || raw[0] == '#')
            continue;
        std::istringstream fields(raw);
        std::string first, second;
        fields >> first;
        if (first == "texts-per-language") {
            if (!(fields >> perLanguage) || perLanguage < 3)
                fail(line, "texts-per-language needs a number of at least 3");
            continue;
        }
        if (first == "language") {
            if (!(fields >> second))
                fail(line, "language needs a code");
            for (const auto &c : codes) {
                if (c == second)
                    fail(line, "language " + second + " given twice");
            }
            codes.push_back(second);
            tables.emplace_back();
            continue;
        }
        int id = -1;
        try {
            size_t used = 0;
            id = std::stoi(first, &used);
            if (used != first.size())
                id = -1;
        } catch (...) {
        }
        if (id < 0)
            fail(line, "expected an id, 'language' or 'texts-per-language'");
        if (perLanguage == 0 || id >= perLanguage)
            fail(line, "id " + first + " outside 0 to texts-per-language - 1");
        fields >> second;
        size_t lang = 0;
        while (lang < codes.size() && codes[lang] != second)
            ++lang;
        if (lang == codes.size())
            fail(line, "unknown language '" + second + "'");
        std::string text;
        std::getline(fields, text);
        const size_t start = text.find_first_not_of(" \t");
        text = start == std::string::npos ? std::string() : text.substr(start);
        if (text.empty())
            fail(line, "empty text");
        if (tables[lang].count(id))
            fail(line, "id " + first + " given twice for " + second);
        tables[lang][id] = decodeUtf8(unescape(text, line), line);
    }
    if (codes.empty())
        fail(line, "no language");
    for (size_t l = 0; l < codes.size(); ++l) {
        for (int id = 0; id < 3; ++id) {
            if (!tables[l].count(id))
                fail(line, "language " + codes[l] + " lacks text " + std::to_string(id));
        }
        if (!isNumber(tables[l][1]) || !isNumber(tables[l][2]))
            fail(line, "texts 1 and 2 of " + codes[l] + " must be decimal numbers");
    }

    std::ostringstream out;
    out << "// Generated from texts.txt by languages_tablegen. Do not edit.\n"
        << "#include \"LanguageTables.h\"\n\nnamespace languages {\n\nnamespace {\n";
    for (size_t l = 0; l < codes.size(); ++l) {
        out << "const TextEntry kTable_" << codes[l] << "[] = {\n";
        for (const auto &[id, text] : tables[l])
            out << "    {" << id << ", " << literal(text) << "},\n";
        out << "};\n";
    }
    out << "}  // namespace\n\nconst LanguageTable kLanguages[] = {\n";
    for (size_t l = 0; l < codes.size(); ++l)
        out << "    {kTable_" << codes[l] << ", " << tables[l].size() << "},\n";
    out << "};\nconst int32_t kLanguageCount = " << codes.size() << ";\n"
        << "const int32_t kTextsPerLanguage = " << perLanguage << ";\n\n}  // namespace languages\n";
    return out.str();
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: languages_tablegen texts.txt out.cpp\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    std::string result;
    try {
        result = generate(in);
    } catch (const Failure &f) {
        std::cerr << f.what << "\n";
        return 1;
    }
    // Rewrite only on change, so that an unchanged table does not rebuild.
    std::ifstream old(argv[2], std::ios::binary);
    std::ostringstream previous;
    previous << old.rdbuf();
    if (old && previous.str() == result)
        return 0;
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << result;
    return out ? 0 : 1;
}
