// Q2D::Q2DModel: a 2D model, one textured quad read from a "qmdl" file. A scene entity
// owns one and passes its transform at every render; the model maps its four corners to
// clip space on the 1024 by 768 virtual screen and keeps exactly one render record for
// them. The click masks, inventory pictures and switch spots load models only to read
// their corners, box or texture name.
#pragma once

#include <cstdint>

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/math/matrix44.h"
#include "foundation/core/fourcc.h"
#include "foundation/util/string.h"
#include "render/resources/resource.h"

namespace IO {
class BinaryReader;
}

namespace Q2D {

class Q2DModel : public Resources::Resource {
    VANTRIS_DECLARE_CLASS(Q2DModel)

    struct BoundingBox {
        float4 pmin;
        float4 pmax;
        /// Maximum minus minimum corner.
        float4 Extent() const;
    };

    Q2DModel();
    ~Q2DModel() override;

    /// Removes the render record, then the resource's own Unload (back to Initial).
    void Unload() override;

    /// Reads the payload of one data tag of the file. False (after a warning naming the
    /// file) when the record runs past the end of the stream; an unknown tag is fatal.
    virtual bool ParseDataTag(FourCC tag, IO::BinaryReader* reader);
    /// The file's node end was read: the texture is requested.
    void OnNodeEnd();
    /// The bounding box becomes the bounds of the four corners.
    void ComputeBoundingBox();

    /// Sends or refreshes the render record (see the source for the steps).
    void UpdateRenderRecord(const matrix44& transform, const matrix44& textureTransform, bool transformChanged,
                            bool textureChanged);
    /// Hiding takes the record away; showing re-sends it at the next update.
    void SetVisible(bool visible);
    void SetColour(const float4& colour);
    const float4& GetColour() const { return colour_; }

    const float4& GetCorner(int32_t i) const { return corners_[i]; }
    const float2& GetTextureCoord(int32_t i) const { return uvs_[i]; }
    const float2& GetPosition() const { return position_; }
    const BoundingBox& GetBoundingBox() const { return box_; }
    const String& GetTextureName() const { return textureName_; }
    bool IsFinished() const { return finished_; }
    int32_t GetRecordId() const { return recordId_; }
    bool IsRecordAdded() const { return recordAdded_; }
    const float4& GetClipVertex(int32_t i) const { return clipVertices_[i]; }
    const float2& GetOutputTextureCoord(int32_t i) const { return outputUvs_[i]; }
    /// The layer the last record was sent with (the z of clip vertex 0, truncated).
    int32_t GetLayer() const;

    /// Maps a virtual-screen point to clip space (half a pixel left and up).
    static float ClipX(float x);
    static float ClipY(float y);

private:
    float4 corners_[4];
    float2 uvs_[4];
    float4 colour_;
    float2 position_;
    BoundingBox box_;
    String textureName_;
    bool finished_;
    int32_t recordId_;
    bool recordAdded_;
    float4 clipVertices_[4];
    float2 outputUvs_[4];
    bool colourDirty_;
};

}  // namespace Q2D

VANTRIS_REGISTER_CLASS(Q2D::Q2DModel);
