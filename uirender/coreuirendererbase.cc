#include "uirender/coreuirendererbase.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/core/debug.h"
#include "foundation/core/factory.h"
#include "platform/particles/magicparticles.h"
#include "render/device/grayscaletexture.h"
#include "render/device/renderdevice.h"
#include "render/device/texture.h"
#include "render/display/displaydevice.h"
#include "render/resources/resourcemanager.h"
#include "render/resources/sharedresourceserver.h"
#include "uirender/fontserver.h"
#include "uirender/magicserver.h"
#include "uirender/videoserver.h"

VANTRIS_IMPLEMENT_CLASS(CoreUIRendererBase, "UIRB", Core::RefCounted)
VANTRIS_IMPLEMENT_SINGLETON(CoreUIRendererBase)

using CoreUI::UIRenderData;

namespace {

const char* const LastLevelName = "last_level_texture";
const char* const CurrentLevelName = "current_level_texture";

template <class K, class V>
void EraseKey(SortedMap<K, V>& map, const K& key) {
    const int32_t index = map.FindIndex(key);
    if (index != -1) map.EraseAtIndex(index);
}

}  // namespace

CoreUIRendererBase::CoreUIRendererBase()
    : isOpen_(false), cursorElementId_(-1), cursorRect_(0, 0, 0, 0), letterboxOffsetX_(0), letterboxOffsetY_(0) {
    VANTRIS_CONSTRUCT_SINGLETON
}

CoreUIRendererBase::~CoreUIRendererBase() { VANTRIS_DESTRUCT_SINGLETON }

RefPtr<Resources::ManagedTexture> CoreUIRendererBase::CreateManagedTexture(const Rtti& type, const String& id) {
    if (Resources::ResourceManager::HasInstance() && Resources::ResourceManager::Instance()->HasMapper(type)) {
        RefPtr<Resources::ManagedResource> managed =
            Resources::ResourceManager::Instance()->CreateManagedResource(type, id);
        return static_cast<Resources::ManagedTexture*>(managed.Get());
    }
    // Without a resource manager (logic tests) the handle names the texture and never loads.
    RefPtr<Resources::ManagedTexture> texture = Resources::ManagedTexture::Create();
    texture->SetResourceId(id);
    texture->SetResourceType(&type);
    texture->SetClientCount(1);
    return texture;
}

void CoreUIRendererBase::DiscardManagedTexture(const RefPtr<Resources::ManagedTexture>& texture) {
    if (!texture) return;
    if (Resources::ResourceManager::HasInstance() &&
        Resources::ResourceManager::Instance()->HasManagedResource(texture->GetResourceId()))
        Resources::ResourceManager::Instance()->DiscardManagedResource(texture.Get());
    else
        texture->DecrClientCount();
}

void CoreUIRendererBase::ReleaseCapture(RefPtr<Resources::ManagedTexture>& texture) {
    if (!texture) return;
    RefPtr<CoreGraphics::Texture> held = texture->GetTexture();
    if (held && Resources::SharedResourceServer::HasInstance())
        Resources::SharedResourceServer::Instance()->UnregisterSharedResource(held.Get());
    texture = nullptr;
}

RefPtr<Resources::ManagedTexture> CoreUIRendererBase::CaptureBackBuffer(RefPtr<Resources::ManagedTexture> current,
                                                                         const char* sharedName) {
    ReleaseCapture(current);
    RefPtr<Resources::ManagedTexture> texture = Resources::ManagedTexture::Create();
    texture->SetResourceId(sharedName);
    if (!Resources::SharedResourceServer::HasInstance()) return texture;
    RefPtr<Resources::Resource> shared =
        Resources::SharedResourceServer::Instance()->CreateSharedResource(sharedName, CoreGraphics::Texture::RTTI);
    texture->SetResource(shared);
    auto* target = static_cast<CoreGraphics::Texture*>(shared.Get());
    if (CoreGraphics::RenderDevice::HasInstance() && CoreGraphics::RenderDevice::Instance()->IsOpen()) {
        CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
        target->CopyFromBackBuffer(device->GetBackBufferWidth(), device->GetBackBufferHeight());
    }
    target->SetState(Resources::Resource::Loaded);
    return texture;
}

void CoreUIRendererBase::Open() {
    isOpen_ = true;
    TextureEntry entry;
    entry.texture = CreateManagedTexture(CoreGraphics::Texture::RTTI, "textures:system/transparent_15blue.jpg");
    textures_.Add(InternedString(""), entry);
    clock_.Start();
}

