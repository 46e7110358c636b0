// The preview ("-preview"): a picture of what the run found, at twice the sheet's size, as an
// 8-bit indexed PNG.
//
// What it shows, each sheet pixel as 2 × 2 preview pixels:
//   - every pixel the run holds in its palette colour dimmed halfway towards mid grey, every
//     position it does not hold in mid grey (an entry the palette lacks is, like the SpritePad
//     file's colours, C64 colour 0 to 3 for entries 0 to 3, and black above); a sheet read as
//     colours in its C64 colours instead, dimmed the same way;
//   - each sprite handed to the outputs over its 24 × 21 inside as the C64 shows its 63 bytes in
//     the SpritePad file's colours (its own colour, the shared ones, and for a sheet in colours
//     the palette it is drawn in), its frame redrawn in bright green (hires) or bright cyan
//     (multicolour), and its number, black on a white box, in the top-left corner of the inside;
//   - after an illegal colour: the failing sprite's frame in red and its offending pixel, the
//     first above 3 in the reported row, as a red 2 × 2 square with a white ring around it.
// Frames and areas lie at the sheet's linear positions, as the locator and the encoder take
// them: a frame that runs past the right edge carries on in the next row.
//
// Design: the painter (in preview_writer.cpp, with the preview's colours and its number box)
// makes one preview row at a time from the sheet and the kept sprites' records, and the PNG
// writer deflates it at once; no whole picture is ever held. The rows are made in pieces on
// several threads, each with a copy of the painter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "output/outputs.h"
#include "output/png_writer.h"

namespace mevrolxx {

// Whether the preview of a `width` × `height` sheet, twice as wide and twice as high, stays
// within 2^31 − 1 pixels.
bool previewFits(std::int32_t width, std::int32_t height);

// The preview writer's finish: the whole PNG, on every end, of the sprites handed to the outputs
// (and the failing one after an illegal colour), painted and compressed on as many threads as the
// PNG writer takes. Fails when the PNG could not be made (memory, the compressor) or bytes are
// lost; the file then holds no whole PNG.
OutputFailure writePreview(OutputFile& file, const OutputFormat& format, const RunOutcome& outcome);

// The preview's writer ("-preview"): written whole by its finish, from the kept sprites; only for
// sheets whose preview fits.
extern const OutputWriter previewWriter;

}  // namespace mevrolxx
