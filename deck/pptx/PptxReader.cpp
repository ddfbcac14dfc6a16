/*
 * Reads a whole presentation package into a Document: it finds the main part through the
 * package-level relationships, collects the slide parts named by p:sldIdLst, then reads each
 * slide's shape tree in list order. One TemplateCache and one PictureStore serve every slide. The
 * cache loads each layout and master once, keeping their placeholder templates, the master's theme
 * and the colour schemes. A slide's colours are built in layers: the master's theme colours under
 * the master's colour map, then the layout's override, then the slide's own override. The first
 * error at any step ends the whole read and is returned as it is.
 */
#include "PptxReader.h"

#include "PictureStore.h"
#include "Placeholders.h"
#include "ShapeTreeReader.h"
#include "ThemeStyles.h"
#include "deck/Limits.h"
#include "deck/Open.h"
#include "deck/package/Package.h"
#include "deck/package/PartName.h"
#include "deck/package/Xml.h"

#include <QHash>
#include <cstring>
#include <memory>

namespace deck::pptx {

namespace {

using package::Package;
using package::Relationships;
using package::XmlDocument;

// Both the read of the part's bytes and the parse can fail, and either error is passed on
// unchanged, so callers only need to check one result.
Result<std::unique_ptr<XmlDocument>> readXml(Package& package, const QString& partName) {
    auto bytes = package.readXmlPart(partName);
    if (!bytes.ok())
        return bytes.error();
    return package::parseXml(*bytes, partName);
}

// Compares the root element's qualified name as written, prefix included, against the expected
// one.
bool rootIs(const XmlDocument& document, const char* name) {
    return std::strcmp(document.document_element().name(), name) == 0;
}

// The placeholders of the layouts and masters, read once each however many slides use them.
class TemplateCache {
public:
    // The cache holds the package by reference, so the package must outlive it.
    explicit TemplateCache(Package& package) : package_(package) {}

    struct Templates {
        std::shared_ptr<const PlaceholderTemplates> layout;
        std::shared_ptr<const PlaceholderTemplates> master;
        // The master's theme colours under the master's colour map, then the layout's override.
        ColourScheme colours;
        std::shared_ptr<const ThemeStyles> theme; // the master's
    };

    // The layout and master of a slide, from the slide's relationships. A slide without layout, or
    // a layout without master, has none to inherit from.
    Result<Templates> forSlide(const Relationships& slideRelationships) {
        // A default Templates has null layout, master and theme pointers and default colours,
        // which is what a slide without a usable layout link gets.
        Templates templates;
        const auto* layoutLink = slideRelationships.firstOfType(QStringLiteral("slideLayout"));
        if (!layoutLink || layoutLink->targetPart.isEmpty() ||
            !package_.hasPart(layoutLink->targetPart))
            return templates;
        // A layout is loaded asking for its slideMaster relationship, so its nextPart names the
        // master to load next.
        auto layout = load(layoutLink->targetPart, QStringLiteral("slideMaster"));
        if (!layout.ok())
            return layout.error();
        templates.layout = layout->templates;
        // A layout whose master is missing still yields the layout's templates, with no master
        // templates, theme or colours.
        if (layout->nextPart.isEmpty() || !package_.hasPart(layout->nextPart))
            return templates;
        // Passing "theme" makes load treat the part as a master, reading its theme and its
        // p:clrMap.
        auto master = load(layout->nextPart, QStringLiteral("theme"));
        if (!master.ok())
            return master.error();
        templates.master = master->templates;
        templates.colours = master->colours;
        // The layout's override is applied after the master's own mapping, so where both name a
        // colour, the layout wins.
        templates.colours.mapWith(layout->colourMapOverride);
        templates.theme = master->theme;
        return templates;
    }

private:
    struct Loaded {
        std::shared_ptr<const PlaceholderTemplates> templates;
        QString nextPart;                          // the master of a layout, the theme of a master
        std::shared_ptr<const ThemeStyles> theme;  // a master's
        ColourScheme colours;                      // a master's: its theme under its colour map
        ColourScheme::ColourMap colourMapOverride; // a layout's a:overrideClrMapping
    };

