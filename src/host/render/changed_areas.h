#pragma once

#include <cstdint>
#include <vector>

#include "host/render/image.h"
#include "host/render/sharp_scaler.h"

namespace host {

// Where two pictures of one size differ: in each band of `bandHeight_px` rows
// (a row of text cells), the runs of columns that differ in any of its rows,
// runs less than `gap_px` apart taken as one. Bands that do not differ give none.
std::vector<PixelRect> changedAreas(const Image& before, const Image& after, int bandHeight_px, int gap_px);

// The areas of one band, rows [top, bottom), from the columns that changed in
// it (an entry for each pixel column, not 0 where it changed), added to `areas`.
void addBandAreas(const std::vector<std::uint8_t>& changedColumns, int top_px, int bottom_px, int gap_px,
                  std::vector<PixelRect>& areas);

}  // namespace host