void CoreUIRendererBase::Close() {
    isOpen_ = false;
    records_.Clear();
    flushedCount_ = 0;
    heldIds_.Clear();
    clock_.Stop();
    for (int32_t i = 0; i < particles_.Size(); i++) particles_.ValueAtIndex(i)->Unload();
    particles_.Clear();
    videos_.Clear();
    textures_.Clear();
    particleQueries_.Clear();
}

void CoreUIRendererBase::Update(int32_t, double) {}

void CoreUIRendererBase::Compact() const {
    records_.EraseIf([](const auto& pair) { return pair.Value().flushed; });
    flushedCount_ = 0;
}

int32_t CoreUIRendererBase::IndexOfId(int32_t id) const {
    const HeldId* found = heldIds_.Find(id);
    if (found == nullptr) return -1;
    const HeldId& held = *found;
    if (held.count > 1) {
        for (int32_t i = 0; i < records_.Size(); i++) {
            const RenderElement& element = records_.ValueAtIndex(i);
            if (!element.flushed && element.record.id == id) return i;
        }
        return -1;
    }
    // The first index whose (draw order, serial) is not below the held one's.
    int32_t lo = 0, hi = records_.Size();
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const int32_t order = records_.KeyAtIndex(mid);
        if (order < held.drawOrder || (order == held.drawOrder && records_.ValueAtIndex(mid).serial < held.Serial()))
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == records_.Size() || records_.ValueAtIndex(lo).serial != held.Serial()) {
        Error("CoreUIRendererBase: the record of id %d is not where its index says", id);
        return -1;
    }
    return lo;
}

void CoreUIRendererBase::NoteHeld(RenderElement& element) {
    element.serial = nextSerial_++;
    bool added = false;
    HeldId& held = heldIds_.Insert(element.record.id, HeldId{element.record.drawOrder, element.serial, 1}, added);
    if (!added) held.count++;
}

void CoreUIRendererBase::Relocate(int32_t id) {
    HeldId* found = heldIds_.Find(id);
    if (found == nullptr || found->count > 1) return;
    for (int32_t i = 0; i < records_.Size(); i++) {
        const RenderElement& element = records_.ValueAtIndex(i);
        if (!element.flushed && element.record.id == id) {
            found->drawOrder = records_.KeyAtIndex(i);
            found->SetSerial(element.serial);
            return;
        }
    }
}

void CoreUIRendererBase::SetRenderElements(const Array<UIRenderData>& all) { AddRecords(all, nullptr); }

void CoreUIRendererBase::TakeRenderElements(Array<UIRenderData>& all) { AddRecords(all, &all); }

