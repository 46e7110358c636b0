// Aseprite files as whole runs: each file written by the test library gives the outputs of the
// stacked sheet the same library saves as a PNG, with places named in their frames; the tags as
// constants and SpritePad 2 animations; every message.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "aseprite_builder.h"
#include "c64/c64_palettes.h"
#include "support/golden.h"
#include "support/runs.h"

namespace mevrolxx::testing {
namespace {

using sheets::AseCel;
using sheets::AseCelKind;
using sheets::AseDocument;
using sheets::AseFrame;
using sheets::AseLayer;
using sheets::AseTag;
using sheets::Rgba;

// Pepto's C64 colours by hex digit, '.' transparent and 'm' the frame colour.
const std::map<char, Rgba>& legend() {
    static const std::map<char, Rgba> colours = [] {
        std::map<char, Rgba> map;
        const char* digits = "0123456789ABCDEF";
        for (int k = 0; k < 16; ++k) {
            const Rgb c = peptoPalette().colours[static_cast<std::size_t>(k)];
            map[digits[k]] = {c.red, c.green, c.blue, 255};
        }
        map['.'] = {0, 0, 0, 0};
        map['m'] = {255, 0, 255, 255};
        return map;
    }();
    return colours;
}

// `height` rows of `width` pixels of `fill`, with `box` drawn from (left, top), `w` x `h`.
std::vector<std::string> art(int width, int height, char fill, char box = '.', int left = 0,
                             int top = 0, int w = 0, int h = 0) {
    std::vector<std::string> rows(static_cast<std::size_t>(height),
                                  std::string(static_cast<std::size_t>(width), fill));
    for (int r = top; r < top + h; ++r) {
        for (int c = left; c < left + w; ++c)
            rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = box;
    }
    return rows;
}

// A sprite frame drawn into `rows` with its corner at (left, top), every third row of the
// sprite's left half in `fill`.
std::vector<std::string> frameAt(std::vector<std::string> rows, int left, int top, char fill) {
    for (int r = 0; r < 23; ++r) {
        for (int c = 0; c < 26; ++c) {
            const bool edge = r == 0 || r == 22 || c == 0 || c == 25;
            rows[static_cast<std::size_t>(top + r)][static_cast<std::size_t>(left + c)] =
                edge ? 'm' : (r % 3 == 0 && c < 13 ? fill : '.');
        }
    }
    return rows;
}

AseCel imageCel(std::uint16_t layer, std::int16_t x, std::int16_t y,
                const std::vector<std::string>& rows, AseCelKind kind = AseCelKind::zlib) {
    AseCel cel;
    cel.layer = layer;
    cel.x = x;
    cel.y = y;
    cel.kind = kind;
    cel.width = static_cast<std::uint16_t>(rows.at(0).size());
    cel.height = static_cast<std::uint16_t>(rows.size());
    cel.pixels = sheets::artPixels(rows, legend());
    return cel;
}

// One RGBA layer, a frame per piece of art, each drawn whole at (0, 0).
AseDocument framesOf(std::uint16_t width, std::uint16_t height,
                     const std::vector<std::vector<std::string>>& frames) {
    AseDocument d;
    d.width = width;
    d.height = height;
    d.layers = {{"art"}};
    for (const auto& rows : frames) d.frames.push_back({{imageCel(0, 0, 0, rows)}});
    return d;
}

// Four hires and multicolour sprites on a 24 x 21 canvas, tagged in each direction.
AseDocument taggedSprites() {
    AseDocument d =
        framesOf(24, 21,
                 {art(24, 21, '.', '1', 2, 3, 10, 5), art(24, 21, '.', '7', 0, 0, 24, 1),
                  art(24, 21, '.', '5', 4, 4, 8, 8), art(24, 21, '.', '1', 20, 18, 4, 3)});
    d.tags = {{"right run", 0, 1, 0}, {"left", 1, 2, 1}, {"2jump", 2, 3, 2}, {"left", 3, 3, 3}};
    return d;
}

// A 48 x 42 canvas, each of two frames one object of 2 x 2 sprites.
AseDocument bigSprite() {
    std::vector<std::string> second = art(48, 42, '.', '7', 20, 18, 8, 6);
    return framesOf(48, 42, {art(48, 42, '.', '1', 2, 2, 40, 3), second});
}

struct TwoRuns {
    memory::World aseprite;
    memory::World png;
};

const char* const outputNames[] = {"out.asm", "out.bin", "out.spd", "out.c", "out.png"};

// The document run as "art.aseprite" and its stacked sheet as "art.png", with `extra`.
TwoRuns runBoth(const AseDocument& d, const std::vector<std::string>& extra = {}) {
    auto run = [&](const std::string& name, const std::string& file) {
        std::vector<std::string> arguments = {"-s", name,      "-d",       "out.asm",
                                              "-b", "out.bin", "-f",       "out.spd",
                                              "-c", "out.c",   "-preview", "out.png"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return runTool(arguments, {{name, file}});
    };
    return {run("art.aseprite", sheets::encodeAseprite(d)),
            run("art.png", sheets::stackedSheetPng(d))};
}

// Every output of the two runs is the same, byte for byte.
void expectSameOutputs(const TwoRuns& run) {
    EXPECT_EQ(run.aseprite.exitStatus, run.png.exitStatus);
    for (const char* name : outputNames) {
        SCOPED_TRACE(name);
        ASSERT_EQ(run.aseprite.files.count(name), run.png.files.count(name));
        if (run.png.files.count(name) == 0) continue;
        EXPECT_EQ(run.aseprite.files.at(name), run.png.files.at(name));
    }
}

// The console lines of a run that hold `word`.
std::vector<std::string> linesWith(const memory::World& world, const std::string& word) {
    std::vector<std::string> lines;
    const std::string& text = world.console;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find(word) != std::string::npos) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

std::vector<std::string> progressLines(const memory::World& world) {
    return linesWith(world, ">> processing sprite");
}

TEST(Aseprite, SheetsGiveTheOutputsOfTheirStackedSheet) {
    // A larger canvas holding framed sprites: two in frame 0, one in frame 1.
    std::vector<std::string> sheet0 = art(60, 30, '.');
    std::vector<std::string> sheet1 = art(60, 30, '.');
    sheet0 = frameAt(frameAt(sheet0, 0, 2, '1'), 30, 5, '7');
    sheet1 = frameAt(sheet1, 10, 0, '2');

    AseDocument indexed = taggedSprites();
    indexed.indexed = true;
    indexed.palette = {{0, 0, 0, 0}};
    for (int k = 0; k < 16; ++k) {
        const Rgb c = peptoPalette().colours[static_cast<std::size_t>(k)];
        indexed.palette.push_back({c.red, c.green, c.blue, 255});
    }
    for (AseFrame& frame : indexed.frames) {
        for (AseCel& cel : frame.cels) {
            std::vector<std::uint8_t> indices;
            for (std::size_t p = 0; p < cel.pixels.size(); p += 4) {
                std::uint8_t index = 0;
                for (std::size_t k = 1; k < indexed.palette.size(); ++k) {
                    if (cel.pixels[p + 3] != 0 &&
                        std::equal(indexed.palette[k].begin(), indexed.palette[k].end(),
                                   cel.pixels.begin() + static_cast<std::ptrdiff_t>(p)))
                        index = static_cast<std::uint8_t>(k);
                }
                indices.push_back(index);
            }
            cel.pixels = indices;
        }
    }

    // Multicolour drawn 12 pixels wide at 2:1.
    AseDocument wide =
        framesOf(12, 21, {art(12, 21, '.', 'E', 1, 2, 5, 6), art(12, 21, '5', '1', 0, 0, 12, 3)});
    wide.pixelWidth = 2;
    wide.pixelHeight = 1;

    // Layers that are left out, groups, opacity, linked, raw and zlib cels, a tilemap.
    AseDocument layered;
    layered.layers = {{"back", true, false, false, true},
                      {"group"},
                      {"inside", true, false, false, false, 1},
                      {"hidden group", false, true},
                      {"in hidden", true, false, false, false, 1},
                      {"reference", true, false, true},
                      {"hidden", false},
                      {"faint", true, false, false, false, 0, 0, 0},
                      {"tiles", true, false, false, false, 0, 0, 255, 1}};
    layered.layers[1].group = true;
    layered.tilesets = {{1, 4, 3}};
    layered.tilesets[0].tiles = {sheets::artPixels(art(4, 3, '.'), legend()),
                                 sheets::artPixels(art(4, 3, '2', '.', 2, 1, 2, 1), legend())};
    AseFrame first;
    first.cels = {imageCel(0, 0, 0, art(24, 21, '6'), AseCelKind::raw),
                  imageCel(2, 2, 3, art(6, 4, '1')),
                  imageCel(4, 0, 0, art(24, 21, '7')),
                  imageCel(5, 0, 0, art(24, 21, '2')),
                  imageCel(6, 0, 0, art(24, 21, '2')),
                  imageCel(7, -2, 15, art(10, 10, '1'))};
    AseCel tiles;
    tiles.layer = 8;
    tiles.kind = AseCelKind::tilemap;
    tiles.x = 12;
    tiles.y = 0;
    tiles.width = 2;
    tiles.height = 2;
    tiles.tiles = {1, 0, 0, 1};
    first.cels.push_back(tiles);
    AseFrame second;
    AseCel linked;
    linked.layer = 0;
    linked.kind = AseCelKind::linked;
    linked.linkedFrame = 0;
    second.cels = {linked, imageCel(2, 10, 10, art(4, 3, '1'), AseCelKind::raw)};
    layered.frames = {first, second};

    const struct {
        const char* name;
        AseDocument document;
        std::vector<std::string> extra;
    } rows[] = {
        {"24 x 21 RGBA, tagged", taggedSprites(), {}},
        {"24 x 21 indexed", indexed, {"-v"}},
        {"12 x 21 at 2:1", wide, {}},
        {"60 x 30, framed sprites in two frames", framesOf(60, 30, {sheet0, sheet1}), {}},
        {"layers and cels", layered, {"-v"}},
        {"48 x 42, an object per frame", bigSprite(), {"-l", "boss"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TwoRuns run = runBoth(row.document, row.extra);
        EXPECT_EQ(run.png.exitStatus, 0) << run.png.console;
        EXPECT_EQ(progressLines(run.aseprite).size(), progressLines(run.png).size());
        expectSameOutputs(run);
    }
}

// Progress lines name the place in the frame and the frame; the offset is the stacked sheet's.
TEST(Aseprite, ProgressLinesNameTheFrame) {
    const struct {
        const char* name;
        AseDocument document;
        std::vector<std::string> lines;
    } rows[] = {
        {"sprite canvas",
         taggedSprites(),
         {" >> processing sprite: 0 at position 0, 0 of frame 0 | offset: 108",
          " >> processing sprite: 1 at position 0, 0 of frame 1 | offset: 135",
          " >> processing sprite: 2 at position 0, 0 of frame 2 | offset: 162",
          " >> processing sprite: 3 at position 0, 0 of frame 3 | offset: 189"}},
        {"larger canvas",
         framesOf(30, 24,
                  {frameAt(art(30, 24, '.'), 2, 1, '1'), frameAt(art(30, 24, '.'), 0, 0, '1')}),
         {" >> processing sprite: 0 at position 3, 2 of frame 0 | offset: 63",
          " >> processing sprite: 1 at position 1, 1 of frame 1 | offset: 1441"}},
        {"object canvas",
         bigSprite(),
         {" >> processing sprite: 0 at position 0, 0 of frame 0 | offset: 102",
          " >> processing sprite: 1 at position 24, 0 of frame 0 | offset: 126",
          " >> processing sprite: 2 at position 0, 21 of frame 0 | offset: 2223",
          " >> processing sprite: 3 at position 24, 21 of frame 0 | offset: 2247",
          " >> processing sprite: 4 at position 0, 0 of frame 1 | offset: 153",
          " >> processing sprite: 5 at position 24, 0 of frame 1 | offset: 177",
          " >> processing sprite: 6 at position 0, 21 of frame 1 | offset: 2274",
          " >> processing sprite: 7 at position 24, 21 of frame 1 | offset: 2298"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TwoRuns run = runBoth(row.document);
        EXPECT_EQ(run.aseprite.exitStatus, 0);
        EXPECT_EQ(progressLines(run.aseprite), row.lines) << run.aseprite.console;
    }
}

// With "-l", each tag gives three constants after the others, in each dialect's constant form and
// in the C file's enum; without it the C file has none. The SpritePad 2 layout holds an
// animation per tag. Everything else is the stacked sheet's.
TEST(Aseprite, TagsAreConstantsAndAnimations) {
    const std::vector<std::string> tagLines = {
        "run_right_run_first = 0", "run_right_run_last = 1", "run_right_run_direction = 0",
        "run_left_first = 1",      "run_left_last = 2",      "run_left_direction = 1",
        "run_tag_2jump_first = 2", "run_tag_2jump_last = 3", "run_tag_2jump_direction = 2",
        "run_left_2_first = 3",    "run_left_2_last = 3",    "run_left_2_direction = 3"};
    const char* const dialects[] = {"-kick", "-acme", "-64tass", "-ca65", "-dasm", "-xa"};
    for (const char* dialect : dialects) {
        SCOPED_TRACE(dialect);
        const TwoRuns run = runBoth(taggedSprites(), {dialect, "-l", "run", "-spd2"});
        ASSERT_EQ(run.aseprite.exitStatus, 0);
        // The PNG run's source file with the tag lines after its last constant, in its form.
        std::string expected = run.png.files.at("out.asm");
        const std::string last = "run_multicolour2 = 2\r\n";
        const std::size_t at = expected.find(last);
        ASSERT_NE(at, std::string::npos);
        const std::size_t lineStart = expected.rfind("\r\n", at) + 2;
        const std::string opener = expected.substr(lineStart, at - lineStart);
        std::string lines;
        for (const std::string& line : tagLines) lines += opener + line + "\r\n";
        expected.insert(at + last.size(), lines);
        EXPECT_EQ(run.aseprite.files.at("out.asm"), expected);

        std::string c = run.png.files.at("out.c");
        const std::string cLast = "    run_multicolour2 = 2\r\n";
        const std::size_t cAt = c.find(cLast);
        ASSERT_NE(cAt, std::string::npos);
        std::string cLines;
        for (const std::string& line : tagLines) cLines += ",\r\n    " + line;
        c.insert(cAt + cLast.size() - 2, cLines);
        EXPECT_EQ(run.aseprite.files.at("out.c"), c);

        // SPD version 1: the animation count byte, then four arrays of a byte per tag.
        std::string spd2 = run.png.files.at("out.spd");
        ASSERT_EQ(spd2.substr(0, 6), std::string("SPD\x01\x03\x00", 6));
        spd2[5] = 3;
        spd2.replace(spd2.size() - 4, 4, std::string("\0\1\2\3\1\2\3\3\1\1\1\1\0\0\0\0", 16));
        EXPECT_EQ(run.aseprite.files.at("out.spd"), spd2);
        for (const char* name : {"out.bin", "out.png"}) {
            EXPECT_EQ(run.aseprite.files.at(name), run.png.files.at(name)) << name;
        }
    }
    const TwoRuns plain = runBoth(taggedSprites());
    EXPECT_EQ(plain.aseprite.files.at("out.c"), plain.png.files.at("out.c"));
    // With a C header the enum, tags and all, is the header's, as the C file has it without one.
    const std::string cFile = runBoth(taggedSprites(), {"-l", "run"}).aseprite.files.at("out.c");
    const memory::World headed = runBoth(taggedSprites(), {"-l", "run", "-ch", "out.h"}).aseprite;
    ASSERT_EQ(headed.exitStatus, 0);
    const auto enumOf = [](const std::string& text) {
        const std::size_t start = text.find("enum {");
        return start == std::string::npos ? std::string()
                                          : text.substr(start, text.find("};", start) - start);
    };
    EXPECT_NE(enumOf(cFile).find("run_left_2_direction = 3"), std::string::npos);
    EXPECT_EQ(enumOf(headed.files.at("out.h")), enumOf(cFile));
    EXPECT_EQ(enumOf(headed.files.at("out.c")), "");
}

// The console after the banner of a run of the tool on `file` named `name`, and its warnings.
memory::World runOn(const std::string& name, const std::string& file) {
    return runTool({"-s", name, "-d", "out.asm", "-f", "out.spd"}, {{name, file}});
}

TEST(Aseprite, Messages) {
    AseDocument grayscale = taggedSprites();
    grayscale.colourDepth = 16;
    AseDocument short_ = taggedSprites();
    short_.fileSize = static_cast<std::uint32_t>(sheets::encodeAseprite(short_).size() + 1);
    AseDocument badMagic = taggedSprites();
    std::string badMagicFile = sheets::encodeAseprite(badMagic);
    badMagicFile[4] = 0;
    AseDocument huge;
    huge.width = 65535;
    huge.height = 65535;
    huge.layers = {{"empty"}};
    huge.frames = {{}, {}};
    // 16 Mi pixels, within 2^31 - 1, but far more than a file of a few hundred bytes can fill.
    AseDocument empty = huge;
    empty.width = 4096;
    empty.height = 4096;
    empty.frames = {{}};
    // A header claiming 4 GiB of file before one empty frame of 1 Gi pixels.
    AseDocument claim = empty;
    claim.width = 32768;
    claim.height = 32768;
    claim.fileSize = 0xFFFFFFFF;
    // Four frames of 1 Mi pixels each: within 4 Mi pixels, read whatever the file's size.
    AseDocument allowed = empty;
    allowed.width = 1024;
    allowed.height = 1024;
    allowed.frames = {{}, {}, {}, {}};
    // A colour of no C64 palette in frame 1, at 5, 3.
    std::vector<std::string> foreign = art(24, 21, '.', '1', 4, 3, 2, 1);
    AseDocument notC64 = framesOf(24, 21, {art(24, 21, '.'), foreign});
    std::uint8_t* pixel = notC64.frames[1].cels[0].pixels.data() + (3 * 24 + 5) * 4;
    pixel[0] = 0x12;
    pixel[1] = 0x34;
    pixel[2] = 0x56;
    // Frame-colour pixels on no frame: one in frame 1 of a larger canvas, at 7, 4.
    std::vector<std::string> withStray = frameAt(art(40, 30, '.'), 10, 5, '1');
    withStray[4][7] = 'm';
    AseDocument stray = framesOf(40, 30, {frameAt(art(40, 30, '.'), 0, 0, '1'), withStray});

    const struct {
        const char* name;
        std::string file;
        std::string console;  // the first line after the banner
        std::string errors;
        int status;
    } rows[] = {
        {"grayscale", sheets::encodeAseprite(grayscale),
         "Error: Wrong Aseprite format. Use only RGBA or indexed files.", "", 1},
        {"shorter than its header says", sheets::encodeAseprite(short_),
         "Error: Aseprite file is damaged.", "", 1},
        {"bad header magic", badMagicFile, "Error: Aseprite file is damaged.", "", 1},
        {"a canvas of 65535 x 65535", sheets::encodeAseprite(huge), "Error: Source file too large.",
         "", 1},
        {"a canvas of 4096 x 4096 with no cels", sheets::encodeAseprite(empty),
         "Error: Source file too large.", "", 1},
        {"a header's claim of 4 GiB", sheets::encodeAseprite(claim),
         "Error: Source file too large.", "", 1},
        {"four empty frames of 1024 x 1024", sheets::encodeAseprite(allowed),
         "Error: No spritedata found in source file.", "", 1},
        {"not a C64 colour", sheets::encodeAseprite(notC64), "", "", 1},
        {"stray frame pixels", sheets::encodeAseprite(stray), "",
         "mevrolxx: 1 pixels of the frame colour are on no frame; the first at 7, 4 of frame 1\n",
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const memory::World world = runOn("art.aseprite", row.file);
        EXPECT_EQ(world.exitStatus, row.status);
        // Each error line has its copy on standard error, after the warnings.
        std::string errors = row.errors;
        for (std::size_t at = 0; (at = world.console.find("Error: ", at)) != std::string::npos;) {
            const std::size_t end = world.console.find("\r\n", at);
            errors += "mevrolxx: " + world.console.substr(at, end - at) + "\n";
            at = end;
        }
        EXPECT_EQ(world.errors, errors);
        if (!row.console.empty()) {
            EXPECT_EQ(world.console.substr(bannerLine().size(), row.console.size() + 2),
                      row.console + "\r\n");
        }
        // A file that cannot be read creates nothing.
        if (row.status == 1 && row.console.rfind("Error", 0) == 0) {
            EXPECT_EQ(world.files.size(), 1u);
        }
    }
    const memory::World colour = runOn("art.aseprite", sheets::encodeAseprite(notC64));
    EXPECT_NE(colour.console.find("Error: Colour #123456 at 5, 3 of frame 1 is not a C64 colour."),
              std::string::npos)
        << colour.console;
    // Memory for the huge canvas stays that of a small picture.
    const memory::World huge2 = runOn("art.aseprite", sheets::encodeAseprite(huge));
    EXPECT_LT(huge2.mostBlockBytesHeld, std::size_t{1} << 20);
}

// Every spelling of the two extensions reads an Aseprite file.
TEST(Aseprite, ExtensionsInAnyCase) {
    const std::string file = sheets::encodeAseprite(taggedSprites());
    const std::string expected = runOn("art.aseprite", file).files.at("out.spd");
    for (const char* name : {"a.ase", "a.ASE", "a.Aseprite", "a.ASEPRITE"}) {
        SCOPED_TRACE(name);
        const memory::World world = runOn(name, file);
        EXPECT_EQ(world.exitStatus, 0);
        EXPECT_EQ(world.files.at("out.spd"), expected);
    }
}

// A layer drawing in another blend mode is drawn as normal and told of once.
TEST(Aseprite, BlendModesAreDrawnAsNormal) {
    AseDocument d = framesOf(24, 21, {art(24, 21, '.', '1', 0, 0, 4, 4), art(24, 21, '.')});
    d.layers = {{"base"}, {"shade"}};
    d.layers[1].blendMode = 1;
    d.frames[0].cels.push_back(imageCel(1, 8, 8, art(4, 4, '1')));
    d.frames[1].cels.push_back(imageCel(1, 0, 0, art(4, 4, '1')));
    const memory::World world = runOn("art.aseprite", sheets::encodeAseprite(d));
    EXPECT_EQ(world.exitStatus, 0) << world.console;
    EXPECT_EQ(world.errors, "mevrolxx: layer shade uses blend mode Multiply; drawn as normal\n");
}

// `rows` drawn `across` times wider and `down` times taller.
std::vector<std::string> enlarged(const std::vector<std::string>& rows, int across, int down) {
    std::vector<std::string> larger;
    for (const std::string& row : rows) {
        std::string wide;
        for (const char c : row) wide.append(static_cast<std::size_t>(across), c);
        for (int k = 0; k < down; ++k) larger.push_back(wide);
    }
    return larger;
}

// "-scale N" divides the canvas (after a 2:1 ratio doubled it) before the frames are laid out:
// a 48 x 42 canvas at scale 2 is read as the 24 x 21 one it enlarges, console and files alike.
TEST(Aseprite, ScaleDividesTheCanvasFirst) {
    const AseDocument small = taggedSprites();
    const std::vector<std::string> outputs = {"-d",      "out.asm", "-c", "out.c", "-f",
                                              "out.spd", "-spd2",   "-l", "man"};
    const auto run = [&](const AseDocument& d, std::vector<std::string> extra) {
        std::vector<std::string> arguments = {"-s", "art.aseprite"};
        arguments.insert(arguments.end(), outputs.begin(), outputs.end());
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        memory::World world = runTool(arguments, {{"art.aseprite", sheets::encodeAseprite(d)}});
        world.files.erase("art.aseprite");
        return world;
    };
    const memory::World expected = run(small, {});
    ASSERT_EQ(expected.exitStatus, 0) << expected.console;
    ASSERT_EQ(expected.files.size(), 3u);
    struct Case {
        const char* name;
        int across;  // how the 24 x 21 art is enlarged in the file
        int down;
        int pixelWidth;
        const char* scale;
    };
    const Case cases[] = {
        {"48 x 42, scale 2", 2, 2, 1, "2"},
        {"72 x 63, scale 3", 3, 3, 1, "3"},
        {"24 x 42 at 2:1, scale 2", 1, 2, 2, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AseDocument large = small;
        large.width = static_cast<std::uint16_t>(24 * c.across);
        large.height = static_cast<std::uint16_t>(21 * c.down);
        large.pixelWidth = static_cast<std::uint8_t>(c.pixelWidth);
        large.pixelHeight = 1;
        for (std::size_t f = 0; f < large.frames.size(); ++f) {
            const AseCel& cel = small.frames[f].cels.at(0);
            std::vector<std::string> rows(21);
            for (int y = 0; y < 21; ++y) {
                for (int x = 0; x < 24; ++x) {
                    const std::uint8_t* p = cel.pixels.data() + (y * 24 + x) * 4;
                    char key = '.';
                    for (const auto& [k, rgba] : legend()) {
                        if (std::equal(rgba.begin(), rgba.end(), p)) key = k;
                    }
                    rows[static_cast<std::size_t>(y)] += key;
                }
            }
            large.frames[f].cels = {imageCel(0, 0, 0, enlarged(rows, c.across, c.down))};
        }
        const memory::World world = run(large, {"-scale", c.scale});
        EXPECT_EQ(world.exitStatus, 0);
        EXPECT_EQ(world.console, expected.console);
        EXPECT_EQ(world.files, expected.files);
    }
}

// A block of two colours in a frame ends the run with its place in that frame as drawn.
TEST(Aseprite, ScaleNamesABlockOfTwoColoursInItsFrame) {
    AseDocument d = framesOf(48, 42, {art(48, 42, '.', '1', 4, 4, 8, 8), art(48, 42, '.')});
    d.frames[1].cels = {imageCel(0, 0, 0, art(48, 42, '.', '7', 10, 7, 2, 1))};
    const memory::World world = runTool({"-s", "art.aseprite", "-d", "out.asm", "-scale", "2"},
                                        {{"art.aseprite", sheets::encodeAseprite(d)}});
    EXPECT_NE(world.exitStatus, 0);
    EXPECT_EQ(linesWith(world, "Error"),
              std::vector<std::string>{"Error: The picture is not drawn at scale 2: the block at "
                                       "10, 6 of frame 1 holds two colours."});
    EXPECT_EQ(world.files.count("out.asm"), 0u);
}

// `rows` with the 24 x 21 cell at (left, top) drawn as `cell` gives it.
std::vector<std::string> withCell(std::vector<std::string> rows, int left, int top,
                                  const std::vector<std::string>& cell) {
    for (int r = 0; r < 21; ++r) {
        rows[static_cast<std::size_t>(top + r)].replace(static_cast<std::size_t>(left), 24,
                                                        cell[static_cast<std::size_t>(r)]);
    }
    return rows;
}

// Three cells drawn in their own colours; the fourth is left empty.
const std::vector<std::string> gridCells[] = {
    art(24, 21, '.', '1', 2, 3, 10, 5), art(24, 21, '.', '7', 0, 0, 24, 1),
    art(24, 21, '.', '5', 20, 18, 4, 3), art(24, 21, '.')};

// A 50 x 44 canvas of four cells with `gap` 1 or 2 between them: frame 0 with its first two
// cells drawn, frame 1 with its second only; every other cell empty.
AseDocument gridFrames(int gap) {
    const int right = 24 + gap;
    std::vector<std::string> first = art(50, 44, '.');
    first = withCell(withCell(first, 0, 0, gridCells[0]), right, 0, gridCells[1]);
    const std::vector<std::string> second = withCell(art(50, 44, '.'), right, 0, gridCells[2]);
    return framesOf(50, 44, {first, second});
}

// With "-grid", each frame is a grid of its own from its top-left, its trailing empty cells
// dropped frame by frame: the console and files of a run, and the same sprites as the PNG of
// the cells read laid out by hand in one row.
TEST(Aseprite, GridsFrameByFrame) {
    const std::vector<std::string> outputs = {"-d", "out.asm", "-b", "out.bin",
                                              "-f", "out.spd", "-c", "out.c"};
    const auto run = [&](const std::string& name, const std::string& file, const char* gap) {
        std::vector<std::string> arguments = {"-s", name, "-grid", gap};
        arguments.insert(arguments.end(), outputs.begin(), outputs.end());
        memory::World world = runTool(arguments, {{name, file}});
        world.files.erase(name);
        return world;
    };
    // Frame 0's two cells, frame 1's empty first cell and its drawn second one.
    std::vector<std::string> byHand = art(24 * 4 + 3, 21, '.');
    const int read[] = {0, 1, 3, 2};
    for (int k = 0; k < 4; ++k) byHand = withCell(byHand, 25 * k, 0, gridCells[read[k]]);
    const memory::World laidOut =
        run("cells.png", sheets::framesPng(99, 21, {sheets::artPixels(byHand, legend())}), "1");
    ASSERT_EQ(laidOut.exitStatus, 0) << laidOut.console;
    for (const char* gap : {"1", "2"}) {
        SCOPED_TRACE(gap);
        const memory::World world =
            run("art.aseprite", sheets::encodeAseprite(gridFrames(gap[0] - '0')), gap);
        EXPECT_EQ(world.exitStatus, 0);
        if (gap[0] == '1') {
            expectGolden("aseprite-grid.console", world.console);
            expectGolden("aseprite-grid.asm", world.files.at("out.asm"));
        }
        EXPECT_EQ(world.files, laidOut.files);
    }
}

// A sprite or object canvas read as grids: its frames stand one under the other, each a grid of
// its own. A sprite canvas gives the sprites read without "-grid"; an object canvas drops each
// frame's trailing empty cells (frame 0 of this one is drawn in its top row only).
TEST(Aseprite, GridsOnSpriteCanvases) {
    const struct {
        const char* name;
        AseDocument document;
        std::vector<std::string> lines;
        bool sameAsFramed;
    } rows[] = {
        {"sprite canvas",
         taggedSprites(),
         {" >> processing sprite: 0 at position 0, 0 of frame 0 | offset: 0",
          " >> processing sprite: 1 at position 0, 0 of frame 1 | offset: 1056",
          " >> processing sprite: 2 at position 0, 0 of frame 2 | offset: 2112",
          " >> processing sprite: 3 at position 0, 0 of frame 3 | offset: 3168"},
         true},
        {"object canvas",
         bigSprite(),
         {" >> processing sprite: 0 at position 0, 0 of frame 0 | offset: 0",
          " >> processing sprite: 1 at position 24, 0 of frame 0 | offset: 24",
          " >> processing sprite: 2 at position 0, 0 of frame 1 | offset: 3120",
          " >> processing sprite: 3 at position 24, 0 of frame 1 | offset: 3144",
          " >> processing sprite: 4 at position 0, 21 of frame 1 | offset: 4128",
          " >> processing sprite: 5 at position 24, 21 of frame 1 | offset: 4152"},
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = sheets::encodeAseprite(row.document);
        std::vector<std::string> framed = {"-s", "art.aseprite", "-b", "out.bin", "-f", "out.spd"};
        std::vector<std::string> grid = framed;
        grid.insert(grid.end(), {"-grid", "0"});
        const memory::World without = runTool(framed, {{"art.aseprite", file}});
        const memory::World with = runTool(grid, {{"art.aseprite", file}});
        ASSERT_EQ(without.exitStatus, 0) << without.console;
        EXPECT_EQ(with.exitStatus, 0);
        EXPECT_EQ(progressLines(with), row.lines) << with.console;
        if (row.sameAsFramed) {
            EXPECT_EQ(with.files, without.files);
        }
    }
}

}  // namespace
}  // namespace mevrolxx::testing
