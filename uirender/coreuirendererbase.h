// The platform-neutral half of the interface renderer: the render records of the widget
// library and the 2D scene (by draw order), the textures they name, the particle
// emitters, videos and transition effects some records own, the finished-queries the
// producers handed over and the elements that follow the cursor. It never draws; the
// device subclass reads these tables every frame.
#pragma once

#include <cstdint>
#include <vector>

#include "coreui/render/messages/effectfinished.h"
#include "coreui/render/messages/loadfinished.h"
#include "coreui/render/messages/particlefinished.h"
#include "coreui/render/messages/videofinished.h"
#include "foundation/core/ptr.h"
#include "foundation/core/refcounted.h"
#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/timing/performancetimer.h"
#include "foundation/util/array.h"
#include "foundation/util/internedstring.h"
#include "foundation/util/sortedmap.h"
#include "render/device/rendertarget.h"
#include "render/display/messages/linkelementtocursor.h"
#include "render/display/messages/unlinkelementfromcursor.h"
#include "uirender/heldidindex.h"
#include "uirender/magicparticle.h"
#include "uirender/pageleafeffectbase.h"
#include "uirender/renderelement.h"
#include "uirender/video.h"

class CoreUIRendererBase : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(CoreUIRendererBase)
    VANTRIS_DECLARE_SINGLETON(CoreUIRendererBase)

