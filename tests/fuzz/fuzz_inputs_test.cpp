// The fuzzer's harness on its own seeds and on every input the fuzzer ever found a fault with:
// each run keeps all of the harness's properties.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "app/console_text.h"
#include "app/run.h"
#include "fuzz_case.h"
#include "png_builder.h"
#include "seeds.h"

namespace mevrolxx::fuzzing {
namespace {

// Runs inputs through the fuzzer's harness and compares its answers with what each case expects.
// An input is a run of option bytes, lowest first, and then the picture; worldOf turns it into a
// world of arguments and files. Some tests set option bits on the seeds and hand the result to
// checkInput, others compare worldOf's arguments with the expected words. A third kind gives
// checkAlteredInput a change to make to a run and expects the text of the rule it breaks. The
// tests find seeds by name in seedInputs and share no state with each other.
TEST(FuzzInputs, SeedsKeepEveryProperty) {
    const std::vector<Seed> seeds = seedInputs();
    // Guards against a seed list that has shrunk: with no seeds the loop below would pass without
    // a single check.
    ASSERT_GE(seeds.size(), 20u);
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.name);
        EXPECT_EQ(checkInput(seed.input), "");
        // Every option bit flipped on the same picture.
        for (int bit = 0; bit < 8; ++bit) {
            // An empty seed is given one zero byte, so that there is an input[0] to flip. Each
            // round starts again from the seed, so one bit differs at a time.
            std::string input = seed.input.empty() ? std::string(1, '\0') : seed.input;
            input[0] = static_cast<char>(input[0] ^ (1 << bit));
            EXPECT_EQ(checkInput(input), "") << "option bit " << bit;
        }
        // The SpritePad file in both layouts.
        const std::uint16_t layouts[] = {spritePadBit, spritePadBit | spritePad2Bit};
        for (const std::uint16_t options : layouts) {
            std::string input = seed.input.size() < optionBytes ? inputOf(0, "") : seed.input;
            // The options are stored lowest byte first, so bits 8 to 15 belong in input[1]. The
            // shift binds tighter than the OR, and whatever the seed had set in that byte stays.
            input[1] = static_cast<char>(input[1] | options >> 8);
            EXPECT_EQ(checkInput(input), "") << "option bits " << options;
        }
        // And with the preview switched.
        std::string input =
            seed.input.size() < optionBytes ? std::string(optionBytes, '\0') : seed.input;
        // Bit 0 of this byte is bit 16 of the options. The flip stays in force for the colour bits
        // below, so those run with the preview in the opposite state to the seed's.
        input[2] = static_cast<char>(input[2] ^ 1);
        EXPECT_EQ(checkInput(input), "") << "the preview bit";
        // And each of the colour bits.
        for (int bit = 0; bit <= 2; ++bit) {
            input[3] = static_cast<char>(input[3] ^ (1 << bit));
            EXPECT_EQ(checkInput(input), "") << "colour bit " << bit;
            input[3] = static_cast<char>(input[3] ^ (1 << bit));
        }
        // And the preview made on three cores.
        input[2] = static_cast<char>(static_cast<std::uint8_t>(input[2]) | previewBit >> 16);
        // Both bits are set with OR and not flipped, because the preview bit may have been left on
        // or off above. Shifting by 16 and 24 moves each bit to its place within its own byte.
        input[3] = static_cast<char>(static_cast<std::uint8_t>(input[3]) | threeCoresBit >> 24);
        EXPECT_EQ(checkInput(input), "") << "the preview on three cores";
    }
}

// The seeds in colours reach the sprites: the colours line, then a progress line for each.
TEST(FuzzInputs, ColourSeedsConvertTheirSprites) {
    for (const Seed& seed : seedInputs()) {
        if (seed.name.rfind("colours-", 0) != 0 && seed.name != "png-4-bit") continue;
        SCOPED_TRACE(seed.name);
        memory::World world = worldOf(seed.input);
        memory::runInMemory(world, [] { return runProgram(platform::arguments()); });
        const bool fails =
            seed.name.starts_with("colours-unpaired") || seed.name == "colours-bad-number";
        EXPECT_EQ(world.exitStatus, fails ? 1 : 0) << world.console;
        // No colours line is expected after a bad number, whereas the unpaired seeds must still
        // print theirs although they also exit with 1.
        if (seed.name == "colours-bad-number") continue;
        EXPECT_NE(world.console.find(" >> colours: background 6 (blue), "), std::string::npos);
        // "-palette colodore" is the palette the colours line names.
        if (seed.name == "colours-palette-named") {
            EXPECT_NE(world.console.find(" (colodore)\r\n"), std::string::npos);
        }
        if (!fails) {
            EXPECT_NE(world.console.find(" >> processing sprite: 1 "), std::string::npos);
        }
        // The multicolour sprite with one yellow pixel becomes a pair.
        if (seed.name.rfind("colours-overlay-pair", 0) == 0) {
            EXPECT_NE(world.console.find(" (hires, over sprite 1)"), std::string::npos);
        }
    }
}

