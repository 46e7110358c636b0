// The Aseprite reader: frames flattened as the plain rule of the test library draws them (layers,
// cels, opacity, z order, tilemaps, palettes), blends checked against values worked out by hand,
// tags, pixel ratio, blend-mode notes, damaged files and size claims.
#include "picture/aseprite_reader.h"

#include <zlib.h>

#include <random>

#include <gtest/gtest.h>

#include "aseprite_builder.h"
#include "platform/platform_memory.h"
#include "png_builder.h"

namespace mevrolxx::testing {
namespace {

using sheets::AseCel;
using sheets::AseCelKind;
using sheets::AseDocument;
using sheets::AseFrame;
using sheets::AseLayer;
using sheets::Rgba;

// The outcome of one read. The sheet is handed to the reader by reference and filled in place, so
// tests look at the failure first and compare the sheet's pixels once that is none.
struct Read {
    AsepriteFailure failure = AsepriteFailure::none;
    AsepriteSheet sheet;
};

// Reads straight from the string's own bytes, with no file system between. The length goes along
// separately, so zero bytes inside the file do not end it.
Read readBytes(const std::string& file) {
    Read read;
    read.failure = readAsepriteBytes(reinterpret_cast<const std::uint8_t*>(file.data()),
                                     file.size(), read.sheet);
    return read;
}

// The same file read through the platform's file reading, as the run reads it.
Read readFile(const std::string& file) {
    // The world exists just for this call and holds the one file. The name stored here and the
    // name given to readInWorld must match. The sheet is filled inside the callback through the
    // captured Read, while the failure comes back as readInWorld's result.
    memory::World world;
    world.files["art.aseprite"] = file;
    Read read;
    read.failure = memory::readInWorld(
        world, "art.aseprite", [&](platform::FileId id) { return readAseprite(id, read.sheet); });
    return read;
}

constexpr Rgba red = {255, 0, 0, 255};
constexpr Rgba green = {0, 255, 0, 255};
constexpr Rgba blue = {0, 0, 255, 255};
constexpr Rgba white = {255, 255, 255, 255};
constexpr Rgba glass = {40, 80, 120, 100};  // partly transparent
constexpr Rgba clear = {0, 0, 0, 0};

const std::map<char, Rgba> colours = {
    {'.', clear}, {'r', red}, {'g', green}, {'b', blue}, {'w', white}, {'o', glass},
};
// Indexed art: the character's index in the first byte.
const std::map<char, Rgba> indices = {
    {'0', {0, 0, 0, 0}}, {'1', {1, 0, 0, 0}}, {'2', {2, 0, 0, 0}},
    {'3', {3, 0, 0, 0}}, {'5', {5, 0, 0, 0}},
};

// Takes the cel's size from the art: the number of strings is the height and the first string's
// length the width. The art therefore needs at least one row, and rows of equal length, or size
// and pixels disagree. With indexed set, the characters are looked up as palette indices instead
// of colours, which must match the document's own flag.
AseCel imageCel(std::uint16_t layer, std::int16_t x, std::int16_t y,
                const std::vector<std::string>& art, bool indexed = false) {
    AseCel cel;
    cel.layer = layer;
    cel.x = x;
    cel.y = y;
    cel.width = static_cast<std::uint16_t>(art.front().size());
    cel.height = static_cast<std::uint16_t>(art.size());
    cel.pixels = sheets::artPixels(art, indexed ? indices : colours, indexed);
    return cel;
}

// Builds a cel without size or pixels of its own: it names a frame, counted from 0, whose cel on
// the same layer supplies them. The place is given separately, so a link can also move the
// picture.
AseCel linkedCel(std::uint16_t layer, std::uint16_t frame, std::int16_t x, std::int16_t y) {
    AseCel cel;
    cel.layer = layer;
    cel.kind = AseCelKind::linked;
    cel.linkedFrame = frame;
    cel.x = x;
    cel.y = y;
    return cel;
}

AseDocument canvas(std::uint16_t width, std::uint16_t height, bool indexed = false) {
    AseDocument document;
    document.width = width;
    document.height = height;
    document.indexed = indexed;
    return document;
}

// Two layers of overlapping art on an 8 x 6 canvas, in one frame.
AseDocument twoLayers() {
    // The back cel covers x 1 to 4, y 1 to 3, and the front cel x 3 to 6, y 2 to 4, so they share
    // x 3 to 4, y 2 to 3. There the front lays partly transparent pixels over red at three places
    // and a clear one at (4, 3), which exercises blending and see-through in one picture.
    AseDocument document = canvas(8, 6);
    document.layers = {{"back"}, {"front"}};
    document.frames = {{{imageCel(0, 1, 1, {"rrrr", "rrrr", "rrrr"}),
                         imageCel(1, 3, 2, {"oobb", "o..b", "wwww"})}}};
    return document;
}

// A cel's layer number is the position in this list with groups counted, so inserting a layer
// means renumbering the cels that come after it.
AseDocument withLayers(std::vector<AseLayer> layers, std::vector<AseCel> cels) {
    AseDocument document = canvas(8, 6);
    document.layers = std::move(layers);
    document.frames = {{std::move(cels)}};
    return document;
}

// Three bars shifted by one pixel each way. Green shares row 1 with red and row 2 with blue, while
// red ends at row 1 and blue starts at row 2. Draw order thus shows only where green meets a
// neighbour.
std::vector<AseCel> stack3() {
    return {imageCel(0, 0, 0, {"rrrr", "rrrr"}), imageCel(1, 1, 1, {"gggg", "gggg"}),
            imageCel(2, 2, 2, {"bbbb", "bbbb"})};
}

// The name is what SCOPED_TRACE prints when a row fails, so it should say which rule the document
// exercises.
struct Case {
    std::string name;
    AseDocument document;
};

// Every file here is read as the plain rule draws it, through bytes and through the platform.
std::vector<Case> flatteningCases() {
    std::vector<Case> cases;
    cases.push_back({"rgba, two layers blended", twoLayers()});
    {
        // Just the back cel's kind changes. The picture is that of the case above, so a difference
        // can come only from how the pixels are stored.
        AseDocument d = twoLayers();
        d.frames[0].cels[0].kind = AseCelKind::raw;
        cases.push_back({"raw and zlib cels", d});
    }
    {
        AseDocument d = twoLayers();
        d.layers[1].visible = false;
        cases.push_back({"hidden layer", d});
    }
    // The inner layer is itself visible, at child level 1 under the hidden group. Its green would
    // cover x 1 to 4 of the row, so a reader that looked at the layer's own flag alone would give
    // other pixels.
    cases.push_back(
        {"hidden group hides its children",
         withLayers({{"back"}, {"group", false, true}, {"inner", true, false, false, false, 1}},
                    {imageCel(0, 0, 0, {"rrrr"}), imageCel(2, 1, 0, {"gggg"})})});
    {
        // Levels run 0, 1, 2, 1. The layer at level 2 belongs to the hidden inner group and is not
        // drawn; the return to level 1 makes the last layer a child of the visible outer group
        // again, so it is drawn. A hidden state that was not reset on the way back up would lose
        // it.
        AseLayer group{"outer", true, true};
        AseLayer hiddenGroup{"inner group", false, true, false, false, 1};
        AseLayer deep{"deep", true, false, false, false, 2};
        AseLayer sibling{"sibling", true, false, false, false, 1};
        cases.push_back({"nested groups: a layer after a hidden group is shown",
                         withLayers({group, hiddenGroup, deep, sibling},
                                    {imageCel(2, 0, 0, {"rrrr"}), imageCel(3, 1, 1, {"gggg"})})});
    }
    {
        // A child level two below the layer before it: the group above is the nearest layer
        // one level up, a hidden group's child here.
        AseLayer hiddenGroup{"hidden", false, true};
        // This group is visible itself but sits at level 1 under the hidden one. The last layer
        // goes from level 0 straight to 2, finds this group as its parent and is hidden through
        // it, which leaves the red row of the top layer.
        AseLayer child{"child", true, true, false, false, 1};
        AseLayer jump{"jump", true, false, false, false, 2};
        cases.push_back({"a child level that jumps",
                         withLayers({hiddenGroup, child, {"top"}, jump},
                                    {imageCel(2, 0, 0, {"rrrr"}), imageCel(3, 1, 1, {"gggg"})})});
    }
    {
        AseLayer reference{"sketch"};
        reference.reference = true;
        // The sketch cel lies over the first two red pixels, so drawing it would turn them blue.
        cases.push_back({"reference layer never drawn",
                         withLayers({{"back"}, reference},
                                    {imageCel(0, 0, 0, {"rrrr"}), imageCel(1, 0, 0, {"bb"})})});
    }
    // The same document twice. With the flag off, the layer opacities 128 and 30 must be ignored
    // while the top cel's own 200 still counts; with it on, layer and cel opacity act together on
    // the blue bar.
    for (const bool valid : {true, false}) {
        AseDocument d = withLayers({{"a"}, {"b"}, {"c"}}, stack3());
        d.layers[1].opacity = 128;
        d.layers[2].opacity = 30;
        d.frames[0].cels[2].opacity = 200;
        d.layerOpacityValid = valid;
        cases.push_back(
            {valid ? "layer and cel opacity" : "layer opacity not valid, cel opacity", d});
    }
    {
        std::vector<AseCel> cels = stack3();
        // The draw order is the layer number plus the z-index, and equal sums go by the z-index.
        // Red gets 0 + 2 = 2, green 1 + 0 = 1 and blue 2 - 1 = 1. Blue has the lower z-index of
        // the two ties, so the order is blue, green, red.
        cels[0].zIndex = 2;   // over both others
        cels[2].zIndex = -1;  // at green's place, with the lower z-index drawn first
        cases.push_back({"z-index order", withLayers({{"a"}, {"b"}, {"c"}}, cels)});
    }
    {
        // On the 8 x 6 canvas the first cel keeps x 0 to 1, y 0 to 1 of its 4 x 3 pixels, and the
        // second keeps x 6 to 7, y 4 to 5. Negative places must cut from the start of the rows,
        // not shift the picture.
        AseDocument d = withLayers({{"a"}, {"b"}}, {imageCel(0, -2, -1, {"rrrr", "rrrr", "rrrr"}),
                                                    imageCel(1, 6, 4, {"gggg", "gggg", "gggg"})});
        // Both cels miss the canvas, the second by starting at x 8, one past the last column. The
        // frame must still be there, and empty.
        d.frames.push_back({{imageCel(0, -10, -10, {"rr"}), imageCel(1, 8, 0, {"gg"})}});
        cases.push_back({"cels partly and wholly off the canvas", d});
    }
    {
        AseDocument d = twoLayers();
        // The front cel moves from (3, 2) to (2, 1). It lay wholly on the canvas at its first
        // place, so the moved copy has all its pixels.
        d.frames.push_back({{linkedCel(0, 0, 1, 1), linkedCel(1, 0, 2, 1)}});
        // Layer 0 links to a cel that is itself a link, so the pixels must be followed back to
        // frame 0. Layer 1 names frame 3 while the document has frames 0 to 2; the file must still
        // be read without a failure.
        d.frames.push_back({{linkedCel(0, 1, 1, 1), linkedCel(1, 3, 0, 0)}});
        cases.push_back({"linked cels: moved, through a link, to a later frame", d});
    }
    {
        AseDocument d = canvas(6, 4);
        AseLayer background{"Background"};
        background.background = true;
        // This opacity of 10 and the cel's 20 below would make the layer nearly vanish if they
        // were applied. They are set so that a reader which honours them on a background layer
        // gives visibly different pixels.
        background.opacity = 10;
        d.layers = {background, {"top"}};
        AseCel back = imageCel(0, 0, 0, {"oooooo", "o.o.o.", "rrrrrr"});
        back.opacity = 20;
        d.frames = {{{back, imageCel(1, 1, 1, {"oo", "gg"})}}};
        cases.push_back({"background layer drawn opaque", d});
    }
    {
        AseDocument d = canvas(6, 4, true);
        // Entry 0 is given a colour of its own, so a background pixel of index 0 drawn as that
        // colour can be told from one left empty. Entry 2 is half transparent, so its alpha is
        // exercised as well.
        d.palette = {{9, 9, 9, 255}, {255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 255}};
        AseLayer background{"Background"};
        background.background = true;
        AseLayer top{"top"};
        // Blend mode 1 and the opacities 20 and 1 of this layer and its cel must have no effect in
        // an indexed file: its pixels go in as if they were all at their plain values.
        top.blendMode = 1;
        top.opacity = 20;
        d.layers = {background, {"middle"}, top};
        AseCel over = imageCel(2, 1, 0, {"3030", "0303"}, true);
        over.opacity = 1;
        d.frames = {{{imageCel(0, 0, 0, {"0120", "1020"}, true),
                      imageCel(1, 2, 1, {"22", "02", "11"}, true), over}}};
        cases.push_back({"indexed: background covers the transparent index, opacity ignored", d});
    }
    {
        AseDocument d = canvas(5, 3, true);
        // With 5 as the see-through index, index 0 becomes an ordinary colour. At (1, 0) the upper
        // cel holds 5 and the lower one 0, so entry 0 shows; at (0, 0) the lower cel holds 5 and
        // nothing is drawn. The upper cel's last row of zeros must be visible.
        d.transparentIndex = 5;
        d.palette = {{1, 1, 1, 255}, {2, 2, 2, 255}, {3, 3, 3, 255},
                     {4, 4, 4, 255}, {5, 5, 5, 255}, {6, 6, 6, 255}};
        d.layers = {{"a"}, {"b"}};
        d.frames = {{{imageCel(0, 0, 0, {"50505", "11111"}, true),
                      imageCel(1, 1, 0, {"5252", "3555", "0000"}, true)}}};
        cases.push_back({"indexed: transparent index 5, no background", d});
    }
    for (const auto& [indexed, zeroIsEmpty] :
         {std::pair{false, true}, std::pair{true, true}, std::pair{false, false}}) {
        AseDocument d = canvas(9, 7, indexed);
        d.palette = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
        const auto& legend = indexed ? indices : colours;
        const std::vector<std::string> arts =
            indexed ? std::vector<std::string>{"0300", "1231", "3020"}
                    : std::vector<std::string>{".w.w", "rgbw", "b.g."};
        // The tileset's id, 7, is what the map layer refers to. Tiles are 2 x 2, and each art
        // string is one tile read row by row: "rgbw" has r g on top and b w below. Tile 0 has
        // coloured pixels too, otherwise the zeroIsEmpty setting would make no difference to the
        // picture.
        sheets::AseTileset tiles{7, 2, 2};
        tiles.zeroIsEmpty = zeroIsEmpty;
        for (const std::string& art : arts) {
            tiles.tiles.push_back(sheets::artPixels({art}, legend, indexed));
        }
        d.tilesets = {tiles};
        AseLayer map{"map"};
        map.tileset = 7;
        d.layers = {{"under"}, map};
        AseCel tilemap;
        tilemap.layer = 1;
        tilemap.kind = AseCelKind::tilemap;
        // A tilemap's size is in tiles but its place in pixels. Five by four tiles of 2 x 2 give
        // 10 x 8 pixels from (-1, 1), so on the 9 x 7 canvas the first pixel column and the last
        // two pixel rows fall off, cutting through tiles.
        tilemap.x = -1;
        tilemap.y = 1;
        tilemap.width = 5;
        tilemap.height = 4;
        // The flip flags take the top three bits of a tile entry and the tile number the low ones,
        // so they combine by OR: 2 | x | d1 is 0xA0000002.
        constexpr std::uint32_t x = 0x20000000u, y = 0x40000000u, d1 = 0x80000000u;
        // The list runs row by row and must hold 5 x 4 = 20 entries. The tileset has tiles 0 to 2,
        // so entry 9 names one that is not there; the file must be read all the same.
        tilemap.tiles = {1, 2, 0, 1 | x,      2 | y, 9, 1 | x | y, 2 | d1, 1 | d1, 2 | x | d1,
                         0, 1, 2, 1 | y | d1, 2,     1, 1 | x,     2,      0,      1};
        d.frames = {{{imageCel(0, 0, 0, {indexed ? "1111" : "wwww"}, indexed), tilemap}}};
        cases.push_back({std::string(indexed ? "indexed tilemap layer"
                                             : "rgba tilemap layer, flips, partly off") +
                             (zeroIsEmpty ? "" : ", tile 0 drawn"),
                         d});
    }
    // The names below print the type in decimal, so 0x000B shows up as 11 and 0x0011 as 17.
    for (const int type : {0x0004, 0x000B, 0x0011}) {
        AseDocument d = canvas(4, 1, true);
        d.oldPaletteType = static_cast<std::uint16_t>(type);
        d.oldPalette = {{0, 0, 0, 0}, {63, 10, 1, 0}, {200, 100, 50, 0}};
        d.layers = {{"a"}};
        d.frames = {{{imageCel(0, 0, 0, {"1200"}, true)}}};
        cases.push_back({"old palette chunk " + std::to_string(type), d});
        // The case above holds its own copy of d, so adding the palette here leaves that one with
        // the old chunk alone. The new palette has two entries while the art also uses index 2, so
        // an index past its end is covered as well.
        d.palette = {{0, 0, 0, 255}, {7, 7, 7, 255}};
        cases.push_back({"old palette chunk " + std::to_string(type) + " under a new one", d});
    }
    {
        AseDocument d = canvas(3, 1, true);
        d.palette = {{0, 0, 0, 255}, {1, 2, 3, 255}, {4, 5, 6, 255}};
        d.layers = {{"a"}};
        // Frame 1 links to frame 0's cel, so the indices are the same in both, and what frame 1
        // adds is a palette with another colour for index 1 and no entry for index 2.
        d.frames = {
            {{imageCel(0, 0, 0, {"120"}, true)}},
            {{linkedCel(0, 0, 0, 0)}, std::vector<Rgba>{{0, 0, 0, 255}, {90, 90, 90, 255}}}};
        cases.push_back({"a palette of a later frame", d});
        // An old palette chunk after a new one does not count.
        d.frames[1].extraChunks = {
            {0x0004, std::string("\x01\0\0\x02\x50\x50\x50\x60\x60\x60", 10)}};
        // The document still has frame 1's new palette from the case above, so the pixels expected
        // here are the same as there.
        cases.push_back({"an old palette chunk after a new one", d});
    }
    {
        // The payloads are filler. The reader has to pass over these chunks and still give the
        // picture of the two layers.
        AseDocument d = twoLayers();
        d.frames[0].extraChunks = {{0x2006, std::string(20, '\x01')},
                                   {0x2007, std::string(8, '\x02')},
                                   {0x2020, std::string(4, '\0')},
                                   {0x1234, "unknown"}};
        cases.push_back({"chunks that are skipped", d});
    }
    return cases;
}

TEST(AsepriteReader, FramesAreFlattenedByThePlainRule) {
    for (const Case& row : flatteningCases()) {
        SCOPED_TRACE(row.name);
        const std::string file = sheets::encodeAseprite(row.document);
        const Read read = readBytes(file);
        // An ASSERT leaves the whole test, so the rows after a failing one are not run; the trace
        // names the row that stopped it.
        ASSERT_EQ(read.failure, AsepriteFailure::none);
        EXPECT_EQ(read.sheet.width, row.document.width);
        EXPECT_EQ(read.sheet.height, row.document.height);
        EXPECT_EQ(read.sheet.mode,
                  row.document.indexed ? AsepriteColourMode::indexed : AsepriteColourMode::rgba);
        EXPECT_EQ(read.sheet.frames, sheets::flattenAseprite(row.document));
        // The file route is compared with the byte route, which has just been checked against the
        // plain rule, so its pixels are covered by that check too.
        const Read throughFile = readFile(file);
        EXPECT_EQ(throughFile.failure, AsepriteFailure::none);
        EXPECT_EQ(throughFile.sheet.frames, read.sheet.frames);
    }
}

// A document of random layers, flags, cels and palettes. A linked cel keeps its target's place:
// a link that moves a cel draws only what lay on the canvas at the target's place.
AseDocument randomDocument(std::mt19937& random) {
    // Both ends are included. Each call advances the shared generator, so adding, removing or
    // reordering a draw changes what follows in this document and in the later ones of the same
    // run.
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    auto chance = [&](int percent) { return pick(1, 100) <= percent; };
    AseDocument d = canvas(static_cast<std::uint16_t>(pick(1, 10)),
                           static_cast<std::uint16_t>(pick(1, 8)), chance(40));
    d.transparentIndex = static_cast<std::uint8_t>(pick(0, 3));
    d.layerOpacityValid = chance(70);
    // The palette has one to six entries while indexed pixels run from 0 to 7, so indices past its
    // end turn up in every indexed document that is large enough.
    for (int k = pick(1, 6); k > 0; --k) {
        d.palette.push_back(
            {static_cast<std::uint8_t>(pick(0, 255)), static_cast<std::uint8_t>(pick(0, 255)),
             static_cast<std::uint8_t>(pick(0, 255)), static_cast<std::uint8_t>(pick(0, 255))});
    }
    // Appends one pixel in the document's own format: one byte when indexed, four when not. The
    // indexed flag must be settled before this is first called.
    auto pixel = [&](std::vector<std::uint8_t>& out) {
        if (d.indexed) {
            out.push_back(static_cast<std::uint8_t>(pick(0, 7)));
            return;
        }
        // Picks among the two extremes, a half and a random value with equal chance, since 0 and
        // 255 would be rare in a plain draw from the full range.
        const int alphas[] = {0, 255, 128, pick(1, 254)};
        for (int c = 0; c < 3; ++c) out.push_back(static_cast<std::uint8_t>(pick(0, 255)));
        out.push_back(static_cast<std::uint8_t>(alphas[pick(0, 3)]));
    };
    sheets::AseTileset tileset{1, static_cast<std::uint16_t>(pick(1, 3)),
                               static_cast<std::uint16_t>(pick(1, 3))};
    tileset.zeroIsEmpty = chance(50);
    // One to four tiles, while the tilemaps below use numbers 0 to 5. Numbers 4 and 5 are thus
    // always past the end, and lower ones sometimes.
    for (int t = pick(1, 4); t > 0; --t) {
        std::vector<std::uint8_t> tile;
        for (int p = tileset.tileWidth * tileset.tileHeight; p > 0; --p) pixel(tile);
        tileset.tiles.push_back(tile);
    }
    d.tilesets = {tileset};
    // The child level of the next layer. A group makes the next layer its child, at level + 1;
    // another layer lets the next one stay or drop to any level down to 0. Levels therefore never
    // jump upward by two here, which has a case of its own in flatteningCases.
    std::uint16_t level = 0;
    for (int k = pick(1, 5); k > 0; --k) {
        AseLayer layer{"layer " + std::to_string(k)};
        layer.visible = chance(80);
        layer.group = chance(20);
        layer.reference = chance(10);
        // Only the first layer can be a background. The && skips the draw for the later layers, so
        // they use up one random number fewer.
        layer.background = d.layers.empty() && chance(20);
        layer.childLevel = level;
        layer.opacity = static_cast<std::uint8_t>(chance(50) ? 255 : pick(0, 255));
        if (!layer.group && chance(25)) layer.tileset = 1;
        level = layer.group ? static_cast<std::uint16_t>(level + 1)
                            : static_cast<std::uint16_t>(pick(0, level));
        d.layers.push_back(layer);
    }
    for (int f = pick(1, 3); f > 0; --f) {
        AseFrame frame;
        const std::size_t index = d.frames.size();
        for (std::size_t l = 0; l < d.layers.size(); ++l) {
            // Groups get no cels, and each other layer gets at most one per frame, so a link finds
            // a single target by layer number. The skipped quarter leaves links whose target frame
            // has no cel on that layer.
            if (d.layers[l].group || chance(25)) continue;
            AseCel cel;
            cel.layer = static_cast<std::uint16_t>(l);
            cel.x = static_cast<std::int16_t>(pick(-4, 10));
            cel.y = static_cast<std::int16_t>(pick(-4, 9));
            cel.opacity = static_cast<std::uint8_t>(chance(50) ? 255 : pick(0, 255));
            cel.zIndex = static_cast<std::int16_t>(chance(60) ? 0 : pick(-3, 3));
            cel.width = static_cast<std::uint16_t>(pick(1, 6));
            cel.height = static_cast<std::uint16_t>(pick(1, 5));
            if (index > 0 && chance(30)) {
                cel.kind = AseCelKind::linked;
                // Links go to an earlier frame, which is why frame 0 has none. The target may
                // itself be a link, so chains occur, but they cannot form a loop.
                cel.linkedFrame = static_cast<std::uint16_t>(pick(0, static_cast<int>(index) - 1));
                // Copies the target's place, since a moved link would show just the part that was
                // on the canvas there. If the target frame has no cel on this layer the loop finds
                // nothing and the random place stays.
                for (const AseCel& target : d.frames[cel.linkedFrame].cels) {
                    if (target.layer != cel.layer) continue;
                    cel.x = target.x;
                    cel.y = target.y;
                }
            } else if (d.layers[l].tileset) {
                cel.kind = AseCelKind::tilemap;
                // The low part is a tile number and the shifted part a random mix of the three
                // flip flags: 5 << 29 is 0xA0000000, the first and third flag together.
                for (int t = cel.width * cel.height; t > 0; --t) {
                    cel.tiles.push_back(static_cast<std::uint32_t>(pick(0, 5)) |
                                        static_cast<std::uint32_t>(pick(0, 7)) << 29);
                }
            } else {
                cel.kind = chance(50) ? AseCelKind::raw : AseCelKind::zlib;
                for (int p = cel.width * cel.height; p > 0; --p) pixel(cel.pixels);
            }
            frame.cels.push_back(cel);
        }
        // Rgba documents can get this palette too, where it must not change the picture.
        if (index > 0 && chance(20))
            frame.palette = std::vector<Rgba>{{9, 8, 7, 255}, {1, 2, 3, 4}};
        d.frames.push_back(frame);
    }
    return d;
}

TEST(AsepriteReader, RandomDocumentsAreFlattenedByThePlainRule) {
    // A fixed seed makes a failure repeatable in the same build. The generator runs on from one
    // document to the next, so document k can be had again only by making the k before it.
    std::mt19937 random(37);
    for (int k = 0; k < 400; ++k) {
        SCOPED_TRACE(k);
        const AseDocument d = randomDocument(random);
        const Read read = readBytes(sheets::encodeAseprite(d));
        ASSERT_EQ(read.failure, AsepriteFailure::none);
        ASSERT_EQ(read.sheet.frames, sheets::flattenAseprite(d));
    }
}

// The cases differ from each other: a rule that drew nothing, or ignored a layer flag, would not
// give every one of them the plain rule's pixels. These spot checks pin a few pixels by hand.
TEST(AsepriteReader, PixelsWorkedOutByHand) {
    auto at = [](const Read& read, std::size_t frame, std::size_t x, std::size_t y) {
        // Rows lie one after the other at four bytes a pixel: (4, 3) on a canvas 8 wide starts at
        // byte (3 * 8 + 4) * 4 = 112.
        const std::size_t i = (y * read.sheet.width + x) * 4;
        const auto& f = read.sheet.frames.at(frame);
        return Rgba{f[i], f[i + 1], f[i + 2], f[i + 3]};
    };
    const Read two = readBytes(sheets::encodeAseprite(twoLayers()));
    EXPECT_EQ(at(two, 0, 0, 0), clear);
    EXPECT_EQ(at(two, 0, 1, 1), red);
    EXPECT_EQ(at(two, 0, 5, 2), blue);
    EXPECT_EQ(at(two, 0, 4, 3), red);    // under a clear pixel of the front cel
    EXPECT_EQ(at(two, 0, 6, 4), white);  // beyond the back cel
    const AseDocument hidden =
        withLayers({{"back"}, {"group", false, true}, {"inner", true, false, false, false, 1}},
                   {imageCel(0, 0, 0, {"rrrr"}), imageCel(2, 1, 0, {"gggg"})});
    // The hidden inner layer has a green pixel at (1, 0), so red here proves that the group's flag
    // reached its child.
    EXPECT_EQ(at(readBytes(sheets::encodeAseprite(hidden)), 0, 1, 0), red);
    std::vector<AseCel> cels = stack3();
    // Red's sum becomes 0 + 2 = 2, the same as blue's 2 + 0, and its higher z-index puts it last.
    // Green, with 1, goes first.
    cels[0].zIndex = 2;
    const Read z = readBytes(sheets::encodeAseprite(withLayers({{"a"}, {"b"}, {"c"}}, cels)));
    EXPECT_EQ(at(z, 0, 2, 1), red);   // red over green
    EXPECT_EQ(at(z, 0, 3, 2), blue);  // blue over green, red not there
}

// One pixel of `above` drawn with `opacity` over one of `below`, against Aseprite's arithmetic
// done by hand.
TEST(AsepriteReader, NormalBlendAsAsepriteComputesIt) {
    struct Row {
        std::string name;
        Rgba below;
        Rgba above;
        std::uint8_t opacity;
        Rgba expected;
    };
    // In the first row the alphas join to 128 + 255 - 128 = 255 and red becomes 255 + (0 - 255) *
    // 128 / 255 = 127. Two alphas of 100 give 100 + 100 - 39 = 161, and a channel 255 * 100 / 161
    // = 158, cut from 158.4. In the row of the small step, -200 * 1 / 255 is cut to 0, so 200
    // stays. Over a pixel of alpha 0 nothing is mixed: the upper colour is taken and its alpha
    // scaled, 200 * 128 / 255 = 100.
    const Row rows[] = {
        {"half blue over red", red, {0, 0, 255, 128}, 255, {127, 0, 128, 255}},
        {"over nothing, alpha times opacity", clear, {10, 20, 30, 200}, 128, {10, 20, 30, 100}},
        {"two partly clear", {0, 0, 0, 100}, {255, 255, 255, 100}, 255, {158, 158, 158, 161}},
        {"clear over something", {1, 2, 3, 4}, {9, 9, 9, 0}, 255, {1, 2, 3, 4}},
        {"a step below 1 is cut toward 0",
         {200, 200, 200, 255},
         {0, 0, 0, 1},
         255,
         {200, 200, 200, 255}},
        {"opacity 0", {5, 5, 5, 255}, {100, 100, 100, 255}, 0, {5, 5, 5, 255}},
        {"opacity 0 over nothing keeps the colour",
         {7, 7, 7, 0},
         {10, 20, 30, 200},
         0,
         {10, 20, 30, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AseDocument d = canvas(1, 1);
        d.layers = {{"below"}, {"above"}};
        AseCel below = imageCel(0, 0, 0, {"."});
        // The art above merely sets a size of 1 x 1; its four bytes are replaced by the row's
        // colour, which the legend has no character for.
        below.pixels.assign(row.below.begin(), row.below.end());
        AseCel above = imageCel(1, 0, 0, {"."});
        above.pixels.assign(row.above.begin(), row.above.end());
        above.opacity = row.opacity;
        d.frames = {{{below, above}}};
        const std::vector<std::uint8_t> expected(row.expected.begin(), row.expected.end());
        const Read read = readBytes(sheets::encodeAseprite(d));
        ASSERT_EQ(read.failure, AsepriteFailure::none);
        EXPECT_EQ(read.sheet.frames.at(0), expected);
        // The plain rule is held to the same hand-worked values, so the tests that compare the
        // reader with it do not rest on the two merely agreeing.
        EXPECT_EQ(sheets::flattenAseprite(d).at(0), expected);
    }
}

TEST(AsepriteReader, TagsOfEachDirection) {
    AseDocument d = canvas(2, 2);
    d.layers = {{"a"}};
    // Six frames without cels are enough, as tags depend on the number of frames and not on what
    // is drawn.
    d.frames.resize(6);
    d.tags = {{"right run", 0, 2, 0},   {"left", 3, 5, 1}, {"bounce", 1, 4, 2},
              {"back bounce", 2, 2, 3}, {"odd", 0, 1, 9},  {"past the end", 4, 40, 0},
              {"backwards", 5, 1, 0}};
    const Read read = readBytes(sheets::encodeAseprite(d));
    ASSERT_EQ(read.failure, AsepriteFailure::none);
    ASSERT_EQ(read.sheet.frames.size(), 6u);
    struct Expected {
        std::string name;
        std::uint16_t first, last;
        std::uint8_t direction;
    };
    // An unknown direction plays forward; frames are held within the file's, last >= first.
    const std::vector<Expected> expected = {{"right run", 0, 2, 0}, {"left", 3, 5, 1},
                                            {"bounce", 1, 4, 2},    {"back bounce", 2, 2, 3},
                                            {"odd", 0, 1, 0},       {"past the end", 4, 5, 0},
                                            {"backwards", 5, 5, 0}};
    // Must stop the test when the counts differ, because the loop below indexes both lists by the
    // same k.
    ASSERT_EQ(read.sheet.tags.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(expected[k].name);
        EXPECT_EQ(read.sheet.tags[k].name, expected[k].name);
        EXPECT_EQ(read.sheet.tags[k].firstFrame, expected[k].first);
        EXPECT_EQ(read.sheet.tags[k].lastFrame, expected[k].last);
        EXPECT_EQ(read.sheet.tags[k].direction, expected[k].direction);
    }
}

TEST(AsepriteReader, PixelRatio) {
    struct Row {
        std::uint8_t width, height, expectedWidth, expectedHeight;
    };
    // A zero on either side makes the whole ratio 1:1. The other side is not kept: 0:3 gives 1:1,
    // not 1:3.
    for (const Row row :
         {Row{2, 1, 2, 1}, Row{1, 2, 1, 2}, Row{1, 1, 1, 1}, Row{0, 3, 1, 1}, Row{4, 0, 1, 1}}) {
        SCOPED_TRACE(std::to_string(row.width) + ":" + std::to_string(row.height));
        AseDocument d = twoLayers();
        d.pixelWidth = row.width;
        d.pixelHeight = row.height;
        const Read read = readBytes(sheets::encodeAseprite(d));
        EXPECT_EQ(read.sheet.pixelWidth, row.expectedWidth);
        EXPECT_EQ(read.sheet.pixelHeight, row.expectedHeight);
    }
}

TEST(AsepriteReader, BlendModesOtherThanNormalAreNotedOncePerLayer) {
    AseDocument d = canvas(4, 4);
    d.layers = {{"base"}, {"shade"}, {"glow"}, {"empty"}, {"strange"}, {"split"}};
    d.layers[1].blendMode = 1;
    d.layers[2].blendMode = 2;
    d.layers[2].visible = false;  // hidden: draws nothing
    d.layers[3].blendMode = 18;   // no cel: draws nothing
    d.layers[4].blendMode = 40;
    d.layers[5].blendMode = 6;
    const AseCel dot = imageCel(0, 0, 0, {"r"});
    auto on = [&](std::uint16_t layer, std::int16_t x = 0) {
        AseCel cel = dot;
        cel.layer = layer;
        cel.x = x;
        return cel;
    };
    // The second layer draws in both frames and must be noted once. Frame 1 lists layer 5 before
    // layer 4, yet the note for 4 is expected first, so the notes do not follow the order of the
    // cels in the file.
    d.frames = {{{on(0), on(1), on(2), on(5, 9)}}, {{on(5), on(4), on(1)}}};
    const Read read = readBytes(sheets::encodeAseprite(d));
    ASSERT_EQ(read.failure, AsepriteFailure::none);
    std::vector<std::string> notes;
    for (const AsepriteBlendNote& note : read.sheet.blendNotes) {
        notes.push_back(note.layer + " " + std::to_string(note.mode) + " " +
                        std::string(note.modeName));
    }
    // "split" draws only in frame 1: its cel of frame 0 lies off the canvas.
    EXPECT_EQ(notes, (std::vector<std::string>{"shade 1 Multiply", "strange 40 unknown",
                                               "split 6 Color Dodge"}));
    // The same document as indexed art: each one-pixel cel now needs one byte instead of four.
    // Blend modes play no part in indexed files, so there is nothing to note.
    d.indexed = true;
    for (AseFrame& frame : d.frames) {
        for (AseCel& cel : frame.cels) cel.pixels = {1};
    }
    EXPECT_TRUE(readBytes(sheets::encodeAseprite(d)).sheet.blendNotes.empty());
    EXPECT_EQ(asepriteBlendModeName(0), "Normal");
    // 18 is the last mode with a name, and 19 the first without.
    EXPECT_EQ(asepriteBlendModeName(18), "Divide");
    EXPECT_EQ(asepriteBlendModeName(19), "unknown");
}

// Overwrites four bytes, lowest first, in a copy, so the caller's file stays good for the next
// row. The length does not change, and at + 4 must lie within the file.
std::string withU32(std::string file, std::size_t at, std::uint32_t value) {
    for (std::size_t k = 0; k < 4; ++k) file[at + k] = static_cast<char>(value >> (8 * k) & 0xFF);
    return file;
}

std::string withU16(std::string file, std::size_t at, std::uint16_t value) {
    file[at] = static_cast<char>(value & 0xFF);
    file[at + 1] = static_cast<char>(value >> 8);
    return file;
}

std::uint32_t u32At(const std::string& file, std::size_t at) {
    std::uint32_t value = 0;
    // Builds the number from the highest byte down. The cast to an unsigned byte keeps a char of
    // 0x80 or more from being widened with its sign and spoiling the upper bits. The test before
    // the decrement lets an unsigned k stop after 0.
    for (std::size_t k = 4; k-- > 0;) value = value << 8 | static_cast<std::uint8_t>(file[at + k]);
    return value;
}

// Two frames; frame 0 holds a layer chunk first (at offset 144), then a cel.
AseDocument damageBase() {
    AseDocument d = twoLayers();
    // The last cel is 2 x 1 pixels of four bytes, so 8 bytes is the exact amount its data must
    // give. The damaged streams below are measured against that.
    d.frames.push_back({{imageCel(0, 0, 0, {"gg"})}});
    return d;
}

// The chunk goes into the second frame, so the offsets of the first frame and its chunks stay as
// in damageBase.
AseDocument withExtra(std::uint16_t type, std::string data) {
    AseDocument d = damageBase();
    d.frames[1].extraChunks = {{type, std::move(data)}};
    return d;
}

// Gives the cel's stored bytes directly while its size stays 2 x 1, so the bytes can contradict
// the size.
AseDocument withCelData(std::string data, AseCelKind kind = AseCelKind::zlib) {
    AseDocument d = damageBase();
    d.frames[1].cels[0].data = std::move(data);
    d.frames[1].cels[0].kind = kind;
    return d;
}

TEST(AsepriteReader, DamagedFilesAndTheGrayscaleFormat) {
    const std::string good = sheets::encodeAseprite(damageBase());
    const std::size_t frame0 = 128;
    // A frame starts with its own length, counted with its header, so adding it to the start of
    // frame 0 gives the start of frame 1.
    const std::size_t frame1 = frame0 + u32At(good, frame0);
    // A sound stream of exactly the 8 bytes the cel needs. Cut in half it fails for being
    // incomplete, not for its content.
    const std::string stream = sheets::zlibStream(std::string(8, '\x7f'), 6);
    std::string tags;
    tags += std::string("\x05\x00", 2) + std::string(8, '\0');  // five tags, none there
    struct Row {
        std::string name;
        std::string file;
        AsepriteFailure expected;
    };
    // Most rows change one field of a good file. A frame header takes 16 bytes, so a length of 15
    // is too short, and the first chunk may be at most the frame's length - 16, so one more is too
    // long. A chunk header takes 6 bytes, hence the 5. The row with frame1 + 8 puts the declared
    // end inside the second frame although the bytes are there. Grayscale is a sound file of a
    // kind not read, so it has a failure of its own.
    const Row rows[] = {
        {"header magic", withU16(good, 4, 0xA5E1), AsepriteFailure::damaged},
        {"shorter than a header", good.substr(0, 100), AsepriteFailure::damaged},
        {"no frames", withU16(good, 6, 0), AsepriteFailure::damaged},
        {"zero width", withU16(good, 8, 0), AsepriteFailure::damaged},
        {"24 bits per pixel", withU16(good, 12, 24), AsepriteFailure::damaged},
        {"grayscale", withU16(good, 12, 16), AsepriteFailure::wrongFormat},
        {"frame magic", withU16(good, frame1 + 4, 0xF1FB), AsepriteFailure::damaged},
        {"cut in the last frame", good.substr(0, good.size() - 3), AsepriteFailure::damaged},
        {"header says longer than the file", withU32(good, 0, u32At(good, 0) + 1),
         AsepriteFailure::damaged},
        {"a frame past the header's size", withU32(good, 0, static_cast<std::uint32_t>(frame1 + 8)),
         AsepriteFailure::damaged},
        {"a frame shorter than its header", withU32(good, frame1, 15), AsepriteFailure::damaged},
        {"a chunk longer than its frame", withU32(good, frame0 + 16, u32At(good, frame0) - 16 + 1),
         AsepriteFailure::damaged},
        {"a chunk shorter than its header", withU32(good, frame0 + 16, 5),
         AsepriteFailure::damaged},
        {"a cel that does not inflate", sheets::encodeAseprite(withCelData("not zlib at all")),
         AsepriteFailure::damaged},
        {"a cel stream cut short",
         sheets::encodeAseprite(withCelData(stream.substr(0, stream.size() / 2))),
         AsepriteFailure::damaged},
        {"a cel stream of too few pixels",
         sheets::encodeAseprite(withCelData(sheets::zlibStream(std::string(7, '\x7f'), 6))),
         AsepriteFailure::damaged},
        {"raw pixels longer than the chunk",
         sheets::encodeAseprite(withCelData(std::string(7, '\x7f'), AseCelKind::raw)),
         AsepriteFailure::damaged},
        {"a layer name longer than its chunk",
         sheets::encodeAseprite(
             withExtra(0x2004, std::string(16, '\0') + std::string("\x09\0abc", 5))),
         AsepriteFailure::damaged},
        {"tags the chunk does not hold", sheets::encodeAseprite(withExtra(0x2018, tags)),
         AsepriteFailure::damaged},
        {"palette entries the chunk does not hold",
         sheets::encodeAseprite(withExtra(0x2019, std::string("\x04\0\0\0\0\0\0\0\x03\0\0\0", 12) +
                                                      std::string(8, '\0') +
                                                      std::string("\0\0abcd", 6))),
         AsepriteFailure::damaged},
        {"bytes after the last frame are not read", good + "trailing bytes", AsepriteFailure::none},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // EXPECT lets the remaining rows run after a failure, and both ways of reading must report
        // the same one.
        EXPECT_EQ(readBytes(row.file).failure, row.expected);
        EXPECT_EQ(readFile(row.file).failure, row.expected);
    }
}

// Sizes the header or a chunk claims cost nothing until the file really holds their bytes.
TEST(AsepriteReader, SizeClaimsAreNotTrusted) {
    {
        SCOPED_TRACE("a canvas of more than 2^31 - 1 pixels");
        AseDocument d = twoLayers();
        // 65535 * 65535 is 4294836225, above the limit of 2147483647. The cels stay small, so it
        // is the header's claim alone that is refused.
        d.width = 65535;
        d.height = 65535;
        EXPECT_EQ(readBytes(sheets::encodeAseprite(d)).failure, AsepriteFailure::tooLarge);
    }
    {
        SCOPED_TRACE("a cel far taller and wider than the canvas: only its rows on it inflated");
        AseDocument d = canvas(4, 3);
        d.layers = {{"a"}};
        // At (-1, -1) canvas pixel (x, y) is cel pixel (x + 1, y + 1), so the 4 x 3 canvas needs
        // columns 1 to 4 of rows 1 to 3. The claimed size would be about 17 GB of pixels.
        AseCel cel = imageCel(0, -1, -1, {"r"});
        cel.width = 65535;
        cel.height = 65535;
        // Rows 0 to 3 only: row 0 lies above the canvas, rows 1 to 3 on it.
        std::string rows;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 65535; ++c)
                rows += std::string(c % 2 == 0 ? "\xff\0\0\xff" : "\0\0\xff\xff", 4);
        }
        // The stream holds 4 rows of 65535 pixels, about 1 MB, where the cel's height claims 65535
        // rows. Reading must succeed without asking for the rest.
        cel.data = sheets::zlibStream(rows, 9);
        d.frames = {{{cel}}};
        const Read read = readBytes(sheets::encodeAseprite(d));
        ASSERT_EQ(read.failure, AsepriteFailure::none);
        std::vector<std::uint8_t> expected;
        for (int r = 0; r < 3; ++r) {
            // Cel column c lands on canvas column c - 1. Even columns are red, so each canvas row
            // reads blue, red, blue, red.
            for (int c = 1; c <= 4; ++c) {
                const Rgba p = c % 2 == 0 ? red : blue;
                expected.insert(expected.end(), p.begin(), p.end());
            }
        }
        EXPECT_EQ(read.sheet.frames.at(0), expected);
        // The missing byte belongs to the last pixel of row 3, far to the right of the canvas. A
        // row that is needed must still be there in full.
        cel.data = sheets::zlibStream(rows.substr(0, rows.size() - 1), 9);
        d.frames = {{{cel}}};
        EXPECT_EQ(readBytes(sheets::encodeAseprite(d)).failure, AsepriteFailure::damaged);
    }
    // A tileset of 2^32 - 1 tiles: of 64 x 64 pixels in a stream of far fewer bytes, and of
    // 65535 x 65535 pixels, whose size is beyond 64 bits.
    for (const std::uint32_t side : {64u, 65535u}) {
        SCOPED_TRACE(side);
        std::string data;
        auto u32 = [&](std::uint32_t v) {
            for (int k = 0; k < 4; ++k) data.push_back(static_cast<char>(v >> (8 * k) & 0xFF));
        };
        u32(0);                // id
        u32(2);                // tiles inside
        u32(0xFFFFFFFF);       // tiles
        // Puts the same 16-bit number in both halves of one 32-bit field: 64 becomes 0x00400040.
        // For 65535 the product is 0xFFFFFFFF, which just fits.
        u32(side * 0x10001u);  // width and height
        data += std::string(2 + 14, '\0');
        data += std::string("\x01\0t", 3);
        // Inflates to 100000 bytes. Tiles of 64 x 64 need 16384 bytes each, so this holds six of
        // the 4294967295 claimed. The expected failure is damaged, not tooLarge.
        const std::string stream = sheets::zlibStream(std::string(100000, '\0'), 9);
        u32(static_cast<std::uint32_t>(stream.size()));
        data += stream;
        EXPECT_EQ(readBytes(sheets::encodeAseprite(withExtra(0x2023, data))).failure,
                  AsepriteFailure::damaged);
    }
}

// The test library's PNG of the frames holds them one under the other.
TEST(AsepriteBuilder, FramesPngHoldsTheFrames) {
    AseDocument d = twoLayers();
    d.frames.push_back({{imageCel(0, 0, 0, {"gg"})}});
    const auto frames = sheets::flattenAseprite(d);
    const std::string png = sheets::framesPng(d.width, d.height, frames);
    ASSERT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    ASSERT_EQ(png.compare(12, 4, "IHDR"), 0);
    // Two frames of 8 x 6 stacked make a picture 8 wide and 12 high.
    EXPECT_EQ(png.substr(16, 13),
              sheets::bigEndianBytes({8, 12}) + std::string("\x08\x06\0\0\0", 5));
    // The signature takes 8 bytes and the IHDR chunk 25: length, type, 13 bytes of data and a
    // checksum.
    const std::size_t idat = 8 + 25;
    ASSERT_EQ(png.compare(idat + 4, 4, "IDAT"), 0);
    // Twelve rows, each one filter byte and 8 pixels of four bytes, make 396 bytes. The size
    // passed to uncompress is the room on the way in, so a stream that holds more gives an error
    // instead of Z_OK.
    std::string rows(12 * (1 + 8 * 4), '\0');
    uLongf size = static_cast<uLongf>(rows.size());
    const std::uint32_t length = static_cast<std::uint32_t>(
        static_cast<std::uint8_t>(png[idat]) << 24 |
        static_cast<std::uint8_t>(png[idat + 1]) << 16 |
        static_cast<std::uint8_t>(png[idat + 2]) << 8 | static_cast<std::uint8_t>(png[idat + 3]));
    // The whole picture is taken from this one chunk; a stream that went on in another would be
    // incomplete here and fail to unpack.
    const std::string stream = png.substr(idat + 8, length);
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(rows.data()), &size,
                         reinterpret_cast<const Bytef*>(stream.data()),
                         static_cast<uLong>(stream.size())),
              Z_OK);
    std::string expected;
    for (const auto& frame : frames) {
        for (std::size_t r = 0; r < 6; ++r) {
            expected.push_back('\0');  // filter None
            // 32 bytes are one row of 8 pixels, so row r of a frame runs from r * 32 up to (r + 1)
            // * 32.
            expected.append(frame.begin() + static_cast<std::ptrdiff_t>(r * 32),
                            frame.begin() + static_cast<std::ptrdiff_t>((r + 1) * 32));
        }
    }
    EXPECT_EQ(rows, expected);
}

}  // namespace
}  // namespace mevrolxx::testing
