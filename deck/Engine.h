#pragma once

#include "platform/Clipboard.h"
#include "platform/PresentationApplication.h"

#include <memory>

namespace deck {

// The engine as the presentation application: one instance per process. create() starts it
// or reaches the running one; attach() fails while none runs; quit() ends it; an instance
// that nobody made visible ends with its last reference.
class EngineAutomation : public PresentationAutomation {
public:
    explicit EngineAutomation(PictureClipboard& clipboard);
    ~EngineAutomation() override;

    std::shared_ptr<PresentationApplication> create() override;
    std::shared_ptr<PresentationApplication> attach() override;

    // The name the engine reports for itself.
    static QString applicationName();

private:
    PictureClipboard& clipboard_;
    struct Running;
    std::shared_ptr<Running> running_;
};

} // namespace deck