public:
    /// A texture of the table and whether the collection must keep it.
    struct TextureEntry {
        RefPtr<Resources::ManagedTexture> texture;
        bool keep = false;
    };

    CoreUIRendererBase();
    ~CoreUIRendererBase() override;

    virtual void Open();
    virtual void Close();
    virtual bool IsOpen() const { return isOpen_; }
    virtual void FlushAllElements(int32_t senderThreadId);
    virtual void LoadTexture(const String& name, bool reserved, bool keep);
    virtual void UnloadTexture(const String& name);
    /// The per-frame step; the device subclass does the work.
    virtual void Update(int32_t frameNumber, double time);
    virtual void LoadGrayTexture(const String& name);

    /// Adds the records of the list whose ids are not held yet.
    void SetRenderElements(const Array<CoreUI::UIRenderData>& all);
    /// SetRenderElements for a list its sender gave away: the records may be moved out.
    void TakeRenderElements(Array<CoreUI::UIRenderData>& all);
    void UpdateElements(const Array<CoreUI::UIRenderData>& changed);
    void AddElement(const CoreUI::UIRenderData& record);
    /// What adding a record takes besides storing it: its id noted, its texture, emitter,
    /// effect or video made; fills the (fresh) element to store.
    void PrepareElement(const CoreUI::UIRenderData& record, RenderElement& element);
    /// PrepareElement after the record is in and its id noted: its texture, emitter,
    /// effect or video made.
    void ResolveElement(RenderElement& element);
    void UpdateElement(const CoreUI::UIRenderData& record);
    /// The emitter of a particle record, kept under its id (none without a particle server
    /// or an emitter in the effect).
    void CreateEmitter(const CoreUI::UIRenderData& record);
    /// A particle record updated with its restart flag: its emitter made anew.
    void RestartEmitter(const CoreUI::UIRenderData& record);
    /// The update of the record held at `index` (-1: not held, nothing changes).
    void UpdateElementAt(const CoreUI::UIRenderData& record, int32_t index);
    void FlushElement(const CoreUI::UIRenderData& record, bool allowFade);
    void ReleaseTexture(const String& name);
    bool HasTexture(const String& name) const;
    /// Live records plus fading ones.
    int32_t GetElementCount() const { return records_.Size() - flushedCount_ + fading_.Size(); }
    void SetCursorElement(int32_t id, const float4& rect);

    // Finished notifications and cursor links.
    void OnParticleFinished(const RefPtr<CoreUI::ParticleFinished>& msg);
    void OnVideoFinished(const RefPtr<CoreUI::VideoFinished>& msg);
    void OnEffectFinished(const RefPtr<CoreUI::EffectFinished>& msg);
    void OnLoadFinished(const RefPtr<CoreUI::LoadFinished>& msg);
    void LinkElementToCursor(const RefPtr<Graphics::LinkElementToCursor>& msg);
    void UnLinkElementFromCursor(const RefPtr<Graphics::UnLinkElementFromCursor>& msg);
    /// Writes the record's corners placed at the cursor; false (nothing written) when the
    /// record is not linked to it.
    bool GetLinkedCorners(const CoreUI::UIRenderData& record, float4 corners[4]) const;
    void ChangeEmitterImage(int32_t id, const int32_t values[4]);

    /// Answers a kept query: the result is written, then the handled flag is set with an
    /// atomic exchange that publishes it. The result only ever turns true, so a reader
    /// that sees the flag of an earlier answer reads a valid result too.
    template <class Query>
    static void Answer(Query* query) {
        query->finished = true;
        query->SetHandled();
    }

    /// The stored records in draw order, read in place: the records map is kept in draw
    /// order, so the draw list is a view of it and never a copy.
    class DrawList {
    public:
        explicit DrawList(const CoreUIRendererBase& owner) : owner_(owner) {}
        int32_t Size() const { return owner_.GetRecords().Size(); }
        bool IsEmpty() const { return Size() == 0; }
        const RenderElement& operator[](int32_t index) const { return owner_.GetRecords().ValueAtIndex(index); }
        const RenderElement& Back() const { return (*this)[Size() - 1]; }

    private:
        const CoreUIRendererBase& owner_;
    };

    // Read access for the drawing, the handler and tests.
    const DrawList& GetDrawList() const { return drawList_; }
    const SortedMap<int32_t, RenderElement>& GetRecords() const {
        if (flushedCount_ > 0) Compact();
        return records_;
    }
    const SortedMap<int32_t, RenderElement>& GetFading() const { return fading_; }
    const SortedMap<InternedString, TextureEntry>& GetTextures() const { return textures_; }
    const SortedMap<int32_t, RefPtr<MagicParticle>>& GetParticles() const { return particles_; }
    const SortedMap<int32_t, RefPtr<Video>>& GetVideos() const { return videos_; }
    const SortedMap<int32_t, RefPtr<PageLeafEffectBase>>& GetEffects() const { return effects_; }
    const RefPtr<CoreUI::LoadFinished>& GetPendingLoadFinished() const { return pendingLoadFinished_; }
    /// The picture tiled along the letterbox's sides (null while closed).
    const RefPtr<Resources::ManagedTexture>& GetBorderTexture() const { return borderTexture_; }
    bool IsLinkedToCursor(int32_t id) const { return cursorLinks_.Contains(id); }
    int32_t GetCursorElementId() const { return cursorElementId_; }
    const RefPtr<Resources::ManagedTexture>& GetLastLevelTexture() const { return lastLevelTexture_; }