    Result<Loaded> load(const QString& partName, const QString& nextType) {
        // Entries are keyed by package::partKey, so names that give the same key share one entry.
        // Only successful loads are stored: a part that fails is read again, and fails again, for
        // each slide that uses it.
        const QString key = package::partKey(partName);
        if (const auto found = loaded_.constFind(key); found != loaded_.constEnd())
            return *found;
        auto document = readXml(package_, partName);
        if (!document.ok())
            return document.error();
        Loaded loaded;
        // A missing p:cSld or p:spTree gives a null node, which pugixml's child() passes through
        // without failing.
        const pugi::xml_node tree =
            (*document)->document_element().child("p:cSld").child("p:spTree");
        loaded.templates =
            std::make_shared<const PlaceholderTemplates>(PlaceholderTemplates::fromShapeTree(tree));
        if (!nextType.isEmpty()) {
            auto relationships = package_.relationships(partName);
            if (!relationships.ok())
                return relationships.error();
            // Only the first relationship of the requested type is followed.
            if (const auto* next = relationships->firstOfType(nextType))
                loaded.nextPart = next->targetPart;
        }
        const pugi::xml_node root = (*document)->document_element();
        // The requested next type decides the role: a master reads its theme and its colour map,
        // while a layout reads only its a:overrideClrMapping.
        if (nextType == QLatin1String("theme")) {
            auto theme = loadTheme(loaded.nextPart);
            if (!theme.ok())
                return theme.error();
            loaded.theme = std::move(*theme);
            // Without a theme the colours stay default, but the master's colour map is still
            // applied to them.
            if (loaded.theme)
                loaded.colours = loaded.theme->colours;
            loaded.colours.mapWith(ColourScheme::readMap(root.child("p:clrMap")));
        } else {
            loaded.colourMapOverride =
                ColourScheme::readMap(root.child("p:clrMapOvr").child("a:overrideClrMapping"));
        }
        // The entry is stored in the hash and also returned; its shared pointers mean every slide
        // using this part shares one PlaceholderTemplates and one ThemeStyles.
        loaded_.insert(key, loaded);
        return loaded;
    }

    // A master's theme: its colours and its line and effect styles; none when the master has no
    // theme part.
    Result<std::shared_ptr<const ThemeStyles>> loadTheme(const QString& themePart) {
        // A missing theme part gives an empty pointer rather than an error, so a master without a
        // theme still loads.
        if (themePart.isEmpty() || !package_.hasPart(themePart))
            return std::shared_ptr<const ThemeStyles>();
        auto theme = readXml(package_, themePart);
        if (!theme.ok())
            return theme.error();
        return readThemeStyles(std::move(*theme));
    }

