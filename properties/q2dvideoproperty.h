// Q2DGameFeature::Q2DVideoProperty: plays one video clip once at a level entity's place, as a
// Q2D::Q2DVideoEntity on the world stage. The clip ("video:" + base + "/" + VideoFiles, of
// video type base) exists only while the entity is shown or started: hiding or stopping it
// removes the clip, showing or starting it creates it anew. A show request on a playing
// clip only un-pauses it. The property does not watch for the clip's end: an ended clip
// stays on its last frame.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/util/string.h"
#include "game/property.h"
#include "scene2d/q2dvideoentity.h"

namespace Q2DGameFeature {

class Q2DVideoProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(Q2DVideoProperty)

    Q2DVideoProperty();
    ~Q2DVideoProperty() override;

    void RegisterAcceptedMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void DeclareAttributes() override;
    /// Begin-frame and render lists.
    void RegisterFrameCallbacks() override;
    /// Creates the clip when Q2DVisible is set.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnBeginFrame() override;
    void OnRender() override;

    /// Creates the clip of VideoFiles and puts it on the world stage.
    void CreateVideo();
    /// Takes the clip off the world stage and drops it.
    void RemoveVideo();

    /// The resource name of a clip file: "video:" + file without extension + "/" + file.
    static String ResourceNameOf(const String& file);
    /// The video type of a clip file: the file without its extension.
    static String VideoTypeOf(const String& file);

    const RefPtr<Q2D::Q2DVideoEntity>& GetVideo() const { return video_; }

private:
    RefPtr<Q2D::Q2DVideoEntity> video_;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::Q2DVideoProperty);