// The C file, the PRG file and the BASIC listing, with every address code and with their files
// uncreatable: the picture gets "-b" too, so that each is compared with the raw file.
TEST(FuzzInputs, NewOutputBitsKeepEveryProperty) {
    for (const Seed& seed : seedInputs()) {
        if (seed.input.size() < optionBytes) continue;
        SCOPED_TRACE(seed.name);
        for (std::uint64_t code = 0; code < 8; ++code) {
            for (const std::uint64_t outputs :
                 {std::uint64_t{cBit | prgBit | basicBit},
                  std::uint64_t{cBit | basicBit | newOutputsUncreatableBit},
                  std::uint64_t{prgBit}}) {
                std::string input = seed.input;
                // The cast to an unsigned byte matters where char is signed: a byte of 0x80 would
                // otherwise widen to a number with all higher bits set and switch on every option
                // above it. rawUncreatableBit is cleared last, since the seed's own bytes may
                // bring it in and the comparison needs the raw file.
                const std::uint64_t options =
                    (outputs | code << addressShift | rawBit | static_cast<std::uint8_t>(input[0]) |
                     std::uint64_t{static_cast<std::uint8_t>(input[1])} << 8) &
                    ~static_cast<std::uint64_t>(rawUncreatableBit);
                input[0] = static_cast<char>(options & 0xFF);
                input[1] = static_cast<char>(options >> 8 & 0xFF);
                // Just the seed's preview bit is kept from this byte. Its own output bits and
                // address code are dropped, so that the run has exactly the set and the code named
                // in the failure message.
                input[2] = static_cast<char>((options >> 16) | (input[2] & 1));
                EXPECT_EQ(checkInput(input), "")
                    << "address code " << code << ", outputs " << (outputs >> 17);
            }
        }
    }
}

TEST(FuzzInputs, NewOutputBitsSelectTheWords) {
    const std::string picture = "BM\x01\x02";
    EXPECT_EQ(worldOf(inputOf(cBit | prgBit | basicBit | 2u << addressShift, picture)).arguments,
              (std::vector<std::string>{"-s", "sheet.bmp", "-d", "out.asm", "-c", "out.c", "-prg",
                                        "out.prg", "-basic", "out.bas", "-at", "65408"}));
    const memory::World uncreatable = worldOf(inputOf(prgBit | newOutputsUncreatableBit, picture));
    EXPECT_EQ(uncreatable.uncreatable, (std::set<std::string>{"out.prg"}));
    EXPECT_EQ(worldOf(inputOf(7u << addressShift, picture)).arguments.back(), "");
    for (std::uint32_t code = 1; code < 8; ++code) EXPECT_NE(addressTextOf(code), addressTextOf(0));
}

// The build-script bits: "-strict", the other spellings, the C header and no "-d", on every seed
// and with the outputs placed at each address code.
TEST(FuzzInputs, BuildScriptBitsKeepEveryProperty) {
    for (const Seed& seed : seedInputs()) {
        if (seed.input.size() < optionBytes) continue;
        SCOPED_TRACE(seed.name);
        // noSourceBit appears beside other outputs and on its own, because the two cases differ:
        // with another output -d is left out, and alone it stays, as the next test shows.
        for (const std::uint64_t bits :
             {std::uint64_t{strictBit}, std::uint64_t{spellingBit | strictBit},
              std::uint64_t{cHeaderBit | cBit}, std::uint64_t{cHeaderBit | noSourceBit},
              std::uint64_t{noSourceBit | prgBit | basicBit | strictBit},
              std::uint64_t{noSourceBit}}) {
            for (const std::uint64_t code : {0u, 3u, 4u, 5u}) {
                std::string input = seed.input;
                // ORing the options into the seed would blend two address codes: a seed's 2 with a
                // given 5 makes 7. The mask 0x8F after the loop therefore clears bits 4 to 6 of
                // byte 2 before the given code goes in. The seed's other bits are kept and added
                // to.
                const std::uint64_t options = bits | code << addressShift;
                for (std::size_t k = 0; k < optionBytes; ++k) {
                    const auto bitsOfByte = static_cast<std::uint8_t>(options >> (8 * k) & 0xFF);
                    input[k] = static_cast<char>(static_cast<std::uint8_t>(input[k]) | bitsOfByte);
                }
                // The address code is the one given, whatever the seed had.
                input[2] =
                    static_cast<char>((static_cast<std::uint8_t>(input[2]) & 0x8F) | code << 4);
                EXPECT_EQ(checkInput(input), "") << "bits " << bits << ", address code " << code;
            }
        }
    }
}

