// Win32TimeManager: advances every attached time source once per frame from the frame
// timer, pauses and continues them together for overlay screens, and keeps their times in
// the world database table "TimeSources" (one row per source, keyed by class name).
#pragma once

#include <cstdint>

#include "foundation/core/ptr.h"
#include "foundation/core/singleton.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"
#include "game/manager.h"
#include "game/win32timesource.h"

namespace Db {
class Database;
}

class Win32TimeManager : public Game::Manager {
    VANTRIS_DECLARE_CLASS(Win32TimeManager)
    VANTRIS_DECLARE_SINGLETON(Win32TimeManager)

public:
    Win32TimeManager();
    ~Win32TimeManager() override;

    /// Starts the running count at the frame timer's time.
    void OnActivate() override;
    /// Removes every source.
    void OnDeactivate() override;
    /// Advances every source by the frame timer's delta since the last frame; the step
    /// that spans a level load advances them by nothing.
    void OnFrame() override;
    /// Restores the sources' times from the world database, when it has them. Called for
    /// every level load: the frame step that spans the load is held.
    void OnLoad() override;
    /// Writes one row per source into the world database.
    void OnSave() override;

    /// The source is reset (OnAttach) and advanced from the next frame on.
    void AttachTimeSource(const RefPtr<Win32TimeSource>& source);
    /// A source that is not attached is ignored.
    void RemoveTimeSource(const RefPtr<Win32TimeSource>& source);
    /// The first source of that registered class name (exact match), or null.
    RefPtr<Win32TimeSource> GetTimeSourceByClassName(const ::String& className) const;
    int32_t GetNumTimeSources() const { return timeSources_.Size(); }
    const RefPtr<Win32TimeSource>& GetTimeSourceByIndex(int32_t index) const { return timeSources_[index]; }

    void ResetAllTimeSources();
    /// Pauses nest: each source counts its pauses.
    void PauseAllTimeSources();
    void ContinueAllTimeSources();

    /// The scale pushed to every source each frame.
    void SetFactor(float factor) { factor_ = factor; }
    float GetFactor() const { return factor_; }
    int32_t GetRunningMs() const { return runningMs_; }
    int32_t GetFrameMs() const { return frameMs_; }

    /// The table the sources are saved in.
    static const char* const TableName;

private:
    /// The frame timer's millisecond count; without a timer the last frame's, so no time
    /// passes.
    int32_t FrameTimerMs() const;
    void LoadFrom(const RefPtr<Db::Database>& database);
    void SaveTo(const RefPtr<Db::Database>& database);

    float factor_;
    int32_t runningMs_;
    int32_t frameMs_;
    int32_t lastMs_;
    /// A level was loaded at the frame timer's time loadMs_: the first frame step that
    /// ends later spans the load.
    bool holdingStep_;
    int32_t loadMs_;
    Array<RefPtr<Win32TimeSource>> timeSources_;
};

VANTRIS_REGISTER_CLASS(Win32TimeManager);
