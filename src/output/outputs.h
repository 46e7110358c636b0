// The output stage: the files the run writes, each through the same few steps.
//
// Design: every kind of output is one OutputWriter, a table entry of plain functions over its file,
// written once in the writer's own source (asm_writer, raw_writer, spritepad_writer, ...). The
// run sequence creates the files it was asked for and walks them: the header of each, then each
// sprite's block in each, then each one's finish, told how the run ended; it closes every file
// on every end and learns from the close whether its bytes arrived. Each step returns what went
// wrong, if anything. A writer takes what it is given and writes; it never prints, never ends the
// run and never looks at another output. What a writer needs beyond its own steps (the sprites
// kept for its finish, the picture its finish draws) stands in its entry, and the limits of its
// file in the output's entry of the run's table, so that the run knows no writer by name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "c64/c64_palettes.h"
#include "c64/pen_colours.h"
#include "output/asm_writer.h"
#include "output/output_file.h"
#include "output/spritepad_writer.h"
#include "picture/picture.h"
#include "sprites/sprite_colours.h"
#include "sprites/sprite_encoder.h"

namespace mevrolxx {

// Where the outputs bound to an address (the PRG file, the BASIC listing) put the sprites when the
// command line names none: $2000 (8192), in the VIC-II's first bank past the screen and the
// character ROM image that the VIC-II sees at $1000 to $1FFF.
constexpr std::uint32_t defaultSpriteAddress = 0x2000;

// How the C file ("-c") and its header ("-ch") are written: the array's name (the label name,
// or "sprites"), the number base, the header's file name (empty without "-ch") and the name the C
// file includes it by (empty unless both are written).
struct CFormat {
    std::string arrayName;
    bool hexNumbers = false;
    std::string headerName;
    std::string headerInclude;
};

// How this run writes its outputs, the same for every sprite.
struct OutputFormat {
    SourceFormat source;
    CFormat c;
    SpritePadColours colours;
    // The C64 address of sprite 0's first byte: a multiple of 64 from 0 to $FFC0.
    std::uint32_t spriteAddress = defaultSpriteAddress;
    // The C64 colours as the outputs that draw (the preview) show them: the palette a sheet in
    // colours is drawn in, Pepto's for pens.
    const C64Palette* palette = &peptoPalette();
    // A sheet read as colours: the colour each pixel value is shown in (its C64 colour); nullptr
    // for the sheet's own palette.
    const PicturePalette* pictureShownAs = nullptr;
    // A sheet read as colours: what was decided for it; nullptr for a sheet of pens.
    const ColourDecision* decision = nullptr;
    // The sprites a complete run writes, for a header that names their count (countsSprites);
    // 0 when no writer asked.
    std::ptrdiff_t spriteCount = 0;

    // Whether the sheet was read as colours: the one way the run and the outputs ask it.
    bool inColours() const { return decision != nullptr; }
};

// One packed sprite as every output receives it.
struct SpriteBlock {
    std::ptrdiff_t number = 0;
    // The packing: with pens run-wide from the first multicolour sprite on, with colours the
    // sprite's own.
    bool multicolour = false;
    const SpriteRecord* record = nullptr;
    std::uint8_t ownColour = 0;  // the sprite's C64 colour ($D027 + n)
    OverlayRole overlay = OverlayRole::none;
};

// The sides of a sprite's frame, as bits.
inline constexpr std::uint8_t frameTop = 1;
inline constexpr std::uint8_t frameBottom = 2;
inline constexpr std::uint8_t frameLeft = 4;
inline constexpr std::uint8_t frameRight = 8;
inline constexpr std::uint8_t allFrameSides = frameTop | frameBottom | frameLeft | frameRight;

// A sprite as the run keeps it for the writers that need every sprite at the end.
// A sprite origin as the run keeps it: a picture's sides are below 2^31, so its coordinates fit
// in 32 bits, which keeps a kept sprite at 76 bytes instead of 88.
struct KeptOrigin {
    std::int32_t x = 0;
    std::int32_t y = 0;
    KeptOrigin() = default;
    KeptOrigin(SpriteOrigin origin)  // NOLINT: taken as the origin it is
        : x(static_cast<std::int32_t>(origin.x)), y(static_cast<std::int32_t>(origin.y)) {}
    operator SpriteOrigin() const { return {x, y}; }  // NOLINT
};

// The flags are bit-fields so that the pair's two fit in one byte beside the frame's sides.
struct KeptSprite {
    KeptOrigin origin;
    bool multicolour : 1 = false;
    std::array<std::uint8_t, 64> bytes{};
    std::uint8_t ownColour = 0;
    // The sides of its frame that the preview draws: all four for an ordinary frame, for a cell
    // of an object only those on the object's outline.
    std::uint8_t frameSides = allFrameSides;
    bool overlaid : 1 = false;  // the next sprite lies over it: the under sprite of an overlay pair
    bool overlies : 1 = false;  // it lies over the sprite before: the hires sprite of a pair
};
// What an output that keeps the sprites may cost a sprite at most, its block's share included.
static_assert(sizeof(KeptSprite) <= 76);

// The sprites kept for the finishes, in blocks of a fixed count: growing never moves what is
// kept, so that keeping costs sizeof(KeptSprite) a sprite (76 bytes) and a block at most, with
// no moment of two copies, and the room for the next sprite is had before it is written.
class KeptSprites {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const KeptSprite& operator[](std::size_t k) const {
        return blocks_[k / blockSprites][k % blockSprites];
    }
    const KeptSprite& front() const { return (*this)[0]; }

