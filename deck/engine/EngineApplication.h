#pragma once

#include "../Engine.h"
#include "../Model.h"
#include "../render/PictureCache.h"
#include "InstanceSlot.h"

#include <memory>
#include <optional>

namespace deck::engine {

// The running engine as the extraction drives it: one open presentation, read once and kept in
// memory, its slides and shapes counted from 1. Every failure throws AppError naming the file
// and, where there is one, the slide and the shape.
class EngineApplication final : public PresentationApplication,
                                public std::enable_shared_from_this<EngineApplication> {
public:
    EngineApplication(PictureClipboard& clipboard, DocumentOpener opener,
                      std::weak_ptr<InstanceSlot> slot);

    QString name() const override;
    void setVisible(bool visible) override;
    void open(const QString& fileName) override;
    void setViewType(int viewType) override;
    int slideCount() override;
    int shapeCount(int slide) override;
    QString shapeName(int slide, int shape) override;
    void selectSlide(int slide) override;
    void selectShape(int slide, int shape) override;
    void copyShape(int slide, int shape) override;
    void quit() override;

    // The slide and shape chosen last (0 while none is), and the view asked for.
    int selectedSlide() const { return selectedSlide_; }
    int selectedShape() const { return selectedShape_; }
    int viewType() const { return viewType_; }

private:
    // Decoded pixels kept between copies: a few large pictures, so that memory stays near that
    // of one copy when no picture is shown twice.
    static constexpr std::int64_t keptPicturePixels = 16LL * 1000 * 1000;

    void requireRunning() const;
    const Document& requireOpen() const;
    const Slide& slideAt(int slide) const;
    const Shape& shapeAt(int slide, int shape) const;
    QString fileLabel() const;

    PictureClipboard& clipboard_;
    DocumentOpener opener_;
    std::weak_ptr<InstanceSlot> slot_;
    bool ended_ = false;
    std::optional<Document> document_;
    // The open presentation's decoded pictures, so that a picture several shapes show (a logo
    // on every slide) is decoded once; emptied whenever the presentation goes.
    PictureCache pictures_{keptPicturePixels};
    QString fileName_;
    int selectedSlide_ = 0;
    int selectedShape_ = 0;
    int viewType_ = 0;
};

} // namespace deck::engine