    Package& package_;
    QHash<QString, Loaded> loaded_;
};

// Parses one slide part, checks that its root is p:sld, resolves its layout and master through the
// cache, and reads its shape tree against them.
Result<Slide> readSlide(Package& package, const QString& slidePart, PictureStore& pictures,
                        TemplateCache& templates) {
    auto document = readXml(package, slidePart);
    if (!document.ok())
        return document.error();
    if (!rootIs(**document, "p:sld"))
        return makeError(ErrorCause::Damaged,
                         QStringLiteral("the part %1 is no slide").arg(slidePart));
    auto relationships = package.relationships(slidePart);
    if (!relationships.ok())
        return relationships.error();
    auto slideTemplates = templates.forSlide(*relationships);
    if (!slideTemplates.ok())
        return slideTemplates.error();

    // The slide's override is applied to a copy, so the cached master and layout colours stay as
    // they were for the other slides.
    ColourScheme colours = slideTemplates->colours;
    colours.mapWith(ColourScheme::readMap(
        (*document)->document_element().child("p:clrMapOvr").child("a:overrideClrMapping")));
    // The context takes raw pointers into the cached templates; the cache and slideTemplates both
    // keep them alive while the shapes are read.
    const SlideContext context{pictures,
                               *relationships,
                               slideTemplates->layout.get(),
                               slideTemplates->master.get(),
                               std::move(colours),
                               slideTemplates->theme.get()};
    ShapeTreeReader reader(context);
    auto shapes = reader.read((*document)->document_element().child("p:cSld").child("p:spTree"));
    // The slide part's name is put before the detail, for example "/ppt/slides/slide3.xml: the
    // slide has more than …", so the error says which slide failed.
    if (!shapes.ok())
        return Error{shapes.error().cause,
                     slidePart + QStringLiteral(": ") + shapes.error().detail};
    Slide slide;
    slide.shapes = std::move(*shapes);
    return slide;
}

} // namespace

Result<Document> readPresentation(const QString& path, const package::PackageLimits& limits,
                                  PictureBytes keep) {
    auto opened = Package::open(path, limits);
    if (!opened.ok())
        return opened.error();
    // The reference points into opened, which lives until the function returns and so outlasts
    // every reader below.
    Package& package = *opened;

    // The name "/" selects the relationships of the package itself, where the main document link
    // is kept.
    auto packageRelationships = package.relationships(QStringLiteral("/"));
    if (!packageRelationships.ok())
        return packageRelationships.error();
    const auto* main = packageRelationships->firstOfType(QStringLiteral("officeDocument"));
    // A link that is missing, empty or points to an absent part all mean the file is not a
    // presentation.
    if (!main || main->targetPart.isEmpty() || !package.hasPart(main->targetPart))
        return makeError(ErrorCause::NotAPresentation,
                         QStringLiteral("the package has no main document part"));
    const QString mainPart = main->targetPart;
    auto presentation = readXml(package, mainPart);
    if (!presentation.ok())
        return presentation.error();
    if (!rootIs(**presentation, "p:presentation"))
        return makeError(ErrorCause::NotAPresentation,
                         QStringLiteral("the main part %1 is not a presentation (%2)")
                             .arg(mainPart, package.contentType(mainPart)));
    auto mainRelationships = package.relationships(mainPart);
    if (!mainRelationships.ok())
        return mainRelationships.error();

    // All slide references are resolved before any slide is parsed, so an overlong list or a
    // broken reference fails before any slide work is done.
    std::vector<QString> slideParts;
    const pugi::xml_node slideList = (*presentation)->document_element().child("p:sldIdLst");
    for (pugi::xml_node slideId : slideList.children("p:sldId")) {
        // The check comes before the push, so with a limit of N the (N+1)th p:sldId entry is the
        // one that fails.
        if (slideParts.size() >= std::size_t(limits::maxSlides))
            return makeError(
                ErrorCause::LimitExceeded,
                QStringLiteral("the presentation has more than %1 slides").arg(limits::maxSlides));
        // The r:id text is trimmed before it is looked up among the main part's relationships.
        const QString id = QString::fromUtf8(slideId.attribute("r:id").value()).trimmed();
        const auto* link = mainRelationships->byId(id);
        if (!link || link->targetPart.isEmpty() || !package.hasPart(link->targetPart))
            return makeError(ErrorCause::Damaged,
                             QStringLiteral("slide %1 of the list (%2) has no slide part")
                                 .arg(slideParts.size() + 1)
                                 .arg(id));
        slideParts.push_back(link->targetPart);
    }

    Document document;
    document.path = path;
    document.slides.reserve(slideParts.size());
    PictureStore pictures(package, keep);
    TemplateCache templates(package);
    // Slides are read in list order, and the first slide that fails ends the whole read.
    for (const QString& slidePart : slideParts) {
        auto slide = readSlide(package, slidePart, pictures, templates);
        if (!slide.ok())
            return slide.error();
        document.slides.push_back(std::move(*slide));
    }
    return document;
}

} // namespace deck::pptx

namespace deck {

Result<Document> readPptx(const QString& path, const OpenOptions& options) {
    // The empty braces pass a default-constructed PackageLimits; only the picture-bytes choice is
    // taken from the options.
    return pptx::readPresentation(path, {}, options.pictureBytes);
}

} // namespace deck