void CoreUIRendererBase::AddRecords(const Array<UIRenderData>& all, Array<UIRenderData>* movable) {
    int32_t fresh = 0;
    for (int32_t i = 0; i < all.Size(); i++)
        if (!heldIds_.Contains(all[i].id)) fresh++;
    if (fresh == 0) return;
    if (fresh < 64) {
        for (int32_t i = 0; i < all.Size(); i++)
            if (!heldIds_.Contains(all[i].id)) AddElement(all[i]);
        return;
    }
    if (flushedCount_ > 0) Compact();
    // A level brings thousands of records at once, and inserting each into the middle of
    // the map would move the rest every time. The map is made again in one pass instead,
    // in the order adding them one by one gives: by draw order, and within one draw order
    // the records held before first, then the new ones as they came. Each new record is
    // noted (and stamped) in arrival order first, then written once, straight into its
    // place in the new table.
    heldIds_.Reserve(heldIds_.Size() + fresh);
    arrivals_.clear();
    arrivals_.reserve(size_t(fresh));
    for (int32_t i = 0; i < all.Size(); i++) {
        const UIRenderData& record = all[i];
        bool added = false;
        heldIds_.Insert(record.id, HeldId{record.drawOrder, nextSerial_, 1}, added);
        if (!added) continue;  // held already, or a second record of an id in this list
        arrivals_.push_back(Arrival{record.drawOrder, i, nextSerial_++});
    }
    SortArrivalsByDrawOrder();
    // The table of the last merge is kept (emptied) for this one: its memory is in use
    // already, where a new table of a large level would touch fresh pages.
    SortedMap<int32_t, RenderElement>& merged = mergeTable_;
    merged.Clear();
    // Room for half as many again, reserved but not yet touched: the few records that follow
    // a level (its interface, a text shown later) then go in without moving the whole table
    // into a larger block, a copy and thousands of fresh pages in the level's first frame.
    const int32_t needed = records_.Size() + int32_t(arrivals_.size());
    merged.Reserve(needed + needed / 2);
    merged.BeginBulkInsert();
    inBatch_ = true;
    int32_t held = 0;
    for (const Arrival& arrival : arrivals_) {
        for (; held < records_.Size() && records_.KeyAtIndex(held) <= arrival.drawOrder; held++)
            merged.AddInPlace(records_.KeyAtIndex(held), std::move(records_.ValueAtIndex(held)));
        // The element is built in its place in the table, the record moved into it when the
        // sender gave it away and copied otherwise (each further move of a record costs as
        // much as the copy). Filled after it is built: compilers before C++20's parenthesised
        // aggregate initialisation cannot build the aggregate from the fields in place.
        RenderElement& element = merged.AddInPlace(arrival.drawOrder);
        element.serial = arrival.serial;
        if (movable) {
            element.record = std::move((*movable)[arrival.index]);
        } else {
            element.record = all[arrival.index];
        }
        ResolveElement(element);
    }
    for (; held < records_.Size(); held++)
        merged.AddInPlace(records_.KeyAtIndex(held), std::move(records_.ValueAtIndex(held)));
    inBatch_ = false;
    batchTexture_ = nullptr;
    merged.EndBulkInsert();  // in key order already: nothing moves
    std::swap(records_, merged);
    merged.Clear();
}

void CoreUIRendererBase::SortArrivalsByDrawOrder() {
    if (arrivals_.empty()) return;
    int32_t lowest = arrivals_[0].drawOrder, highest = lowest;
    for (const Arrival& arrival : arrivals_) {
        lowest = std::min(lowest, arrival.drawOrder);
        highest = std::max(highest, arrival.drawOrder);
    }
    const int64_t span = int64_t(highest) - lowest + 1;
    if (span > int64_t(arrivals_.size()) + 4096) {
        std::stable_sort(arrivals_.begin(), arrivals_.end(),
                         [](const Arrival& a, const Arrival& b) { return a.drawOrder < b.drawOrder; });
        return;
    }
    // A level's records span a few layers: each arrival is counted into its place, in
    // arrival order within its draw order (a comparison sort cost ten times as much).
    orderStarts_.assign(size_t(span) + 1, 0);
    for (const Arrival& arrival : arrivals_) orderStarts_[size_t(arrival.drawOrder - lowest) + 1]++;
    for (size_t i = 1; i < orderStarts_.size(); i++) orderStarts_[i] += orderStarts_[i - 1];
    sortedArrivals_.resize(arrivals_.size());
    for (const Arrival& arrival : arrivals_) sortedArrivals_[orderStarts_[size_t(arrival.drawOrder - lowest)]++] = arrival;
    arrivals_.swap(sortedArrivals_);
}

void CoreUIRendererBase::UpdateElements(const Array<UIRenderData>& changed) {
    if (changed.Size() < 16) {
        for (int32_t i = 0; i < changed.Size(); i++) UpdateElement(changed[i]);
        return;
    }
    // Many updates at once (a level's entities fading in): the records are indexed by id
    // once, a compact table the updates search in turn. A move to another draw order
    // shifts the records, so the updates after one search again.
    if (flushedCount_ > 0) Compact();
    std::vector<std::pair<int32_t, int32_t>> byId;  // id, index
    byId.reserve(size_t(records_.Size()));
    for (int32_t i = 0; i < records_.Size(); i++) byId.emplace_back(records_.ValueAtIndex(i).record.id, i);
    std::sort(byId.begin(), byId.end());
    bool indexed = true;
    for (int32_t i = 0; i < changed.Size(); i++) {
        const UIRenderData& record = changed[i];
        if (!indexed) {
            UpdateElement(record);
            continue;
        }
        const auto found = std::lower_bound(byId.begin(), byId.end(), std::make_pair(record.id, INT32_MIN));
        if (found == byId.end() || found->first != record.id) continue;  // not held
        if (records_.KeyAtIndex(found->second) != record.drawOrder) indexed = false;
        UpdateElementAt(record, found->second);
    }
}

