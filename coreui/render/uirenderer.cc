#include "coreui/render/uirenderer.h"

#include "coreui/render/messages/flushalluielements.h"
#include "coreui/render/messages/flushuielement.h"
#include "coreui/render/messages/loaduigraytexture.h"
#include "coreui/render/messages/loaduitexture.h"
#include "coreui/render/messages/renderuielements.h"
#include "coreui/render/messages/setpause.h"
#include "coreui/render/messages/unloaduitexture.h"
#include "coreui/render/messages/updateuielement.h"
#include "foundation/threading/win360thread.h"
#include "render/display/graphicsinterface.h"

#include <algorithm>
#include <utility>

VANTRIS_IMPLEMENT_CLASS(CoreUI::UIRenderer, "UIRR", Core::RefCounted)
VANTRIS_IMPLEMENT_SINGLETON(CoreUI::UIRenderer)

namespace CoreUI {

namespace {

// The pending changes not marked removed, in the table's order. The list gets its whole
// size at once: grown record by record, thousands of records would be moved again at
// every step, into fresh memory.
template <class Map>
void ValuesOf(const Map& map, Array<UIRenderData>& out) {
    out.Clear();
    out.Reserve(map.Size());
    for (int32_t i = 0; i < map.Size(); i++)
        if (!map.ValueAtIndex(i).removed) out.Append(map.ValueAtIndex(i).record);
}

}  // namespace

UIRenderer::UIRenderer() { VANTRIS_CONSTRUCT_SINGLETON }

UIRenderer::~UIRenderer() { VANTRIS_DESTRUCT_SINGLETON }

int32_t UIRenderer::ThreadId() { return static_cast<int32_t>(Win360::Win360Thread::GetMyThreadId()); }

void UIRenderer::Send(const RefPtr<Messaging::Message>& msg) {
    if (Graphics::GraphicsInterface::HasInstance()) Graphics::GraphicsInterface::Instance()->Send(msg);
}

int32_t UIRenderer::LowerBound(int32_t id) const {
    // Ids mostly arrive ascending (they are handed out in order): a new one goes last.
    if (entries_.IsEmpty() || entries_.Back().id < id) return entries_.Size();
    const Entry* found =
        std::lower_bound(entries_.begin(), entries_.end(), id, [](const Entry& e, int32_t key) { return e.id < key; });
    return static_cast<int32_t>(found - entries_.begin());
}

void UIRenderer::ExpectNewRecords(int32_t count) {
    const int32_t room = newRecords_.Size() + count;
    if (room > newRecords_.Capacity()) newRecords_.Reserve(room);
}

UIRenderData& UIRenderer::AppendNew(int32_t id) {
    if (newRecords_.Size() == newRecords_.Capacity())
        newRecords_.Reserve(newRecords_.Size() < 32 ? 64 : newRecords_.Size() * 2);
    if (id < lastNewId_) newInIdOrder_ = false;
    lastNewId_ = id;
    return newRecords_.AppendInPlace();
}

template <class Fill>
void UIRenderer::Put(int32_t id, Fill&& fill) {
    const int32_t at = LowerBound(id);
    if (at == entries_.Size() || entries_[at].id != id) {
        // The entries double their room when full: a level adds thousands in one frame.
        if (entries_.Size() == entries_.Capacity()) entries_.Reserve(entries_.Size() < 32 ? 64 : entries_.Size() * 2);
        entries_.Insert(at, Entry{id, newRecords_.Size(), false});
        fill(AppendNew(id));
        return;
    }
    Entry& entry = entries_[at];
    if (IsFresh(entry)) {
        // Not sent yet: the renderer takes the latest record of the id as its first.
        UIRenderData& record = newRecords_[entry.fresh];
        record = UIRenderData();
        fill(record);
        if (entry.removed) {
            entry.removed = false;
            removedRecords_--;
            removedNew_--;
        }
    } else if (entry.removed) {
        // Removed since the last flush: the id comes back as a new record.
        entry.removed = false;
        removedRecords_--;
        entry.fresh = newRecords_.Size();
        fill(AppendNew(id));
    } else {
        UIRenderData record;
        fill(record);
        updates_.Add(KeyValuePair<int32_t, Held>(int32_t(id), Held{std::move(record)}));
        updatesPending_ = true;
    }
}

bool UIRenderer::Holds(int32_t id) const {
    const int32_t at = LowerBound(id);
    return at < entries_.Size() && entries_[at].id == id && !entries_[at].removed;
}

void UIRenderer::AddElementRecord(int32_t id, const float2 cornerUV[4], const point corners[4],
                                  const int32_t& drawOrder, const float4& colour,
                                  const String& texture, int32_t kind, float /*angle*/) {
    const int32_t threadId = ThreadId();
    Put(id, [&](UIRenderData& r) {
        UIRenderData::FillQuad(r, id, colour, drawOrder, cornerUV, corners, threadId, texture, kind);
    });
}

void UIRenderer::AddText(int32_t id, const int32_t& drawOrder, const point& topLeft,
                         const point& size, const String& fontName, const float4& colour, const String& text,
                         int32_t align, float angle) {
    Put(id, [&](UIRenderData& r) {
        r = UIRenderData::TextBox(id, drawOrder, topLeft, size, ThreadId(), fontName, colour, text, align, angle);
        r.StampBlink(false);
    });
}

void UIRenderer::AddParticle(int32_t id, const int32_t& drawOrder, const point& position,
                             const float4& colour, const String& particleName, bool loop,
                             bool positionMode, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                             int32_t p5, int32_t p6, bool restart) {
    const int32_t params[6] = {p1, p2, p3, p4, p5, p6};
    Put(id, [&](UIRenderData& r) {
        r = UIRenderData::ParticleEffect(id, colour, drawOrder, position, ThreadId(), particleName, loop,
                                         positionMode, params);
        r.restart = restart;
    });
}

void UIRenderer::AddVideo(int32_t id, const int32_t& drawOrder, const point corners[4],
                          const String& videoName, const String& videoType, bool visible,
                          const float4& colour, bool frozen, bool loop) {
    Put(id, [&](UIRenderData& r) {
        r = UIRenderData::VideoQuad(id, drawOrder, corners, ThreadId(), videoName, videoType, visible, colour,
                                    frozen, loop);
        r.StampBlink(false);
    });
}

void UIRenderer::AddQuad(int32_t id, const int32_t& drawOrder, const point corners[4],
                         const float4& colour, float /*angle*/) {
    Put(id, [&](UIRenderData& r) {
        r = UIRenderData::PlainQuad(id, drawOrder, corners, colour, ThreadId());
        r.StampBlink(false);
    });
}

void UIRenderer::AddEffect(int32_t id, const int32_t& drawOrder, const point corners[4],
                           const String& effectClass) {
    Put(id, [&](UIRenderData& r) {
        r = UIRenderData::TransitionEffect(id, drawOrder, corners, effectClass, ThreadId());
        r.StampBlink(false);
    });
}

void UIRenderer::AddDebugRect(const float4& rect, const int32_t& drawOrder, const float4& colour) {
    debugRecords_.Append(UIRenderData::Rectangle(0, colour, rect, float4(0, 0, 0, 0), drawOrder,
                                                 ThreadId(), String()));
}

void UIRenderer::RemoveElement(int32_t id) {
    const int32_t at = LowerBound(id);
    if (at == entries_.Size() || entries_[at].id != id || entries_[at].removed) return;
    // The renderer finds the record it drops by its id; the rest of the record stays
    // default. The message is used again while no receiver kept it; it is taken out of
    // its member while it is sent, so a removal made during the sending gets its own.
    RefPtr<FlushUIElement> msg = std::move(removeMessage_);
    Messaging::Reuse(msg);
    msg->threadId = ThreadId();
    msg->record.id = id;
    msg->record.threadId = msg->threadId;
    Send(msg.Cast<Messaging::Message>());
    removeMessage_ = std::move(msg);
    Entry& entry = entries_[at];
    entry.removed = true;
    removedRecords_++;
    if (IsFresh(entry)) removedNew_++;
    // Every pending change of the id goes with it (the changes of one id lie side by side).
    const int32_t found = updates_.FindIndex(id);
    if (found == -1) return;
    int32_t first = found;
    while (first > 0 && updates_.KeyAtIndex(first - 1) == id) first--;
    for (int32_t i = first; i < updates_.Size() && updates_.KeyAtIndex(i) == id; i++)
        updates_.ValueAtIndex(i).removed = true;
    updatesPending_ = true;
}

void UIRenderer::SettleNewRecords() {
    if (removedNew_ > 0) {
        newRecords_.EraseIf([this](const UIRenderData& record) {
            const int32_t at = LowerBound(record.id);
            return entries_[at].removed;
        });
        removedNew_ = 0;
    }
    if (!newInIdOrder_) {
        std::stable_sort(newRecords_.begin(), newRecords_.end(),
                         [](const UIRenderData& a, const UIRenderData& b) { return a.id < b.id; });
    }
    newInIdOrder_ = true;
    lastNewId_ = 0;
}

void UIRenderer::Flush() {
    if (updatesPending_) {
        ValuesOf(updates_, updateList_);
        updates_.Clear();
        updatesPending_ = false;
    }
    SettleNewRecords();
    if (removedRecords_ > 0) {
        entries_.EraseIf([](const Entry& entry) { return entry.removed; });
        removedRecords_ = 0;
    }
    // The receiver handles a message at once: the lists are lent to the messages and taken
    // back when nobody else holds them, so a frame copies no record.
    if (!updateList_.IsEmpty()) {
        Messaging::Reuse(updateMessage_);
        updateMessage_->threadId = ThreadId();
        std::swap(updateMessage_->records, updateList_);
        Send(updateMessage_.Cast<Messaging::Message>());
        if (updateMessage_->GetRefCount() == 1) std::swap(updateMessage_->records, updateList_);
        updateList_.Clear();
    }
    // Debug rectangles wait for a held record and lead the list.
    const bool debugGoes = !debugRecords_.IsEmpty() && !entries_.IsEmpty();
    if (newRecords_.IsEmpty() && !debugGoes) return;
    RenderUIElements* msg = Messaging::Reuse(renderMessage_);
    msg->threadId = ThreadId();
    if (debugGoes) {
        for (UIRenderData& record : newRecords_) debugRecords_.Append(std::move(record));
        newRecords_.Clear();
        std::swap(newRecords_, debugRecords_);
    }
    // The new records are given to the renderer, which may move them out of the list.
    msg->records.Clear();
    std::swap(msg->records, newRecords_);
    msg->recordsGiven = true;
    Send(renderMessage_.Cast<Messaging::Message>());
    if (renderMessage_->GetRefCount() == 1) std::swap(msg->records, newRecords_);
    newRecords_.Clear();
}

void UIRenderer::FlushAll() {
    RefPtr<FlushAllUIElements> msg = FlushAllUIElements::Create();
    msg->threadId = ThreadId();
    Send(msg.Cast<Messaging::Message>());
    entries_.Clear();
    removedRecords_ = 0;
    newRecords_.Clear();
    removedNew_ = 0;
    newInIdOrder_ = true;
    lastNewId_ = 0;
    updates_.Clear();
    updatesPending_ = true;
}

void UIRenderer::LoadTexture(const String& name, bool flag) {
    RefPtr<LoadUITexture> msg = LoadUITexture::Create();
    msg->name = name;
    msg->keep = false;
    msg->callerFlag = flag;
    Send(msg.Cast<Messaging::Message>());
}

void UIRenderer::LoadTextureKeep(const String& name) {
    RefPtr<LoadUITexture> msg = LoadUITexture::Create();
    msg->name = name;
    msg->keep = true;
    msg->callerFlag = false;
    Send(msg.Cast<Messaging::Message>());
}

void UIRenderer::UnloadTexture(const String& name) {
    RefPtr<UnLoadUITexture> msg = UnLoadUITexture::Create();
    msg->name = name;
    msg->unload = true;
    Send(msg.Cast<Messaging::Message>());
}

void UIRenderer::ReleaseTexture(const String& name) {
    RefPtr<UnLoadUITexture> msg = UnLoadUITexture::Create();
    msg->name = name;
    msg->unload = false;
    Send(msg.Cast<Messaging::Message>());
}

void UIRenderer::LoadGrayTexture(const String& name) {
    RefPtr<LoadUIGrayTexture> msg = LoadUIGrayTexture::Create();
    msg->name = name;
    Send(msg.Cast<Messaging::Message>());
}

void UIRenderer::SetPause(bool paused) {
    RefPtr<CoreUI::SetPause> msg = CoreUI::SetPause::Create();
    msg->paused = paused;
    Send(msg.Cast<Messaging::Message>());
}

}  // namespace CoreUI