TEST(FuzzInputs, BuildScriptBitsSelectTheWords) {
    const std::string picture = "BM\x01\x02";
    // The bits are given in a mixed order, and the words still come out in the harness's own. -d
    // is missing because the raw file and the header are other outputs; spellingBit brings the
    // double dashes, 0x before the address and --colors.
    EXPECT_EQ(worldOf(inputOf(spellingBit | coloursBit | 1u << addressShift | noSourceBit | rawBit |
                                  strictBit | cHeaderBit | hexBit,
                              picture))
                  .arguments,
              (std::vector<std::string>{"--s", "sheet.bmp", "--b", "out.bin", "--ch", "out.h",
                                        "--hex", "--at", "0xFFC0", "--colors", "--strict"}));
    // Without another output "-d" stays.
    EXPECT_EQ(worldOf(inputOf(noSourceBit, picture)).arguments,
              (std::vector<std::string>{"-s", "sheet.bmp", "-d", "out.asm"}));
}

// Every dialect code and the label option, with every name of the table: the picture gets one
// more byte behind it, which picks the name.
TEST(FuzzInputs, DialectAndLabelBitsKeepEveryProperty) {
    for (const Seed& seed : seedInputs()) {
        if (seed.input.size() < optionBytes) continue;
        SCOPED_TRACE(seed.name);
        for (unsigned code = 0; code < 8; ++code) {
            // Picks 0 to 7 set the label option and append the byte that chooses its name; pick 8
            // runs without the option and without the extra byte. With eight dialect codes that is
            // 72 runs for each seed.
            for (unsigned pick = 0; pick < 9; ++pick) {
                std::string input = seed.input;
                const std::uint64_t bytes = std::uint64_t{static_cast<std::uint8_t>(input[0])} |
                                            std::uint64_t{static_cast<std::uint8_t>(input[1])} << 8;
                // The seed's own dialect and label bits are removed first. Left in, a seed's code
                // 1 under a given 2 would run as 3, and pick 8 could still have a label.
                auto options = static_cast<std::uint16_t>(
                    bytes & ~static_cast<std::uint64_t>(dialectBits | labelBit));
                options = static_cast<std::uint16_t>(options | code << dialectShift);
                if (pick < 8) {
                    options |= labelBit;
                    input += static_cast<char>(pick);
                }
                input[0] = static_cast<char>(options & 0xFF);
                input[1] = static_cast<char>(options >> 8);
                EXPECT_EQ(checkInput(input), "") << "dialect code " << code << ", name " << pick;
            }
        }
    }
}

TEST(FuzzInputs, DialectAndLabelBitsSelectTheWords) {
    // Nine bytes: the escape \x04 ends before x, which is no hexadecimal digit, so x and y are
    // bytes 6 and 7, and z is the last byte, which the loop over the picks overwrites.
    std::string picture = "BM\x01\x02\x03\x04xyz";
    const std::vector<std::string> start = {"-s", "sheet.bmp", "-d", "out.asm"};
    struct Row {
        unsigned code;
        std::vector<std::string> words;
    };
    const Row rows[] = {
        {0, {}},
        {1, {"-64tass"}},
        {2, {"-ca65"}},
        {3, {"-dasm"}},
        {4, {"-xa"}},
        {5, {"-xa", "-dasm"}},
        {6, {"-acme", "-64tass"}},
        {7, {"-ca65", "-acme"}},
    };
    for (const Row& row : rows) {
        std::vector<std::string> expected = start;
        expected.insert(expected.end(), row.words.begin(), row.words.end());
        EXPECT_EQ(worldOf(inputOf(static_cast<std::uint16_t>(row.code << dialectShift), picture))
                      .arguments,
                  expected)
            << row.code;
    }
    // Byte 0's "-acme" comes first, so that the dialect code's words decide.
    EXPECT_EQ(worldOf(inputOf(acmeBit | 3u << dialectShift, picture)).arguments,
              (std::vector<std::string>{"-s", "sheet.bmp", "-d", "out.asm", "-acme", "-dasm"}));
    // The name by the low three bits of the picture's last byte; the last entry is bytes 6 and 7.
    const std::string names[8] = {
        "s", "", "1x", "_x9", "Ship_2" + std::string(26, 'x'), "sp\xC3\xA9", std::string(33, 'x'),
        "xy"};
    // Sixteen picks go through the eight names twice, so 8 must give the same name as 0: the bits
    // above the low three have no say. The entry made of Ship_2 and 26 letters is 32 characters
    // long and the row of x is 33, one more.
    for (unsigned pick = 0; pick < 16; ++pick) {
        picture.back() = static_cast<char>(pick);
        EXPECT_EQ(labelNameOf(picture), names[pick & 7]) << pick;
    }
    // The loop has left 15 as the last byte, and 15 & 7 is 7, so the name is taken from the
    // picture itself: bytes 6 and 7, xy.
    EXPECT_EQ(worldOf(inputOf(labelBit, picture)).arguments,
              (std::vector<std::string>{"-s", "sheet.bmp", "-d", "out.asm", "-l", "xy"}));
    EXPECT_EQ(labelNameOf(""), "s");
    EXPECT_EQ(labelNameOf("\x07"), "");
}

