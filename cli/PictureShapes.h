#pragma once

#include "CommandLine.h"
#include "deck/Model.h"

#include <QString>
#include <vector>

namespace cli {

// One shape whose picture is taken out, in the order pictures are numbered.
struct PictureShape {
    int slide = 0; // from 1
    // Its number on the slide as --list gives it; a member of a group has the group's number,
    // a dot and its place in the group, counted from 1 ("4.2").
    QString number;
    // The shape as it stands on the slide: a member of groups carries the box, turn and flips
    // the groups give it.
    deck::Shape shape;
};

// The shapes of the presentation that give pictures, slide by slide in drawing order.
// ByName: the top-level shapes whose name holds "picture" in any letter case, as the window
// takes them. ByContent: every shape that shows a picture (a picture frame or a shape filled
// with a picture), at the top level and inside groups at any depth, whatever its name.
std::vector<PictureShape> pictureShapes(const deck::Document& document, Selection selection);

} // namespace cli