void CoreUIRendererBase::AddElement(const UIRenderData& record) {
    RenderElement element;
    PrepareElement(record, element);
    records_.Add(KeyValuePair<int32_t, RenderElement>(int32_t(record.drawOrder), std::move(element)));
}

void CoreUIRendererBase::PrepareElement(const UIRenderData& record, RenderElement& element) {
    element.record = record;
    NoteHeld(element);
    ResolveElement(element);
}

void CoreUIRendererBase::ResolveElement(RenderElement& element) {
    const UIRenderData& record = element.record;

    const String& name = record.texture;
    if (inBatch_ && batchTexture_ && name == batchTextureName_) {
        // Looked up for a record before (never a level capture): the table is as that
        // look-up left it.
        element.texture = batchTexture_;
        element.texture->IncrClientCount();
    } else if (name == LastLevelName) {
        element.texture = lastLevelTexture_;
        if (lastLevelTexture_) lastLevelTexture_->IncrClientCount();
    } else if (name == CurrentLevelName) {
        currentLevelTexture_ = CaptureBackBuffer(currentLevelTexture_, CurrentLevelName);
        element.texture = currentLevelTexture_;
        currentLevelTexture_->IncrClientCount();
    } else if (!name.IsEmpty()) {
        const int32_t index = LoadTextureAt(name, false);
        if (index != -1) {
            element.texture = textures_.ValueAtIndex(index).texture;
            element.texture->IncrClientCount();
            if (inBatch_) {
                batchTextureName_ = name;
                batchTexture_ = element.texture.Get();
            }
        }
    }
    switch (record.kind) {
        case UIRenderData::Particle:
            CreateEmitter(record);
            break;
        case UIRenderData::Effect: {
            Factory* factory = Factory::Instance();
            const String& effectClass = record.Extras().effectClass;
            Rtti* rtti = factory->FindRtti(effectClass);
            if (!rtti || !rtti->IsDerivedFrom(PageLeafEffectBase::RTTI))
                Error("Effect class: [%s] not exist!", effectClass.AsCharPtr());
            RefPtr<PageLeafEffectBase> effect = static_cast<PageLeafEffectBase*>(factory->Create(effectClass));
            effect->Open();
            effects_.Add(record.id, effect);
            break;
        }
        case UIRenderData::Video: {
            if (!QuarvelVideo::VideoServer::HasInstance()) break;
            const CoreUI::UIRenderExtras& extras = record.Extras();
            RefPtr<Video> video = QuarvelVideo::VideoServer::Instance()->LoadVideo(extras.videoName, extras.videoType);
            if (video) videos_.Add(record.id, video);
            break;
        }
        default:
            break;
    }
}

void CoreUIRendererBase::CreateEmitter(const UIRenderData& record) {
    if (!Magic::MagicServer::HasInstance()) return;
    const CoreUI::UIRenderExtras& extras = record.Extras();
    RefPtr<MagicParticle> emitter = Magic::MagicServer::Instance()->CreateParticle(
        extras.particleName, extras.loop, extras.positionMode, extras.imageParams);
    if (emitter && emitter->GetEmitter() != 0) {
        particles_.Add(record.id, emitter);
        emitter->SetRelativePosition(record.corners[0].x(), record.corners[0].y());
    }
}

void CoreUIRendererBase::RestartEmitter(const UIRenderData& record) {
    // Made anew as for a new record: the effect starts from its first particle, and what
    // shows is what a fresh record of it shows.
    const int32_t p = particles_.FindIndex(record.id);
    if (p != -1) {
        particles_.ValueAtIndex(p)->Unload();
        particles_.EraseAtIndex(p);
    }
    // The earlier play's end query is over with it; the sender asks again for the new one.
    const int32_t q = particleQueries_.FindIndex(record.id);
    if (q != -1) {
        Answer(particleQueries_.ValueAtIndex(q).Get());
        particleQueries_.EraseAtIndex(q);
    }
    CreateEmitter(record);
}

void CoreUIRendererBase::UpdateElement(const UIRenderData& record) {
    UpdateElementAt(record, IndexOfId(record.id));
}