protected:
    /// A managed texture through the resource manager (a bare handle without one).
    static RefPtr<Resources::ManagedTexture> CreateManagedTexture(const Rtti& type, const String& id);
    static void DiscardManagedTexture(const RefPtr<Resources::ManagedTexture>& texture);
    /// Releases a level capture's texture and gives a new empty handle, capturing the
    /// back buffer into the shared texture `sharedName`.
    static RefPtr<Resources::ManagedTexture> CaptureBackBuffer(RefPtr<Resources::ManagedTexture> current,
                                                                const char* sharedName);
    static void ReleaseCapture(RefPtr<Resources::ManagedTexture>& texture);
    /// The mouse position (window pixels) and the display's size, full screen or not.
    static void GetDisplayFacts(float& width, float& height, float2& mouse, float& lx, float& ly);
    void SetLinkedEmitterPosition(MagicParticle* emitter, int32_t id) const;

    RefPtr<CoreGraphics::RenderTarget> renderTarget_;
    RefPtr<Resources::ManagedTexture> lastLevelTexture_;
    RefPtr<Resources::ManagedTexture> currentLevelTexture_;
    RefPtr<Resources::ManagedTexture> borderTexture_;
    DrawList drawList_{*this};
    SortedMap<InternedString, TextureEntry> textures_;
    SortedMap<int32_t, RenderElement> fading_;
    SortedMap<int32_t, RefPtr<MagicParticle>> particles_;
    SortedMap<int32_t, RefPtr<Video>> videos_;
    SortedMap<int32_t, RefPtr<PageLeafEffectBase>> effects_;
    SortedMap<int32_t, RefPtr<CoreUI::ParticleFinished>> particleQueries_;
    SortedMap<int32_t, RefPtr<CoreUI::VideoFinished>> videoQueries_;
    SortedMap<int32_t, RefPtr<CoreUI::EffectFinished>> effectQueries_;
    RefPtr<CoreUI::LoadFinished> pendingLoadFinished_;
    bool isOpen_;
    PerformanceTimer clock_;
    int32_t cursorElementId_;
    float4 cursorRect_;
    float letterboxOffsetX_;
    float letterboxOffsetY_;
    // The link's values, copied from the message so that its sender can reuse it.
    struct CursorLink {
        float2 offset;
        bool keepOffset;
    };
    SortedMap<int32_t, CursorLink> cursorLinks_;

private:
    using HeldId = HeldIdIndex::HeldId;

    /// SetRenderElements; `movable` is the list itself when its records may be moved out.
    void AddRecords(const Array<CoreUI::UIRenderData>& all, Array<CoreUI::UIRenderData>* movable);

    /// LoadTexture, giving the texture's index in the table (-1 for an empty name), so
    /// that adding a record looks its texture up once.
    int32_t LoadTextureAt(const String& name, bool keep);
    /// Puts `arrivals_` in draw order, keeping their order within a draw order.
    void SortArrivalsByDrawOrder();
    /// Drops the flushed records in one pass. Flushing only marks a record: leaving a level
    /// flushes thousands, and erasing each from the table would move the rest every time.
    /// Every read of the table comes after this (GetRecords, the draw list).
    void Compact() const;
    /// Index in `records_` of the held record of `id`, or -1.
    int32_t IndexOfId(int32_t id) const;
    /// Notes an element about to be stored: its arrival stamp and its id.
    void NoteHeld(RenderElement& element);
    /// The held record of `id` moved or one of two went: find where it is now.
    void Relocate(int32_t id);

    // By draw order, then arrival (`RenderElement::serial`); flushed records stay marked
    // in it until the next read compacts it.
    mutable SortedMap<int32_t, RenderElement> records_;
    mutable int32_t flushedCount_ = 0;
    // Where the record of each id sits: its draw order and arrival stamp, which find it in
    // the table by binary search, and how many records of the id are held (one, unless a
    // caller added an id twice; then the first in draw order is searched for).
    HeldIdIndex heldIds_;
    // A new record of a large batch: its draw order, index in the batch and arrival stamp.
    struct Arrival {
        int32_t drawOrder;
        int32_t index;
        uint64_t serial;
    };
    std::vector<Arrival> arrivals_;
    // The sort's room, kept for the next batch.
    std::vector<Arrival> sortedArrivals_;
    std::vector<int32_t> orderStarts_;
    // The table the next large batch is merged into, kept empty between batches.
    SortedMap<int32_t, RenderElement> mergeTable_;
    uint64_t nextSerial_ = 1;
    // While a batch of new records is prepared: the last texture name looked up and its
    // texture, so that a run of records showing one picture looks its name up once.
    bool inBatch_ = false;
    String batchTextureName_;
    Resources::ManagedTexture* batchTexture_ = nullptr;
};

VANTRIS_REGISTER_CLASS(CoreUIRendererBase);
