// GameTask: one goal of the story given to the player, a row of the world's
// "_Instance_Task" with a state that scripts move from not started to running to
// completed. Only its Guid and State are written back.
#pragma once

#include <cstdint>

#include "db/database.h"
#include "db/reader.h"
#include "db/writer.h"
#include "foundation/core/rttimacros.h"
#include "foundation/util/array.h"
#include "foundation/util/guid.h"
#include "foundation/util/string.h"

class GameTask : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(GameTask)

    enum State : int32_t { None = 0, NotStarted = 1, Running = 2, Completed = 3 };

    GameTask();
    ~GameTask() override;

    void LoadFromDb(const RefPtr<Db::Reader>& reader);
    void SaveToDb(const RefPtr<Db::Writer>& writer);

    /// "notstarted", "running", "completed" -> 1, 2, 3; anything else is fatal.
    static int32_t StringToState(const String& text);
    static const char* StateToString(int32_t state);

    int32_t GetState() const { return state_; }
    void SetState(int32_t state) { state_ = state; }
    const Guid& GetGuid() const { return guid_; }
    bool IsLoaded() const { return isLoaded_; }
    const String& GetName() const { return name_; }
    const Array<Guid>& GetChildren() const { return children_; }

private:
    Array<Guid> children_;
    Guid guid_;
    Guid text_;
    Guid easyText_;
    String name_;
    bool isLoaded_;
    int32_t state_;
};

VANTRIS_REGISTER_CLASS(GameTask);