void CoreUIRendererBase::UpdateElementAt(const UIRenderData& record, int32_t index) {
    // An update for a record that is not held (flushed, or never added) changes nothing.
    if (index == -1) return;
    const bool restart = record.kind == UIRenderData::Particle && record.restart;
    // A restarted effect goes behind the records of its draw order, as a new record does.
    if (records_.KeyAtIndex(index) == record.drawOrder && !restart) {
        records_.ValueAtIndex(index).record = record;
    } else {
        RenderElement moved = records_.ValueAtIndex(index);
        moved.record = record;
        moved.serial = nextSerial_++;  // behind the records of its new draw order
        records_.EraseAtIndex(index);
        records_.Add(record.drawOrder, moved);
        HeldId& held = *heldIds_.Find(record.id);
        held.drawOrder = record.drawOrder;
        held.SetSerial(moved.serial);
    }
    if (restart) {
        RestartEmitter(record);
    } else if (record.kind == UIRenderData::Particle) {
        const int32_t p = particles_.FindIndex(record.id);
        if (p != -1) {
            MagicParticle* emitter = particles_.ValueAtIndex(p).Get();
            if (cursorLinks_.Contains(record.id))
                SetLinkedEmitterPosition(emitter, record.id);
            else
                emitter->SetRelativePosition(record.corners[0].x(), record.corners[0].y());
            const uint8_t mode = record.Extras().positionMode ? 1 : 0;
            if (mode != emitter->GetPositionMode()) {
                emitter->SetPositionMode(mode);
                Magic_SetEmitterPositionMode(emitter->GetEmitter(), mode);
            }
            const int32_t q = particleQueries_.FindIndex(record.id);
            if (q != -1 && record.stopRequested) particleQueries_.ValueAtIndex(q)->finished = true;
        }
    }
}

void CoreUIRendererBase::FlushElement(const UIRenderData& record, bool allowFade) {
    const int32_t index = IndexOfId(record.id);
    if (index == -1) return;
    RenderElement& stored = records_.ValueAtIndex(index);
    const UIRenderData& kept = stored.record;
    const int32_t id = kept.id;
    if (allowFade && kept.fadeOutTime > 0.0) {
        RenderElement fadingElement = stored;
        fadingElement.record.fadingOut = true;
        fading_.Add(kept.drawOrder, fadingElement);
    } else if (kept.kind == UIRenderData::Particle) {
        const int32_t p = particles_.FindIndex(id);
        if (p != -1) {
            particles_.ValueAtIndex(p)->Unload();
            const int32_t q = particleQueries_.FindIndex(id);
            if (q != -1) {
                Answer(particleQueries_.ValueAtIndex(q).Get());
                particleQueries_.EraseAtIndex(q);
            }
            particles_.EraseAtIndex(p);
        }
    }

    switch (kept.kind) {
        case UIRenderData::Video: {
            const int32_t v = videos_.FindIndex(id);
            if (v != -1) {
                if (QuarvelVideo::VideoServer::HasInstance())
                    QuarvelVideo::VideoServer::Instance()->UnloadVideo(kept.Extras().videoName);
                const int32_t q = videoQueries_.FindIndex(id);
                if (q != -1) {
                    Answer(videoQueries_.ValueAtIndex(q).Get());
                    videoQueries_.EraseAtIndex(q);
                }
                videos_.EraseAtIndex(v);
            }
            break;
        }
        case UIRenderData::Text:
            if (QuarvelText::FontServer::HasInstance()) QuarvelText::FontServer::Instance()->ReleaseTextCache(id);
            break;
        case UIRenderData::Effect: {
            const int32_t e = effects_.FindIndex(id);
            if (e != -1) {
                const int32_t q = effectQueries_.FindIndex(id);
                if (q != -1) {
                    Answer(effectQueries_.ValueAtIndex(q).Get());
                    effectQueries_.EraseAtIndex(q);
                }
                effects_.ValueAtIndex(e)->Close();
                effects_.EraseAtIndex(e);
            }
            break;
        }
        default:
            break;
    }

    const String& name = kept.texture;
    if (name == LastLevelName) {
        if (lastLevelTexture_ && lastLevelTexture_->GetClientCount() > 0) lastLevelTexture_->DecrClientCount();
    } else if (name == CurrentLevelName) {
        if (currentLevelTexture_ && currentLevelTexture_->GetClientCount() > 0) {
            currentLevelTexture_->DecrClientCount();
            if (currentLevelTexture_->GetClientCount() == 0 && currentLevelTexture_->GetTexture()) {
                if (Resources::SharedResourceServer::HasInstance())
                    Resources::SharedResourceServer::Instance()->UnregisterSharedResource(
                        currentLevelTexture_->GetTexture().Get());
                currentLevelTexture_->SetResource(nullptr);
            }
        }
    } else if (!name.IsEmpty()) {
        const int32_t t = textures_.FindIndex(InternedString(name.AsCharPtr()));
        if (t != -1) textures_.ValueAtIndex(t).texture->DecrClientCount();
    }

    EraseKey(cursorLinks_, id);
    // Marked, not erased: the table is compacted once before it is read again.
    stored.flushed = true;
    stored.texture = nullptr;
    flushedCount_++;
    if (heldIds_.Release(id) > 0) Relocate(id);
}

