// Base::GameContentServerBase: the process-wide record of which game content the
// application runs (title, title identifier, version) and whether it is open. The
// application fills the three texts after creating it and opens it at start-up.
#pragma once

#include <atomic>

#include "foundation/core/rttimacros.h"
#include "foundation/util/string.h"

namespace Base {

class GameContentServerBase : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(GameContentServerBase)

    /// Closed, texts empty; becomes the process-wide instance.
    GameContentServerBase();
    ~GameContentServerBase() override;

    static GameContentServerBase* Instance() { return instance_.load(std::memory_order_acquire); }
    static bool HasInstance() { return Instance() != nullptr; }

    void Open() { isOpen_ = true; }
    void Close() { isOpen_ = false; }
    bool IsOpen() const { return isOpen_; }

    // Assigned directly by the application.
    String title;
    String titleId;
    String version;

private:
    static std::atomic<GameContentServerBase*> instance_;
    bool isOpen_;
};

}  // namespace Base