    // Makes room for one more sprite. Throws std::bad_alloc when it cannot be had; what is kept
    // stays as it is.
    void makeRoom() {
        if (size_ < blocks_.size() * blockSprites) return;
        blocks_.reserve(blocks_.size() + 1);
        blocks_.push_back(std::make_unique<KeptSprite[]>(blockSprites));
    }
    // Keeps `sprite` in the room made for it: never fails.
    void add(const KeptSprite& sprite) {
        blocks_[size_ / blockSprites][size_ % blockSprites] = sprite;
        ++size_;
    }
    // Both at once, for building a list in a test. Throws std::bad_alloc.
    void push_back(const KeptSprite& sprite) {
        makeRoom();
        add(sprite);
    }

    // Reading in order, for range-for.
    struct Iterator {
        const KeptSprites* kept;
        std::size_t k;
        const KeptSprite& operator*() const { return (*kept)[k]; }
        Iterator& operator++() {
            ++k;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return k != other.k; }
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size_}; }

private:
    static constexpr std::size_t blockSprites = 4096;  // some 300 KiB
    std::vector<std::unique_ptr<KeptSprite[]>> blocks_;
    std::size_t size_ = 0;
};

// How the run came to its end, for each output's last step.
struct RunOutcome {
    enum class End {
        complete,       // every sprite was handed to the outputs
        illegalColour,  // a sprite met a colour index above 3, or failed a sheet's colour check
        error,          // any other end through an error after the outputs were created
    };
    End end = End::complete;
    // Every sprite handed to the outputs, in order, when some writer asked for them (Kept);
    // else empty.
    const KeptSprites* kept = nullptr;
    // The sheet's objects in the order met, each once its first sprite was handed to the outputs.
    const std::vector<SheetObject>* objects = nullptr;
    // An Aseprite file's tags as animations of the sprites handed to the outputs; nullptr for
    // other sheets.
    const std::vector<SpriteAnimation>* animations = nullptr;
    // The picture, for the writers that draw it (drawsPicture); nullptr for the others.
    const Picture* picture = nullptr;
    // With End::illegalColour: the failing sprite and the row where its packing stopped; for a
    // sheet in colours, the failing pixel's position instead (else -1: the first pixel above 3
    // in that row).
    SpriteOrigin failingOrigin;
    int illegalRow = spriteHeight;
    std::int64_t failingPixel = -1;
};

// What went wrong in a writer's step.
enum class OutputFailure : std::uint8_t {
    none,
    write,   // bytes did not reach the file
    memory,  // a buffer, a thread or the compressor's state could not be had
};

// `write` when the file has lost bytes, else `none`: the result of every step that only hands
// bytes to its file.
inline OutputFailure writeResult(const OutputFile& file) {
    return file.writeFailed ? OutputFailure::write : OutputFailure::none;
}

// What a writer needs the run to keep of every sprite for its finish.
enum class Kept : std::uint8_t {
    nothing,
    sprites,  // origin, packing and bytes
};

// The steps of one kind of output file; a step that is nullptr writes nothing. `finish` runs
// once on every end after the files were created (a trailer on a complete run, or a file written
// whole at the end).
struct OutputWriter {
    OutputFailure (*header)(OutputFile& file, const OutputFormat& format);
    OutputFailure (*block)(OutputFile& file, const OutputFormat& format, const SpriteBlock& sprite);
    OutputFailure (*finish)(OutputFile& file, const OutputFormat& format,
                            const RunOutcome& outcome);
    Kept kept = Kept::nothing;
    bool drawsPicture = false;   // its finish is handed the picture
    bool countsSprites = false;  // its header is told how many sprites a complete run writes
    // The memory its finish may ask for beyond what it keeps: the run holds that much from the
    // first sprite on and gives it back before the finishes, so that a run that ran out of
    // memory still finishes this output.
    std::size_t finishMemory = 0;
};

}  // namespace mevrolxx