void CoreUIRendererBase::FlushAllElements(int32_t senderThreadId) {
    // Each of the sender's records goes as a single flush would take it (fading when it
    // has a fade-out time): its emitter, video, effect, text layout, texture share, cursor
    // link and id are released and the draw list is rebuilt, so nothing stays on screen
    // and the same ids can be shown again later.
    Array<UIRenderData> flushed;
    const SortedMap<int32_t, RenderElement>& records = GetRecords();
    for (int32_t i = 0; i < records.Size(); i++)
        if (records.ValueAtIndex(i).record.threadId == senderThreadId) flushed.Append(records.ValueAtIndex(i).record);
    for (int32_t i = 0; i < flushed.Size(); i++) FlushElement(flushed[i], true);
}

void CoreUIRendererBase::LoadTexture(const String& name, bool, bool keep) { LoadTextureAt(name, keep); }

int32_t CoreUIRendererBase::LoadTextureAt(const String& name, bool keep) {
    if (name.IsEmpty()) return -1;
    InternedString key(name.AsCharPtr());
    const int32_t index = textures_.FindIndex(key);
    if (index != -1) {
        textures_.ValueAtIndex(index).keep = keep;
        return index;
    }
    TextureEntry entry;
    entry.texture = CreateManagedTexture(CoreGraphics::Texture::RTTI, "textures:" + name + ".jpg");
    entry.keep = keep;
    textures_.Add(key, entry);
    return textures_.FindIndex(key);
}

void CoreUIRendererBase::LoadGrayTexture(const String& name) {
    if (name.IsEmpty()) return;
    const String grayName = name + "_grayscale";
    InternedString key(grayName.AsCharPtr());
    if (textures_.Contains(key)) return;
    TextureEntry entry;
    entry.texture = CreateManagedTexture(CoreGraphics::GrayScaleTexture::RTTI, "textures:" + grayName + ".jpg");
    textures_.Add(key, entry);
}

bool CoreUIRendererBase::HasTexture(const String& name) const {
    for (int32_t i = 0; i < textures_.Size(); i++)
        if (name == textures_.KeyAtIndex(i).Value()) return true;
    return false;
}

void CoreUIRendererBase::UnloadTexture(const String& name) {
    if (!HasTexture(name)) return;
    const int32_t index = textures_.FindIndex(InternedString(name.AsCharPtr()));
    DiscardManagedTexture(textures_.ValueAtIndex(index).texture);
    textures_.EraseAtIndex(index);
}

void CoreUIRendererBase::ReleaseTexture(const String& name) {
    if (!HasTexture(name)) return;
    textures_[InternedString(name.AsCharPtr())].keep = false;
}

void CoreUIRendererBase::SetCursorElement(int32_t id, const float4& rect) {
    cursorElementId_ = id;
    cursorRect_ = rect;
}

void CoreUIRendererBase::OnParticleFinished(const RefPtr<CoreUI::ParticleFinished>& msg) {
    if (!particleQueries_.Contains(msg->id)) particleQueries_.Add(msg->id, msg);
}

void CoreUIRendererBase::OnVideoFinished(const RefPtr<CoreUI::VideoFinished>& msg) {
    if (!videoQueries_.Contains(msg->id)) videoQueries_.Add(msg->id, msg);
}

void CoreUIRendererBase::OnEffectFinished(const RefPtr<CoreUI::EffectFinished>& msg) {
    if (!effectQueries_.Contains(msg->id)) effectQueries_.Add(msg->id, msg);
}

void CoreUIRendererBase::OnLoadFinished(const RefPtr<CoreUI::LoadFinished>& msg) {
    if (pendingLoadFinished_) return;
    pendingLoadFinished_ = msg;
    lastLevelTexture_ = CaptureBackBuffer(lastLevelTexture_, LastLevelName);
}

