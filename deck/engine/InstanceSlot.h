#pragma once

#include <memory>

namespace deck::engine {

class EngineApplication;

// Where the automation object keeps its running instance. The weak reference lets an instance
// end with its last user; the strong one keeps a visible instance alive until it quits.
struct InstanceSlot {
    std::weak_ptr<EngineApplication> running;
    std::shared_ptr<EngineApplication> keptVisible;
};

} // namespace deck::engine