// Looks the file up with at, which throws when the run did not write it; the index operator would
// add an empty file and hide that. The reference lets a row alter the file in place.
std::string& fileOf(memory::World& world, const char* name) {
    return world.files.at(name);
}

// The oracle's checks fail on a run whose outputs, console or status are not what the tool
// leaves: each row alters one thing after the run of a three-sprite sheet with every output and
// "-l", and names the check that must catch it.
// Every seed with "-grid" (each gap code, picked by one more byte behind the picture) and with
// each "-scale" code, and both together.
TEST(FuzzInputs, GridAndScaleBitsKeepEveryProperty) {
    for (const Seed& seed : seedInputs()) {
        if (seed.input.size() < optionBytes) continue;
        SCOPED_TRACE(seed.name);
        const std::uint64_t options = static_cast<std::uint8_t>(seed.input[0]) |
                                      std::uint64_t{static_cast<std::uint8_t>(seed.input[1])} << 8 |
                                      std::uint64_t{static_cast<std::uint8_t>(seed.input[2])}
                                          << 16 |
                                      std::uint64_t{static_cast<std::uint8_t>(seed.input[3])} << 24;
        const std::string picture = seed.input.substr(optionBytes);
        for (std::uint64_t code = 0; code < 4; ++code) {
            const std::uint64_t scaled = (options & ~scaleBits) | std::uint64_t{code} << scaleShift;
            EXPECT_EQ(checkInput(inputOf(scaled, picture)), "") << "scale code " << code;
            // The gap code is bits 3 to 5 of the byte behind the picture: 0x00, 0x08, 0x31 and
            // 0x3F give 0, 1, 6 and 7. The last two have low bits set as well, which the shift by
            // 3 drops.
            for (const char gap : {'\x00', '\x08', '\x31', '\x3F'}) {
                EXPECT_EQ(checkInput(inputOf(scaled | gridBit, picture + gap)), "")
                    << "scale code " << code << ", gap code " << (gap >> 3 & 7);
            }
        }
    }
}

TEST(FuzzInputs, GridAndScaleBitsSelectTheWords) {
    const std::string picture = "BM\x01\x02";
    const auto last = [](const std::vector<std::string>& words) {
        return std::vector<std::string>(words.end() - 2, words.end());
    };
    EXPECT_EQ(last(worldOf(inputOf(gridBit, picture + "\x10")).arguments),
              (std::vector<std::string>{"-grid", "2"}));
    // 0x38 >> 3 is 7, and that code stands for a gap of 9, so code and gap are not the same number
    // throughout; 0x10 above gives code 2 and the gap 2.
    EXPECT_EQ(last(worldOf(inputOf(gridBit, picture + "\x38")).arguments),
              (std::vector<std::string>{"-grid", "9"}));
    const char* scales[] = {"2", "3", "0"};
    for (std::uint64_t code = 1; code < 4; ++code) {
        EXPECT_EQ(last(worldOf(inputOf(code << scaleShift, picture)).arguments),
                  (std::vector<std::string>{"-scale", scales[code - 1]}));
    }
}