void CoreUIRendererBase::LinkElementToCursor(const RefPtr<Graphics::LinkElementToCursor>& msg) {
    const int32_t id = msg->GetRenderId();
    const CursorLink link{msg->GetOffset(), msg->GetKeepOffset()};
    const int32_t index = cursorLinks_.FindIndex(id);
    if (index != -1)
        cursorLinks_.ValueAtIndex(index) = link;
    else
        cursorLinks_.Add(id, link);
}

void CoreUIRendererBase::UnLinkElementFromCursor(const RefPtr<Graphics::UnLinkElementFromCursor>& msg) {
    EraseKey(cursorLinks_, msg->GetRenderId());
}

void CoreUIRendererBase::GetDisplayFacts(float& width, float& height, float2& mouse, float& lx, float& ly) {
    width = 1024.0f;
    height = 768.0f;
    mouse = float2(0.0f, 0.0f);
    lx = ly = 0.0f;
    if (!CoreGraphics::DisplayDevice::HasInstance()) return;
    CoreGraphics::DisplayDevice* display = CoreGraphics::DisplayDevice::Instance();
    const CoreGraphics::DisplayMode& mode = display->GetDisplayMode();
    if (display->IsFullscreen()) {
        width = float(mode.GetWidth());
        height = float(mode.GetHeight());
    }
    mouse = display->GetLastMousePixel();
    lx = mode.GetLetterboxOffsetX();
    ly = mode.GetLetterboxOffsetY();
}

bool CoreUIRendererBase::GetLinkedCorners(const UIRenderData& record, float4 corners[4]) const {
    const int32_t index = cursorLinks_.FindIndex(record.id);
    if (index == -1) return false;
    const CursorLink* link = &cursorLinks_.ValueAtIndex(index);
    float w, h, lx, ly;
    float2 mouse;
    GetDisplayFacts(w, h, mouse, lx, ly);
    float sx = 1024.0f / w;
    float sy = 768.0f / h;
    float ox = link->offset.x();
    float oy = link->offset.y();
    if (!link->keepOffset) {
        ox = ox * (w - 2.0f * letterboxOffsetX_) / 1024.0f;
        oy = oy * (h - 2.0f * letterboxOffsetY_) / 768.0f;
        sx = 1.0f - 2.0f * letterboxOffsetX_ / w;
        sy = 1.0f - 2.0f * letterboxOffsetY_ / h;
    }
    const float tx = (mouse.x() - ox) / (0.5f * w) - 1.0f;
    const float ty = -((mouse.y() - oy) / (0.5f * h) - 1.0f);
    float4 scaled[4];
    for (int32_t i = 0; i < 4; i++)
        scaled[i] = float4(record.corners[i].x() * sx, record.corners[i].y() * sy, 0.0f, 1.0f);
    const float cx = scaled[0].x() + (scaled[2].x() - scaled[0].x()) / 2.0f;
    const float cy = scaled[0].y() + (scaled[2].y() - scaled[0].y()) / 2.0f;
    const float dx = tx - cx - 1.0f / w;
    const float dy = ty - cy + 1.0f / h;
    for (int32_t i = 0; i < 4; i++) corners[i] = float4(scaled[i].x() + dx, scaled[i].y() + dy, 0.0f, 1.0f);
    return true;
}

void CoreUIRendererBase::SetLinkedEmitterPosition(MagicParticle* emitter, int32_t id) const {
    const CursorLink* link = &cursorLinks_[id];
    float w, h, lx, ly;
    float2 mouse;
    GetDisplayFacts(w, h, mouse, lx, ly);
    w -= 2.0f * lx;
    h -= 2.0f * ly;
    emitter->SetRelativePosition((mouse.x() - lx - link->offset.x()) / w,
                                 (mouse.y() - ly - link->offset.y()) / h);
}

void CoreUIRendererBase::ChangeEmitterImage(int32_t id, const int32_t values[4]) {
    const int32_t index = particles_.FindIndex(id);
    if (index == -1) {
        Print("\nEmitter change FAILED! Can't find particle or it's not created yet!\n");
        return;
    }
    // The element's own emitter is the one drawn.
    particles_.ValueAtIndex(index)->ChangeImage(values[0], values[1], values[2], values[3]);
}
