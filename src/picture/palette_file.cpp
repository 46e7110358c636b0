// A palette file's C64 colours: telling its form, parsing its lines, reading it whole.
#include "picture/palette_file.h"

#include <cstdint>

#include "platform/platform.h"
#include "text/letter_case.h"
#include "text/number_text.h"

namespace mevrolxx {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view gimpHeader = "GIMP Palette";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view withoutByteOrderMark(std::string_view bytes) {
    if (bytes.starts_with(byteOrderMark)) bytes.remove_prefix(byteOrderMark.size());
    return bytes;
}

// Takes the next line off `rest`, without its LF or CR LF.
std::string_view nextLine(std::string_view& rest) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

// Takes the next field (a run of characters that are not blanks) off `rest`.
std::string_view nextField(std::string_view& rest) {
    rest = trimmed(rest);
    std::size_t end = 0;
    while (end < rest.size() && !isBlank(rest[end])) ++end;
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end);
    return field;
}

// The value of `digits` in `base` when they are 1 to `most` digits of that base and it is at
// most 255.
bool readByte(std::string_view digits, int base, std::size_t most, std::uint8_t& value) {
    if (digits.empty() || digits.size() > most) return false;
    int total = 0;
    for (const char c : digits) {
        const int digit = digitIn(c, base);
        if (digit < 0) return false;
        total = total * base + digit;
    }
    if (total > 255) return false;
    value = static_cast<std::uint8_t>(total);
    return true;
}

// What a line of a palette file is; a colour's value goes into `colour`.
enum class LineMeaning { nothing, colour, wrong };

// Three fields of 1 to `most` digits in `base`, the red, green and blue of `colour`.
bool readChannels(std::string_view& rest, int base, std::size_t most, Rgb& colour) {
    return readByte(nextField(rest), base, most, colour.red) &&
           readByte(nextField(rest), base, most, colour.green) &&
           readByte(nextField(rest), base, most, colour.blue);
}

// `before` tells whether no colour has come yet, where GIMP writes its "Name:" and "Columns:".
LineMeaning gimpLine(std::string_view line, bool before, Rgb& colour) {
    if (line.empty() || line.starts_with('#')) return LineMeaning::nothing;
    if (before && (line.starts_with("Name:") || line.starts_with("Columns:"))) {
        return LineMeaning::nothing;
    }
    // Whatever follows the three numbers is the colour's name.
    return readChannels(line, 10, 3, colour) ? LineMeaning::colour : LineMeaning::wrong;
}

LineMeaning viceLine(std::string_view line, Rgb& colour) {
    if (line.empty() || line.starts_with('#')) return LineMeaning::nothing;
    if (!readChannels(line, 16, 2, colour)) return LineMeaning::wrong;
    std::uint8_t dither = 0;
    const std::string_view last = nextField(line);
    if (!last.empty() && !readByte(last, 16, 2, dither)) return LineMeaning::wrong;
    return line.empty() ? LineMeaning::colour : LineMeaning::wrong;
}

LineMeaning plainLine(std::string_view line, Rgb& colour) {
    if (line.empty()) return LineMeaning::nothing;
    if (line.starts_with('#')) line.remove_prefix(1);
    if (line.size() != 6) return LineMeaning::wrong;
    return readByte(line.substr(0, 2), 16, 2, colour.red) &&
                   readByte(line.substr(2, 2), 16, 2, colour.green) &&
                   readByte(line.substr(4, 2), 16, 2, colour.blue)
               ? LineMeaning::colour
               : LineMeaning::wrong;
}

// The whole of an open file into `bytes`; false when it holds more than `most`. A read error
// ends it as the end of the file would.
bool readAtMost(platform::FileId file, std::size_t most, std::string& bytes) {
    bytes.resize(most + 1);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const std::size_t got =
            platform::readBytes(file, bytes.data() + filled, bytes.size() - filled);
        if (got == 0) break;
        filled += got;
    }
    bytes.resize(filled);
    return filled <= most;
}

}  // namespace

PaletteFileKind paletteFileKind(std::string_view name, std::string_view bytes) {
    std::string_view rest = withoutByteOrderMark(bytes);
    if (trimmed(nextLine(rest)) == gimpHeader) return PaletteFileKind::gimp;
    return endsWithoutCase(name, ".vpl") ? PaletteFileKind::vice : PaletteFileKind::plainText;
}

bool parsePaletteFile(PaletteFileKind kind, std::string_view bytes, std::array<Rgb, 16>& colours) {
    std::string_view rest = withoutByteOrderMark(bytes);
    if (kind == PaletteFileKind::gimp && trimmed(nextLine(rest)) != gimpHeader) return false;
    std::size_t count = 0;
    while (!rest.empty()) {
        const std::string_view line = trimmed(nextLine(rest));
        Rgb colour{};
        const LineMeaning meaning = kind == PaletteFileKind::gimp
                                        ? gimpLine(line, count == 0, colour)
                                    : kind == PaletteFileKind::vice ? viceLine(line, colour)
                                                                    : plainLine(line, colour);
        if (meaning == LineMeaning::wrong) return false;
        if (meaning != LineMeaning::colour) continue;
        if (count < colours.size()) colours[count] = colour;
        ++count;
    }
    return count >= colours.size();
}

PaletteFileFailure readPaletteFile(const std::string& name, std::array<Rgb, 16>& colours) {
    const platform::FileId file = platform::openForReading(name);
    if (file == platform::noFile) return PaletteFileFailure::unreadable;
    const platform::ClosedAtTheEnd closer(file);
    std::string bytes;
    if (!readAtMost(file, paletteFileLimit, bytes)) return PaletteFileFailure::notAPalette;
    return parsePaletteFile(paletteFileKind(name, bytes), bytes, colours)
               ? PaletteFileFailure::none
               : PaletteFileFailure::notAPalette;
}

}  // namespace mevrolxx
