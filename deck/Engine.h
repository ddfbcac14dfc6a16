#pragma once

#include "Model.h"
#include "Result.h"
#include "platform/Clipboard.h"
#include "platform/PresentationApplication.h"

#include <functional>
#include <memory>

namespace deck {

// How the engine reads a presentation: openPresentation, unless a test gives another.
using DocumentOpener = std::function<Result<Document>(const QString& path)>;

// The engine as the presentation application: one instance per process. create() starts it
// or reaches the running one; attach() fails while none runs; quit() ends it; an instance
// that nobody made visible ends with its last reference.
// The clipboard must outlive the automation object and every instance it made.
class EngineAutomation : public PresentationAutomation {
public:
    explicit EngineAutomation(PictureClipboard& clipboard);
    EngineAutomation(PictureClipboard& clipboard, DocumentOpener opener);
    ~EngineAutomation() override;

    std::shared_ptr<PresentationApplication> create() override;
    std::shared_ptr<PresentationApplication> attach() override;

    // The name the engine reports for itself.
    static QString applicationName();

    // The number an AppError thrown by the engine carries for a failure of this cause.
    static int errorNumber(ErrorCause cause);

private:
    PictureClipboard& clipboard_;
    DocumentOpener opener_;
    struct Running;
    std::shared_ptr<Running> running_;
};

} // namespace deck
