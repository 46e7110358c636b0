// The size of a BASIC V2 listing on the C64, and the lowest sprite address that leaves it room.
#include "output/basic_size.h"

#include <array>
#include <set>

#include "c64/memory_map.h"

namespace mevrolxx {

namespace {

// BASIC V2's keywords in the order of the ROM's table, the first token ($80) first: the editor
// takes the first that matches where it reads, so INPUT# and PRINT# stand before INPUT and
// PRINT, and GO, the last, matches only where GOTO and GOSUB do not.
constexpr std::array<std::string_view, 76> keywords = {
    "END",  "FOR",    "NEXT",    "DATA",   "INPUT#", "INPUT", "DIM",  "READ", "LET",  "GOTO",
    "RUN",  "IF",     "RESTORE", "GOSUB",  "RETURN", "REM",   "STOP", "ON",   "WAIT", "LOAD",
    "SAVE", "VERIFY", "DEF",     "POKE",   "PRINT#", "PRINT", "CONT", "LIST", "CLR",  "CMD",
    "SYS",  "OPEN",   "CLOSE",   "GET",    "NEW",    "TAB(",  "TO",   "FN",   "SPC(", "THEN",
    "NOT",  "STEP",   "+",       "-",      "*",      "/",     "^",    "AND",  "OR",   ">",
    "=",    "<",      "SGN",     "INT",    "ABS",    "USR",   "FRE",  "POS",  "SQR",  "RND",
    "LOG",  "EXP",    "COS",     "SIN",    "TAN",    "ATN",   "PEEK", "LEN",  "STR$", "VAL",
    "ASC",  "CHR$",   "LEFT$",   "RIGHT$", "MID$",   "GO",
};

constexpr std::uint8_t firstToken = 0x80;
constexpr std::uint8_t dataToken = 0x83;
constexpr std::uint8_t remToken = 0x8F;
constexpr std::uint8_t printToken = 0x99;
constexpr std::uint8_t fnToken = 0xA5;
constexpr std::uint8_t plusToken = 0xAA;
constexpr std::uint8_t minusToken = 0xAB;

constexpr std::uint32_t lineOverhead = 5;  // the link, the line number and the closing 0 byte
constexpr std::uint32_t programEndBytes = 2;

bool isLetter(std::uint8_t c) {
    return c >= 'A' && c <= 'Z';
}

bool isDigit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}

// The token of the keyword that starts `text`, or nothing.
std::optional<std::uint8_t> keywordAt(std::string_view text) {
    for (std::size_t k = 0; k < keywords.size(); ++k) {
        if (text.starts_with(keywords[k])) return static_cast<std::uint8_t>(firstToken + k);
    }
    return std::nullopt;
}

// Reads the tokenised text of one line for the variables it names.
class VariableScanner {
public:
    VariableScanner(const std::vector<std::uint8_t>& bytes, std::set<std::string>& names)
        : bytes_(bytes), names_(names) {}

    void scan() {
        bool function = false;
        while (at_ < bytes_.size()) {
            const std::uint8_t c = bytes_[at_];
            if (c == remToken) return;
            if (c == '"') {
                skipPast('"');
            } else if (c == dataToken) {
                skipPast(':');
            } else if (isDigit(c) || c == '.') {
                skipNumber();
            } else if (isLetter(c)) {
                readName(function);
            } else {
                ++at_;
            }
            function = c == fnToken || (function && c == ' ');
        }
    }

private:
    // Spaces never end a name or a number: BASIC's reader skips them everywhere.
    void skipSpaces() {
        while (at_ < bytes_.size() && bytes_[at_] == ' ') ++at_;
    }

    // Up to and past the next `end` outside quotes, or the end of the line.
    void skipPast(std::uint8_t end) {
        bool quoted = bytes_[at_] == '"';
        for (++at_; at_ < bytes_.size(); ++at_) {
            const std::uint8_t c = bytes_[at_];
            if (c == '"') {
                quoted = !quoted;
                if (!quoted && end == '"') {
                    ++at_;
                    return;
                }
            } else if (c == end && !quoted) {
                ++at_;
                return;
            }
        }
    }

