/*
 * Serves automation calls for one presentation engine instance. It opens a document through the
 * injected opener, answers slide and shape counts and names by 1-based number, keeps a selection,
 * and renders a chosen shape onto the shared clipboard. A slot shared through a weak pointer
 * records which instance is running and which is kept alive while visible. Slide and shape calls
 * go through requireOpen, and after quit every checked call fails through requireRunning.
 * setVisible and quit call shared_from_this, so the object must be owned by a shared_ptr.
 */
#include "EngineApplication.h"

#include "../render/ShapeRenderer.h"
#include "EngineErrors.h"

#include <utility>

namespace deck::engine {

EngineApplication::EngineApplication(PictureClipboard& clipboard, DocumentOpener opener,
                                     std::weak_ptr<InstanceSlot> slot)
    : clipboard_(clipboard), opener_(std::move(opener)), slot_(std::move(slot)) {}

QString EngineApplication::name() const {
    return EngineAutomation::applicationName();
}

void EngineApplication::setVisible(bool visible) {
    requireRunning();
    const auto slot = slot_.lock();
    if (!slot)
        return;
    // While visible, the slot holds a strong reference that keeps this application alive with no
    // other owner. Hiding drops that reference only if this instance is the one being kept.
    if (visible)
        slot->keptVisible = shared_from_this();
    else if (slot->keptVisible.get() == this)
        slot->keptVisible.reset();
}

void EngineApplication::open(const QString& fileName) {
    requireRunning();
    Result<Document> opened = opener_(fileName);
    if (!opened.ok())
        fail(opened.error().cause,
             QStringLiteral("Cannot open \"%1\": %2").arg(fileName, explained(opened.error())));
    // The picture cache is replaced along with the document, so pictures from the previous file
    // are not reused. The selection goes back to 0, which lies outside the 1-based numbers that
    // slideAt accepts.
    pictures_ = PictureCache(keptPicturePixels);
    document_ = std::move(opened).value();
    fileName_ = fileName;
    selectedSlide_ = 0;
    selectedShape_ = 0;
}

void EngineApplication::setViewType(int viewType) {
    requireOpen();
    viewType_ = viewType;
}

int EngineApplication::slideCount() {
    return int(requireOpen().slides.size());
}

int EngineApplication::shapeCount(int slide) {
    return int(slideAt(slide).shapes.size());
}

QString EngineApplication::shapeName(int slide, int shape) {
    return shapeAt(slide, shape).name;
}

void EngineApplication::selectSlide(int slide) {
    // Called only for its range check.
    slideAt(slide);
    selectedSlide_ = slide;
    selectedShape_ = 0;
}

void EngineApplication::selectShape(int slide, int shape) {
    shapeAt(slide, shape);
    selectedSlide_ = slide;
    selectedShape_ = shape;
}

void EngineApplication::copyShape(int slide, int shape) {
    const Shape& chosen = shapeAt(slide, shape);
    // A failed copy leaves nothing behind that could pass for this shape's picture.
    clipboard_.clear();
    const Result<QImage> drawn = renderShape(chosen, pictures_);
    if (!drawn.ok()) {
        const QString reason = explained(drawn.error());
        fail(drawn.error().cause,
             QStringLiteral("Cannot copy shape %1 (\"%2\") on slide %3 of %4: %5")
                 .arg(QString::number(shape), chosen.name, QString::number(slide), fileLabel(),
                      reason),
             reason);
    }
    clipboard_.setPicture(*drawn);
}

void EngineApplication::quit() {
    requireRunning();
    // Letting go of the slot's references may drop the last one but this call's.
    const auto self = shared_from_this();
    // From here on, requireRunning fails, including when it is reached through requireOpen.
    ended_ = true;
    pictures_ = PictureCache(keptPicturePixels);
    document_.reset();
    fileName_.clear();
    if (const auto slot = slot_.lock()) {
        // Slot references are cleared only when they point at this instance, so another instance
        // recorded in the same slot keeps its own.
        if (slot->running.lock().get() == this)
            slot->running.reset();
        if (slot->keptVisible.get() == this)
            slot->keptVisible.reset();
    }
}

void EngineApplication::requireRunning() const {
    if (ended_)
        fail(ErrorCause::ApplicationNotRunning,
             QStringLiteral("The presentation engine is not running."));
}

const Document& EngineApplication::requireOpen() const {
    requireRunning();
    if (!document_)
        fail(ErrorCause::NoPresentationOpen,
             QStringLiteral("No presentation is open in the presentation engine."));
    return *document_;
}

// Slides are numbered from 1: with 3 slides, numbers 1 to 3 are accepted and slide 3 is slides[2],
// while 0 and 4 give NoSuchSlide. Shapes follow the same rule within a slide.
const Slide& EngineApplication::slideAt(int slide) const {
    const Document& document = requireOpen();
    const auto count = qsizetype(document.slides.size());
    if (slide < 1 || slide > count)
        fail(ErrorCause::NoSuchSlide, QStringLiteral("%1 has no slide %2; it has %3.")
                                          .arg(fileLabel(), QString::number(slide),
                                               counted(count, QStringLiteral("slide"))));
    return document.slides[std::size_t(slide - 1)];
}

const Shape& EngineApplication::shapeAt(int slide, int shape) const {
    const Slide& onSlide = slideAt(slide);
    const auto count = qsizetype(onSlide.shapes.size());
    if (shape < 1 || shape > count)
        fail(ErrorCause::NoSuchShape,
             QStringLiteral("Slide %1 of %2 has no shape %3; it has %4.")
                 .arg(QString::number(slide), fileLabel(), QString::number(shape),
                      counted(count, QStringLiteral("shape"))));
    return onSlide.shapes[std::size_t(shape - 1)];
}

// Quotes the file name for messages; after quit the name is empty.
QString EngineApplication::fileLabel() const {
    return QLatin1Char('"') + fileName_ + QLatin1Char('"');
}

} // namespace deck::engine
