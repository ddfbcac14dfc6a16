/*
 * Runs the engine as one shared instance per automation object. The object keeps a slot with a
 * weak reference to the running instance. create() hands back that instance while anyone still
 * holds it, and starts a new one otherwise. attach() only ever hands back an existing instance.
 * Each started instance is given the slot as a weak reference, too.
 */
#include "Engine.h"

#include "Open.h"
#include "engine/EngineApplication.h"
#include "engine/EngineErrors.h"
#include "engine/InstanceSlot.h"

#include <utility>

namespace deck {

struct EngineAutomation::Running : engine::InstanceSlot {};

EngineAutomation::EngineAutomation(PictureClipboard& clipboard)
    : EngineAutomation(clipboard, [](const QString& path) { return openPresentation(path); }) {}

EngineAutomation::EngineAutomation(PictureClipboard& clipboard, DocumentOpener opener)
    : clipboard_(clipboard), opener_(std::move(opener)), running_(std::make_shared<Running>()) {}

EngineAutomation::~EngineAutomation() {
    // A visible instance no longer outlives its users once its automation object is gone.
    running_->keptVisible.reset();
}

std::shared_ptr<PresentationApplication> EngineAutomation::create() {
    // The lock fails once the last reference to the earlier instance is gone, and then a fresh
    // instance is started.
    if (auto running = running_->running.lock())
        return running;
    auto started = std::make_shared<engine::EngineApplication>(
        clipboard_, opener_, std::weak_ptr<engine::InstanceSlot>(running_));
    // The slot keeps only a weak reference, so it never keeps the instance alive by itself.
    running_->running = started;
    return started;
}

std::shared_ptr<PresentationApplication> EngineAutomation::attach() {
    if (auto running = running_->running.lock())
        return running;
    engine::fail(ErrorCause::ApplicationNotRunning,
                 QStringLiteral("The presentation engine is not running."));
}

QString EngineAutomation::applicationName() {
    return QStringLiteral("Slide Picture Lifter Engine");
}

int EngineAutomation::errorNumber(ErrorCause cause) {
    return engine::errorNumber(cause);
}

} // namespace deck