// The plain rules of grids and scales catch a run that strays from them.
TEST(FuzzInputs, GridAndScaleChecksCatchAlteredRuns) {
    std::string grid;
    std::string scaled;
    std::string mixed;
    for (const Seed& seed : seedInputs()) {
        if (seed.name == "grid-gap-1") grid = seed.input;
        if (seed.name == "scale-2") scaled = seed.input;
        if (seed.name == "scale-2-mixed-block") mixed = seed.input;
    }
    // A seed that was renamed or removed leaves its string empty; the test then stops here, before
    // the rows use a string that holds no seed.
    ASSERT_FALSE(grid.empty() || scaled.empty() || mixed.empty());
    using World = memory::World;
    // Erases from the start of the last progress line through its CR LF, the + 2 being those two
    // characters. It needs at least one such line, as erase throws when the position is past the
    // end.
    const auto lastProgressLineDropped = [](World& w) {
        const std::size_t line = w.console.rfind(" >> processing sprite: ");
        w.console.erase(line, w.console.find("\r\n", line) + 2 - line);
    };
    struct Row {
        const char* name;
        std::string input;
        // A plain function pointer, so the lambdas in the rows must not capture anything.
        void (*alter)(World& world);
        std::string broken;
    };
    // Three rows alter nothing and show that the harness accepts these seeds as they run, so the
    // texts in the other rows come from their alterations. The row with a cell less runs the
    // grid's picture with the grid and raw file options alone.
    const Row rows[] = {
        {"the grid as it ran", grid, [](World&) {}, ""},
        {"a cell less", inputOf(gridBit | rawBit, grid.substr(optionBytes)),
         lastProgressLineDropped, "a grid read up to another cell than the last drawn one"},
        {"a cell moved", grid,
         [](World& w) {
             const std::size_t at = w.console.find("position 25, 0");
             w.console.replace(at, 14, "position 26, 0");
         },
         "a grid's sprite not at its cell's top-left"},
        {"a frame warning in a grid", grid,
         [](World& w) {
             w.errors +=
                 "mevrolxx: 1 pixels of the frame colour are on no frame; "
                 "the first at 0, 0\n";
         },
         "a frame warning after a run that did not end whole, or for a grid"},
        // With "-preview": its size is checked against the smaller picture's.
        {"the scaled sheet as it ran", scaled, [](World&) {}, ""},
        {"the mixed block as it ran", mixed, [](World&) {}, ""},
        {"the mixed block not reported", mixed,
         [](World& w) {
             // Rebuilds a run that ended in the error for a sheet without sprites: the first
             // console line, then the message, and its copy with the program's prefix and a bare
             // LF. Console and copy agree, so that the missing scale error is the rule that is
             // broken.
             w.console = w.console.substr(0, w.console.find("\r\n") + 2) +
                         std::string(console::noSpriteData) + "\r\n";
             w.errors = "mevrolxx: " + std::string(console::noSpriteData) + "\n";
         },
         "no scale error for a sheet with a block of two colours"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The exact text is compared, so a row also fails when a different rule notices the
        // alteration first.
        EXPECT_EQ(checkAlteredInput(row.input, row.alter), row.broken);
    }
}

// The plain rules of the object frames and the overlay pairs catch a run whose outputs leave them.
TEST(FuzzInputs, ChecksCatchAlteredLayouts) {
    using World = memory::World;
    struct Row {
        const char* seed;
        void (*alter)(World& world);
        const char* broken;
    };
    // Each text replacement has the length of what it replaces. The last row flips bit 4 at index
    // 3 + 64 + 63 = 130, past three header bytes and the first sprite's 64 to the final byte of
    // the second sprite's block.
    const Row rows[] = {
        {"objects-beside-frames",
         [](World& w) {
             std::string& source = w.files["out.asm"];
             source.replace(source.find("_object_1 = 3"), 13, "_object_1 = 4");
         },
         "an object's constants are not those of the object frame"},
        {"objects-beside-frames",
         [](World& w) {
             std::string& c = w.files["out.c"];
             c.replace(c.find("_object_2_rows = 2"), 18, "_object_2_rows = 1");
         },
         "an object's C constants are not those of the object frame"},
        {"objects-beside-frames",
         [](World& w) {
             std::string& console = w.console;
             console.replace(console.find("sprite: 4 at position 75, 22"), 28,
                             "sprite: 4 at position 75, 23");
         },
         "a sprite where the plain rule of the frames has none"},
        {"colours-overlay-pair", [](World& w) { w.files["out.spd"][3 + 64 + 63] ^= char{0x10}; },
         "SpritePad flag bit 4 without an overlay pair, or a pair without it"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seed);
        std::string input;
        for (const Seed& seed : seedInputs()) {
            if (seed.name == row.seed) input = seed.input;
        }
        ASSERT_FALSE(input.empty());
        EXPECT_EQ(checkInput(input), "");
        EXPECT_EQ(checkAlteredInput(input, row.alter), row.broken);
    }
}

TEST(FuzzInputs, ChecksCatchAlteredRuns) {
    std::string picture;
    for (const Seed& seed : seedInputs()) {
        if (seed.name == "c-prg-basic-three-sprites") picture = seed.input.substr(optionBytes);
    }
    ASSERT_FALSE(picture.empty());
    picture += '\x04';  // the label name "Ship_2xx..." (see labelNameOf)
    // Address code 3 puts the sprites at $C000. The sheet's three take 3 * 64 = 192 bytes, up to
    // $C0BF, the range that the area warning below quotes.
    const std::uint64_t every = rawBit | spritePadBit | previewBit | cBit | prgBit | basicBit |
                                labelBit | 3u << addressShift;
    using World = memory::World;
    struct Row {
        const char* name;
        std::uint64_t options;
        void (*alter)(World& world);
        std::string broken;
    };
    // Several rows depend on small details. An inserted 1 before the count makes 3 read as 13. The
    // search from size - 3 steps over the final CR LF, so that the resize drops exactly the last
    // console line. Rows with address code 6 clear the bits of code 3 first, since 3 | 6 would be
    // 7.
    const Row rows[] = {
        {"as it ran", every, [](World&) {}, ""},
        {"a raw block's last byte", every, [](World& w) { fileOf(w, "out.bin").back() = 1; },
         "a raw block does not end in 0"},
        {"a raw byte", every, [](World& w) { fileOf(w, "out.bin")[0] ^= 1; },
         "SpritePad bytes differ from the raw file"},
        {"a line more in the source", every, [](World& w) { fileOf(w, "out.asm") += "\r\n"; },
         "the source file does not hold 3 whole blocks"},
        {"the count constant", every,
         [](World& w) {
             std::string& source = fileOf(w, "out.asm");
             source.insert(source.find("_count = ") + 9, "1");
         },
         "a wrong count line"},
        {"a SpritePad flag", every,
         [](World& w) {
             // Index 3 + 63 is the last byte of the first sprite's block behind the three header
             // bytes. Changing bit 7 there leaves the 63 bytes of pixels alone, so the flag is
             // what disagrees with the source's colour table.
             char& flag = fileOf(w, "out.spd")[3 + 63];
             flag = static_cast<char>(flag ^ 0x80);
         },
         "a colour table entry differs from the SpritePad flag"},
        {"no SpritePad file", every, [](World& w) { w.files.erase("out.spd"); }, "no file out.spd"},
        {"a file no option names", every, [](World& w) { w.files["out.xyz"] = ""; },
         "a file was written that no option names: out.xyz"},
        {"the exit status", every, [](World& w) { w.exitStatus = 1; },
         "exit status 1 after a run without one"},
        {"the C file's last byte", every, [](World& w) { fileOf(w, "out.c").pop_back(); },
         "a C line does not end in CR LF"},
        {"the PRG load address", every, [](World& w) { ++fileOf(w, "out.prg")[0]; },
         "the PRG file's load address is not the sprites' address"},
        {"a BASIC line in small letters", every,
         [](World& w) {
             std::string& basic = fileOf(w, "out.bas");
             basic.replace(basic.find("DATA"), 4, "data");
         },
         "a BASIC line not in capitals"},
        {"a byte after the preview", every, [](World& w) { fileOf(w, "out.png") += 'x'; },
         "bytes after the preview's IEND"},
        {"no preview", every, [](World& w) { w.files.erase("out.png"); }, "no file out.png"},
        {"a line on standard error", every, [](World& w) { w.errors += "junk\n"; },
         "standard error holds another line: junk"},
        {"the picture", every, [](World& w) { fileOf(w, "sheet.bmp") += 'x'; },
         "the source picture was changed"},
        {"input read without -p", every, [](World& w) { w.inputConsumed = 1; },
         "input read wrongly"},
        {"a progress line less", every,
         [](World& w) { w.console.resize(w.console.rfind("\r\n", w.console.size() - 3) + 2); },
         "fewer sprites than the plain rule of the frames finds"},
        {"an output after the address error", (every & ~addressBits) | 6u << addressShift,
         [](World& w) { w.files["out.c"] = ""; }, "output files after the address [$10000] error"},
        {"an output after the one that cannot be created", every | rawUncreatableBit,
         [](World& w) { w.files["out.c"] = ""; }, "an output after the failing one"},
        {"the option error without its copy", (every & ~addressBits) | 6u << addressShift,
         [](World& w) { w.errors.clear(); },
         "standard error holds more than the address [$10000] error's copy"},
        {"an error line without its copy", every | rawUncreatableBit,
         [](World& w) { w.errors.clear(); },
         "the error lines' copies on standard error are not the error lines"},
        // The sheet's sprites lose pixels to the multicolour packing: "-strict" ends with its
        // error.
        {"no -strict error after a warning", every | strictBit,
         [](World& w) {
             // Removes all three traces of the error together: the console line, its copy on
             // standard error and the exit status. If one were left, it could break another rule
             // before this one.
             w.console.erase(w.console.find("Error: Warnings with -strict.\r\n"));
             w.errors.erase(w.errors.find("mevrolxx: Error: Warnings with -strict.\n"));
             w.exitStatus = 0;
         },
         "no -strict error after a warning"},
        {"a -strict error without a warning", every | strictBit,
         [](World& w) { w.errors = "mevrolxx: Error: Warnings with -strict.\n"; },
         "the -strict error without a warning or after another error"},
        {"an area warning the address does not meet", every,
         [](World& w) {
             w.errors +=
                 "mevrolxx: the sprites at $C000-$C0BF meet the screen at $0400; the "
                 "VIC-II would not show them there\n";
         },
         "the sprite address's area warnings are wrong"},
        {"a BASIC warning that suggests the address given", every,
         [](World& w) {
             w.errors +=
                 "mevrolxx: the BASIC listing takes $0801-$C100 on the C64, past the "
                 "sprites at $C000; -at $C000 is the lowest that fits\n";
         },
         "a BASIC listing's suggested address that is none: mevrolxx: the BASIC listing takes "
         "$0801-$C100 on the C64, past the sprites at $C000; -at $C000 is the lowest that fits"},
        {"the C header's guard", every | cHeaderBit,
         [](World& w) {
             std::string& header = fileOf(w, "out.h");
             header.replace(header.find("#ifndef OUT_H"), 13, "#ifndef OUT_C");
         },
         "a C header line is wrong: #ifndef OUT_C"},
        {"the C file without its include", every | cHeaderBit,
         [](World& w) {
             std::string& c = fileOf(w, "out.c");
             c.replace(c.find("#include"), 8, "#import ");
         },
         "the C file does not include its header"},
        {"a source without -d", every | noSourceBit, [](World& w) { w.files["out.asm"] = ""; },
         "the file out.asm without -d"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(checkAlteredInput(inputOf(row.options, picture), row.alter), row.broken);
    }
}

// The Aseprite checks catch a run that differs from its stacked sheet's in each of the ways the
// harness compares: console, warnings, files, the tags' lines and the refused file's message.
TEST(FuzzInputs, AsepriteChecksCatchEachAlteration) {
    using memory::World;
    std::string tagged;
    std::string grayscale;
    std::string grid;
    for (const Seed& seed : seedInputs()) {
        if (seed.name == "aseprite-tagged") tagged = seed.input;
        if (seed.name == "aseprite-grayscale") grayscale = seed.input;
        if (seed.name == "aseprite-grid") grid = seed.input;
    }
    ASSERT_FALSE(tagged.empty());
    ASSERT_FALSE(grayscale.empty());
    ASSERT_FALSE(grid.empty());
    ASSERT_EQ(checkInput(tagged), "");
    ASSERT_EQ(checkInput(grid), "");
    // The seeds reach their sprites: every frame's, its tags written.
    for (const Seed& seed : seedInputs()) {
        // The grayscale seed is left out as its file is refused, so it has no sprites to report; a
        // row below alters that refusal's message.
        if (seed.name.rfind("aseprite-", 0) != 0 || seed.name == "aseprite-grayscale") continue;
        SCOPED_TRACE(seed.name);
        World world = worldOf(seed.input);
        memory::runInMemory(world, [] { return runProgram(platform::arguments()); });
        EXPECT_EQ(world.exitStatus, 0) << world.console;
        EXPECT_NE(world.console.find(" of frame "), std::string::npos);
    }
    World run = worldOf(tagged);
    memory::runInMemory(run, [] { return runProgram(platform::arguments()); });
    EXPECT_NE(run.console.find(" of frame 2 "), std::string::npos);
    EXPECT_NE(run.files.at("out.c").find("s_tag_2_hop_direction = 2"), std::string::npos);
    World cells = worldOf(grid);
    memory::runInMemory(cells, [] { return runProgram(platform::arguments()); });
    EXPECT_NE(cells.console.find("sprite: 3 at position 25, 0 of frame 1 | offset: 3375"),
              std::string::npos)
        << cells.console;
    // The rows point to the strings above rather than copying them, so those must be filled before
    // the table is used and live as long as it.
    const struct {
        const char* name;
        const std::string* input;
        void (*alter)(World&);
        const char* broken;
    } rows[] = {
        {"a progress line without its frame", &tagged,
         [](World& w) {
             // The text with its leading space is 11 characters long. When it is missing, the
             // world stays as it was; without the test for npos, erase would throw.
             const std::size_t at = w.console.find(" of frame 1");
             if (at != std::string::npos) w.console.erase(at, 11);
         },
         "another console than its stacked sheet's"},
        {"no blend warning", &tagged, [](World& w) { w.errors.clear(); },
         "other warnings than its stacked sheet's"},
        {"a tag constant changed", &tagged,
         [](World& w) {
             // Index 9 counted from the underscore is the digit behind the equals sign, so a first
             // frame of 1 becomes 2 and the file keeps its size.
             std::string& c = w.files["out.c"];
             const std::size_t at = c.find("_first = 1");
             if (at != std::string::npos) c[at + 9] = '2';
         },
         "other files than its stacked sheet's"},
        {"the SpritePad 2 animations as for other sheets", &tagged,
         [](World& w) { w.files["out.spd"][5] = 0; }, "other files than its stacked sheet's"},
        {"a grid's frame read past its last drawn cell", &grid,
         [](World& w) {
             // The position begins 22 characters into the text that was found. Six characters, 25,
             // 0 and a space, give way to 0, 22 and a space, which moves the sprite from the top
             // row to the left edge 22 pixels down and keeps the line's length.
             const std::size_t at = w.console.find("sprite: 3 at position 25, 0 of frame 1");
             if (at != std::string::npos) w.console.replace(at + 22, 6, "0, 22 ");
         },
         "a grid's sprite not at its frame's next cell"},
        {"a grid's cell at another offset", &grid,
         [](World& w) {
             const std::size_t at = w.console.find("offset: 3375");
             if (at != std::string::npos) w.console[at + 11] = '6';
         },
         "a grid's sprite at another offset than the stacked sheet's"},
        {"another message for a refused file", &grayscale,
         [](World& w) {
             const std::size_t at = w.console.find("Wrong Aseprite");
             if (at != std::string::npos) w.console[at] = 'w';
         },
         "another console than its stacked sheet's"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(checkAlteredInput(*row.input, row.alter), row.broken);
    }
}

TEST(FuzzInputs, FindingsKeepEveryProperty) {
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(MEVROLXX_FUZZ_FINDINGS_DIR)) {
        if (entry.path().filename() == "README") continue;
        SCOPED_TRACE(entry.path().filename().string());
        // Binary mode hands over the recorded bytes unchanged; line-end translation on Windows
        // could turn a finding into another input.
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string input((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        EXPECT_EQ(checkInput(input), "");
        ++replayed;
    }
    // An empty directory is reported as skipped, so that it does not look like findings replayed
    // with success.
    if (replayed == 0) GTEST_SKIP() << "no fuzzer finding recorded in fuzz/regressions";
}

TEST(FuzzInputs, OptionByteSelectsTheRun) {
    const memory::World plain = worldOf(inputOf(0, "BM"));
    EXPECT_EQ(plain.arguments, (std::vector<std::string>{"-s", "sheet.bmp", "-d", "out.asm"}));
    EXPECT_EQ(plain.files.at("sheet.bmp"), "BM");
    // 0x3FF sets the ten lowest bits: six add the words from -b to -p, one makes the sizes
    // unknown, and three make the source, raw and SpritePad files uncreatable.
    const memory::World all = worldOf(inputOf(0x3FF, "BM"));
    EXPECT_EQ(all.arguments,
              (std::vector<std::string>{"-s", "sheet.bmp", "-d", "out.asm", "-b", "out.bin", "-f",
                                        "out.spd", "-v", "-hex", "-acme", "-p"}));
    EXPECT_TRUE(all.unknownSizes);
    EXPECT_EQ(all.uncreatable, (std::set<std::string>{"out.asm", "out.bin", "out.spd"}));
    EXPECT_EQ(all.files.at("sheet.bmp"), "BM");
    EXPECT_EQ(
        worldOf(inputOf(spritePadBit | spritePad2Bit, "BM")).arguments,
        (std::vector<std::string>{"-s", "sheet.bmp", "-d", "out.asm", "-f", "out.spd", "-spd2"}));
    // The PNG name; bit 5 then sets the CRCs of the chunks held whole, and only those.
    const memory::World png = worldOf(inputOf(pngNameBit | 0xFF, "BM"));
    EXPECT_EQ(png.arguments[1], "sheet.png");
    EXPECT_FALSE(png.unknownSizes);
    EXPECT_EQ(png.files.count("sheet.bmp"), 0u);
    std::vector<sheets::PngChunk> chunks = sheets::pngChunks(sheets::blankPicture(3, 2, 255));
    const std::string right = sheets::pngFile(chunks);
    // pngFile writes the CRC each chunk carries, so zeroing them after the right file was made
    // gives two files that differ in the CRCs alone.
    for (sheets::PngChunk& chunk : chunks) chunk.crc = 0;
    const std::string zeroed = sheets::pngFile(chunks);
    EXPECT_EQ(worldOf(inputOf(pngNameBit | unknownSizeBit, zeroed)).files.at("sheet.png"), right);
    EXPECT_EQ(worldOf(inputOf(pngNameBit, zeroed)).files.at("sheet.png"), zeroed);
    // The preview: on small sheets and on those too large for one, not in between.
    sheets::Picture small = sheets::blankPicture(28, 23);
    sheets::drawFrame(small, 0, 0);
    const std::vector<std::string> previewed = {"-s",      "sheet.bmp", "-d",
                                                "out.asm", "-preview",  "out.png"};
    EXPECT_EQ(worldOf(inputOf(previewBit, sheets::encodeBmp(small))).arguments, previewed);
    // 28 x 292 pixels are the most below 2^13 + 1; 28 x 293 the least above.
    for (const auto& [rows, kept] : {std::pair{292, true}, std::pair{293, false},
                                     std::pair{40000, false}, std::pair{20000000, true}}) {
        // The header claims the height while the picture has 23 rows. 28 * 292 is 8176, within
        // 8192, and 28 * 293 is 8204, beyond it. A kept preview adds two words to the four of -s
        // and -d. At 20000000 rows the sheet is too large for a preview, and the option is kept
        // again.
        sheets::BmpOptions tall = {.topDown = true, .biHeight = -rows};
        EXPECT_EQ(worldOf(inputOf(previewBit, sheets::encodeBmp(small, tall))).arguments.size(),
                  kept ? 6u : 4u)
            << rows;
    }
    const std::string cut = zeroed.substr(0, zeroed.size() - 1);  // IEND's CRC not whole
    // An IEND chunk is 12 bytes: length, type and CRC, four each. In the cut file it has 11, so it
    // is passed on as it is with its zeroed CRC, while the whole chunks before it get their right
    // ones.
    EXPECT_EQ(worldOf(inputOf(pngNameBit | unknownSizeBit, cut)).files.at("sheet.png"),
              right.substr(0, right.size() - 12) + cut.substr(cut.size() - 11));
}

}  // namespace
}  // namespace mevrolxx::fuzzing