    // Digits and a point, and an exponent ("E", a sign, digits) behind them.
    void skipNumber() {
        while (at_ < bytes_.size() &&
               (isDigit(bytes_[at_]) || bytes_[at_] == '.' || bytes_[at_] == ' ')) {
            ++at_;
        }
        if (at_ >= bytes_.size() || bytes_[at_] != 'E') return;
        ++at_;
        skipSpaces();
        if (at_ < bytes_.size() && (bytes_[at_] == plusToken || bytes_[at_] == minusToken)) ++at_;
        while (at_ < bytes_.size() && (isDigit(bytes_[at_]) || bytes_[at_] == ' ')) ++at_;
    }

    void readName(bool function) {
        std::string name(1, static_cast<char>(bytes_[at_++]));
        skipSpaces();
        while (at_ < bytes_.size() && (isLetter(bytes_[at_]) || isDigit(bytes_[at_]))) {
            if (name.size() < 2) name += static_cast<char>(bytes_[at_]);
            ++at_;
            skipSpaces();
        }
        if (at_ < bytes_.size() && (bytes_[at_] == '$' || bytes_[at_] == '%')) {
            name += static_cast<char>(bytes_[at_++]);
            skipSpaces();
        }
        if (function) {
            names_.insert("FN " + name);
            return;
        }
        const bool array = at_ < bytes_.size() && bytes_[at_] == '(';
        if (array || name == "TI" || name == "TI$" || name == "ST") return;
        names_.insert(name);
    }

    const std::vector<std::uint8_t>& bytes_;
    std::set<std::string>& names_;
    std::size_t at_ = 0;
};

}  // namespace

std::vector<std::uint8_t> tokenisedBasicText(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    bool data = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto c = static_cast<std::uint8_t>(text[at]);
        if (c == '"') {
            // The string as it is, up to its closing quote or the end of the line.
            const std::size_t close = text.find('"', at + 1);
            const std::size_t end = close == std::string_view::npos ? text.size() : close + 1;
            bytes.insert(bytes.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                         text.begin() + static_cast<std::ptrdiff_t>(end));
            at = end;
            continue;
        }
        if (c == ' ' || data || (c >= '0' && c <= ';')) {
            bytes.push_back(c);
            if (c == ':') data = false;
            ++at;
            continue;
        }
        if (c == '?') {
            bytes.push_back(printToken);
            ++at;
            continue;
        }
        const std::optional<std::uint8_t> token = keywordAt(text.substr(at));
        if (!token) {
            bytes.push_back(c);
            ++at;
            continue;
        }
        bytes.push_back(*token);
        at += keywords[*token - firstToken].size();
        if (*token == dataToken) data = true;
        if (*token == remToken) {
            bytes.insert(bytes.end(), text.begin() + static_cast<std::ptrdiff_t>(at), text.end());
            break;
        }
    }
    return bytes;
}

BasicSize basicListingSize(const std::vector<std::string>& lines) {
    BasicSize size;
    size.programBytes = programEndBytes;
    std::set<std::string> names;
    for (const std::string& line : lines) {
        std::size_t at = 0;
        while (at < line.size() && isDigit(static_cast<std::uint8_t>(line[at]))) ++at;
        while (at < line.size() && line[at] == ' ') ++at;
        const std::vector<std::uint8_t> bytes =
            tokenisedBasicText(std::string_view(line).substr(at));
        size.programBytes += lineOverhead + static_cast<std::uint32_t>(bytes.size());
        VariableScanner(bytes, names).scan();
    }
    size.variables = static_cast<std::uint32_t>(names.size());
    return size;
}

bool basicListingReachesPoked(const ListingForAddress& listing) {
    return basicListingSize(listing.lines).reaches(listing.lowestPoked);
}

std::optional<std::uint32_t> lowestFittingBasicAddress(std::uint32_t sprites,
                                                       const ListingMaker& listingAt) {
    const std::uint32_t spriteBytes = 64 * sprites;
    for (std::uint32_t address = 0; address + spriteBytes <= 0x10000; address += 64) {
        // The program starts at $0801: it cannot end below a lower address.
        if (address <= basicProgramStart) continue;
        if (!areasMetBy(address, address + spriteBytes - 1).empty()) continue;
        const ListingForAddress listing = listingAt(address);
        const std::uint32_t last = basicListingSize(listing.lines).lastByte();
        if (last < address && last < listing.lowestPoked) return address;
    }
    return std::nullopt;
}

}  // namespace mevrolxx
