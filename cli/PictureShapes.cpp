/*
 * Collects the shapes a presentation's pictures come from, numbered the way --list numbers them.
 * ByName tests only top-level shapes by their names. ByContent goes through addShowingPictures,
 * which descends into groups, builds dotted numbers and keeps a stack of the enclosing groups so
 * that placedOnSlide can give each member its place on the slide.
 */
#include "PictureShapes.h"

#include "deck/render/ShapePlacement.h"
#include "extract/PictureShapeName.h"

namespace cli {

namespace {

// Adds the shape, or the members of a group that show pictures, in drawing order. Nesting is
// bounded by the readers (limits::maxNestingDepth).
void addShowingPictures(const deck::Shape& shape, int slide, const QString& number,
                        std::vector<const deck::Shape*>& groups, std::vector<PictureShape>& found) {
    if (shape.isGroup) {
        groups.push_back(&shape);
        int place = 0;
        for (const deck::Shape& member : shape.children)
            addShowingPictures(member, slide, number + QLatin1Char('.') + QString::number(++place),
                               groups, found);
        // The stack holds only the groups that enclose the shape being visited; popping after the
        // members keeps this group off its siblings.
        groups.pop_back();
        return;
    }
    if (deck::showsPicture(shape))
        found.push_back({slide, number, deck::placedOnSlide(shape, groups)});
}

} // namespace

std::vector<PictureShape> pictureShapes(const deck::Document& document, Selection selection) {
    std::vector<PictureShape> found;
    int slide = 0;
    for (const deck::Slide& onSlide : document.slides) {
        ++slide;
        int number = 0;
        for (const deck::Shape& shape : onSlide.shapes) {
            ++number;
            if (selection == Selection::ByName) {
                if (isPictureShapeName(shape.name))
                    found.push_back({slide, QString::number(number), shape});
                continue;
            }
            // A fresh stack for each top-level shape, which starts with no enclosing groups.
            std::vector<const deck::Shape*> groups;
            addShowingPictures(shape, slide, QString::number(number), groups, found);
        }
    }
    return found;
}

} // namespace cli
