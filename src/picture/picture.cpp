// The picture stage: the table of formats and the one place that opens the source picture.
#include "picture/picture.h"

#include "picture/aseprite_picture.h"
#include "picture/bmp_reader.h"
#include "picture/png_reader.h"
#include "text/letter_case.h"

namespace mevrolxx {

namespace {

// Ties file name extensions to readers. A row found by pictureFormatFor goes to readPicture, which
// opens the file and lets that row's reader fill the picture; both Aseprite extensions share one
// reader.
constexpr PictureFormat formats[] = {
    {"bmp", readBmp},
    {"png", readPng},
    {"aseprite", readAsepritePicture},
    {"ase", readAsepritePicture},
};

}  // namespace

const PictureFormat* pictureFormatFor(std::string_view extension) {
    for (const PictureFormat& format : formats) {
        if (sameWithoutCase(extension, format.extension)) return &format;
    }
    return nullptr;
}

// The first refusal ends the loop, so later checks are not asked; an empty list accepts every
// size.
bool sizeAccepted(std::span<const SizeCheck> checks, std::int32_t width, std::int32_t height) {
    for (const SizeCheck check : checks) {
        if (!check(width, height)) return false;
    }
    return true;
}

bool ReadRequest::keepsRows(std::int32_t width, std::int32_t height) const {
    return holdEveryRow || frameless == FramelessRows::kept || canHoldFrame(width, height);
}

ReadFailure readPicture(const std::string& name, const PictureFormat& format, PixelMeaning meaning,
                        Picture& picture, const ReadRequest& request) {
    const platform::FileId file = platform::openForReading(name);
    if (file == platform::noFile) return ReadFailure::notFound;
    // Made only once the open has succeeded, it closes the file after the reader returns or
    // throws.
    const platform::ClosedAtTheEnd closer(file);
    return format.read(file, meaning, picture, request);
}

}  // namespace mevrolxx
