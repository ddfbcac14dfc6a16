#pragma once

#include "BlipStore.h"
#include "Records.h"
#include "deck/Model.h"

#include <vector>

namespace deck::ppt {

// Reads the top-level shapes of one drawing (an OfficeArtDgContainer), in drawing order, with
// groups holding their members. The group shape that stands for the whole slide canvas is not
// a shape of its own, nor are deleted shapes. depth is the nesting level of the container.
Result<std::vector<Shape>> readDrawingShapes(const RecordReader& records, const Record& dgContainer,
                                             BlipStore& blips, int depth);

} // namespace deck::ppt
