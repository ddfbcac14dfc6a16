#pragma once

#include "ColourResolver.h"
#include "PictureStore.h"
#include "Placeholders.h"
#include "ThemeStyles.h"
#include "deck/Model.h"
#include "deck/Result.h"
#include "deck/package/Relationships.h"

#include <pugixml.hpp>
#include <vector>

namespace deck::pptx {

// What the shapes of one slide are read against.
struct SlideContext {
    PictureStore& pictures;
    const package::Relationships& relationships; // of the slide part
    const PlaceholderTemplates* layout = nullptr;
    const PlaceholderTemplates* master = nullptr;
    // The theme's colours as the slide's colour map names them.
    ColourScheme colours;
    const ThemeStyles* theme = nullptr; // the master's theme: its line and effect styles
};

// Reads the shapes of a slide's p:spTree: its top-level p:sp, p:grpSp, p:graphicFrame, p:cxnSp,
// p:pic and p:contentPart in document order, groups with their members; of alternate content,
// the shapes of the branch the engine takes.
class ShapeTreeReader {
public:
    explicit ShapeTreeReader(const SlideContext& context);

    // Too many shapes or groups nested too deep are LimitExceeded.
    Result<std::vector<Shape>> read(pugi::xml_node spTree);

private:
    Result<std::vector<Shape>> readMembers(pugi::xml_node container, int depth);
    // Appends the shapes among the children of parent; alternateDepth counts the
    // mc:AlternateContent elements around them.
    Status readContent(pugi::xml_node parent, int depth, int alternateDepth,
                       std::vector<Shape>& shapes);
    // The shapes of the chosen branch, or of the fallback when the chosen branch leaves a
    // picture with nothing to draw and the fallback has a picture.
    Status readAlternate(pugi::xml_node alternate, int depth, int alternateDepth,
                         std::vector<Shape>& shapes);
    // Reads one element; false when the element is no shape.
    Result<bool> readShape(pugi::xml_node element, int depth, Shape& shape);
    void readBlipFill(pugi::xml_node blipFill, Shape& shape);
    void readGraphicFramePicture(pugi::xml_node frame, Shape& shape);

    SlideContext context_;
    int shapeCount_ = 0;
};

} // namespace deck::pptx
