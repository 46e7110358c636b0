// Reads an indexed PNG source picture: signature, chunk walk, IHDR/PLTE/IDAT/IEND and the five
// row filters, into the same PixelBuffer the BMP reader fills.
#pragma once

#include <cstdint>
#include <memory>

#include "picture/picture.h"

namespace mevrolxx {

// The IHDR fields as read from the file; every field is 0 until read.
struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitDepth = 0;
    std::uint8_t colourType = 0;
    std::uint8_t compressionMethod = 0;
    std::uint8_t filterMethod = 0;
    std::uint8_t interlaceMethod = 0;
};

// What a load learnt besides the pixels: the header and how much image data it decoded.
struct PngImage {
    PngHeader header;
    // Image data bytes out of the zlib stream, filter bytes included.
    std::uint64_t bytesInflated = 0;
    std::uint64_t rowsDecoded = 0;  // whole rows among them
};

// Reads `file` front to back: the signature, IHDR and its checks, then chunk after chunk to IEND.
// Fills the 256 entries of `palette` from PLTE (present only where PLTE has them) and holds in
// `pixels` the rows a frame can reach, one byte per pixel whatever the bit depth. The pixels of
// an RGB or RGBA file are read as colours into `colours` (picture_colours.h; nowhere when it is
// nullptr), those of an indexed one too with PixelMeaning::colours and `colours`. Memory grows
// with the rows decoded, never with what IHDR claims. Returns the first failure met (signature,
// damage, format, interlace, size, in that order of the checks; then damage, size or too many
// colours as the rows come); after one, `pixels` is unusable. Throws std::bad_alloc when memory
// for the rows or for zlib cannot be had. Right after IHDR's checks, returns sizeRefused when one
// of the request's size checks refuses its width and height. With FramelessRows::dropped a
// picture that cannot hold a frame keeps no row (ReadRequest::keepsRows): its image data is
// inflated and its filter bytes checked to the end all the same. With holdEveryRow every row is
// held.
ReadFailure loadPng(platform::FileId file, PngImage& image, PixelBuffer& pixels,
                    PicturePalette& palette, PixelMeaning meaning = PixelMeaning::pens,
                    PictureColours* colours = nullptr, const ReadRequest& request = {});

// Rows of RGBA pixels (4 bytes each, top row first) made into a picture as the rows of an RGBA
// PNG of that size are: the same slots, held rows and frame-colour notes. For pictures drawn by
// other readers (the stacked frames of an Aseprite file), so that they read exactly as that PNG.
class RgbaRows {
public:
    // Starts a picture of `width` x `height` pixels read as colours into `colours`, its rows held
    // as `request` asks (its size checks are the caller's).
    RgbaRows(std::uint32_t width, std::uint32_t height, PictureColours& colours,
             const ReadRequest& request = {});
    ~RgbaRows();
    RgbaRows(const RgbaRows&) = delete;
    RgbaRows& operator=(const RgbaRows&) = delete;

    // The next row, `width` pixels. Fails on a 256th colour; a lack of memory throws.
    ReadFailure add(const std::uint8_t* row);

    // Hands the held rows to `pixels` (width and height set); only once every row is added.
    void finish(PixelBuffer& pixels);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The PNG reader of the picture stage.
ReadFailure readPng(platform::FileId file, PixelMeaning meaning, Picture& picture,
                    const ReadRequest& request = {});

}  // namespace mevrolxx
