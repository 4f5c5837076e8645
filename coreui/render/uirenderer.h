// UIRenderer: the collector between everything that wants something drawn (elements,
// windows, 2D scene entities) and the UI renderer that draws it. Add operations turn the
// current look of a thing into a render record under its render id; once per frame Flush
// sends the records new since the last flush and the changed ones as CoreUI render
// messages through the graphics interface (a removal goes at once). One per thread that
// uses the interface layer (per-thread singleton).
#pragma once

#include <cstdint>

#include "coreui/render/uirenderdata.h"
#include "foundation/core/ptr.h"
#include "foundation/core/refcounted.h"
#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/math/point.h"
#include "foundation/messaging/message.h"
#include "foundation/util/array.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"

namespace CoreUI {

class FlushUIElement;
class RenderUIElements;
class UpdateUIElement;

class UIRenderer : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(UIRenderer)
    VANTRIS_DECLARE_SINGLETON(UIRenderer)

public:
    UIRenderer();
    ~UIRenderer() override;

    void AddElementRecord(int32_t id, const float2 cornerUV[4], const point corners[4],
                          const int32_t& drawOrder, const float4& colour, const String& texture,
                          int32_t kind, float angle);
    void AddText(int32_t id, const int32_t& drawOrder, const point& topLeft, const point& size,
                 const String& fontName, const float4& colour, const String& text, int32_t align, float angle);
    void AddParticle(int32_t id, const int32_t& drawOrder, const point& position,
                     const float4& colour, const String& particleName, bool loop, bool positionMode,
                     int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6,
                     bool restart = false);
    void AddVideo(int32_t id, const int32_t& drawOrder, const point corners[4], const String& videoName,
                  const String& videoType, bool visible, const float4& colour, bool frozen, bool loop);
    void AddQuad(int32_t id, const int32_t& drawOrder, const point corners[4],
                 const float4& colour, float angle);
    void AddEffect(int32_t id, const int32_t& drawOrder, const point corners[4],
                   const String& effectClass);
    void AddDebugRect(const float4& rect, const int32_t& drawOrder, const float4& colour);

    /// Makes room for `count` more new records before the next flush (a hint: a scene
    /// about to file its entities spares the list its growth steps).
    void ExpectNewRecords(int32_t count);
    /// True while a record of `id` is held (added and not removed since).
    bool Holds(int32_t id) const;
    /// Forgets the record of `id` and tells the renderer to drop it.
    void RemoveElement(int32_t id);
    /// Sends what changed since the last flush; once per frame.
    void Flush();
    /// Tells the renderer to drop every record of this thread and forgets all records.
    void FlushAll();

    void LoadTexture(const String& name, bool flag);
    void LoadTextureKeep(const String& name);
    void UnloadTexture(const String& name);
    void ReleaseTexture(const String& name);
    void LoadGrayTexture(const String& name);
    void SetPause(bool paused);

protected:
    /// Hands a message to the graphics interface at once (tests override it to watch).
    virtual void Send(const RefPtr<Messaging::Message>& msg);

private:
    /// A pending change of a held record.
    struct Held {
        UIRenderData record;
        bool removed = false;
    };
    /// A held id. A removed one is only marked: leaving a level removes thousands of
    /// records, and erasing each from the sorted table would move the rest every time; the
    /// next flush drops the marked ones in one pass. `fresh` is the place of the id's
    /// record in `newRecords_` while that record waits for the flush (valid while it is
    /// inside the list and holds the id).
    struct Entry {
        int32_t id;
        int32_t fresh;
        bool removed;
    };

    /// Files a record with the id: `fill` writes it into a default record. A new id's record
    /// is built in its place in `newRecords_`, where it waits for the flush (a second one
    /// before the flush replaces it); a known id's goes to `updates_`.
    template <class Fill>
    void Put(int32_t id, Fill&& fill);
    /// Index of the first entry whose id is not below `id` (entries ascend by id).
    int32_t LowerBound(int32_t id) const;
    /// True while the entry's record waits in `newRecords_`.
    bool IsFresh(const Entry& entry) const {
        return entry.fresh < newRecords_.Size() && newRecords_[entry.fresh].id == entry.id;
    }
    /// A default record appended to `newRecords_` for the id, the list's room doubled when
    /// full (a level brings thousands in one frame; each growth moves the records once).
    UIRenderData& AppendNew(int32_t id);
    /// Readies `newRecords_` for sending: the records of ids removed since are dropped and
    /// the rest put in id order, the order the renderer takes new records in.
    void SettleNewRecords();
    static int32_t ThreadId();

    // The ids the renderer holds or will hold after the next flush, ascending. The
    // renderer keeps the records; the collector only needs their ids once they are sent.
    Array<Entry> entries_;
    int32_t removedRecords_ = 0;  // marked in `entries_`
    // The records of new ids since the last flush, in the order they came.
    Array<UIRenderData> newRecords_;
    int32_t removedNew_ = 0;  // records in `newRecords_` of ids removed since
    int32_t lastNewId_ = 0;
    bool newInIdOrder_ = true;

    Array<UIRenderData> debugRecords_;
    SortedMap<int32_t, Held> updates_;
    Array<UIRenderData> updateList_;
    // The messages Flush sends, used again once the receiver has let go.
    RefPtr<RenderUIElements> renderMessage_;
    RefPtr<UpdateUIElement> updateMessage_;
    RefPtr<FlushUIElement> removeMessage_;  // what RemoveElement sends, used again
    bool updatesPending_ = false;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::UIRenderer);
