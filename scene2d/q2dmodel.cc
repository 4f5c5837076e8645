/*
 * Reads one textured quad from tagged binary records and keeps it drawn through the scene
 * renderer. While loading, ParseDataTag fills the corners, texture coordinates, colour, box,
 * position and texture name, checking before each record that its bytes remain; OnNodeEnd then
 * marks the model finished and requests the texture. At render time UpdateRenderRecord maps the
 * corners to clip space and the coordinates through the texture transform, and sends the record
 * only when something changed. recordId_ and recordAdded_ track the single record, so
 * SetVisible(false) and Unload can take it away.
 */
#include "scene2d/q2dmodel.h"

#include <cstring>
#include <string>

#include "foundation/core/debug.h"
#include "foundation/math/scalar.h"
#include "io/binaryreader.h"
#include "io/stream.h"
#include "scene2d/q2dmodelloader.h"
#include "scene2d/scenerenderer.h"

VANTRIS_IMPLEMENT_CLASS(Q2D::Q2DModel, "Q2ML", Resources::Resource)

namespace Q2D {

namespace {

// The virtual screen that ClipX and ClipY map onto clip space's -1 to 1 range.
constexpr float ScreenWidth = 1024.0f;
constexpr float ScreenHeight = 768.0f;
constexpr float HalfPixelX = 0.0009765625f;  // 1/1024
constexpr float HalfPixelY = 0.0013020834f;  // 1/768 as stored

// Same answer as comparing with matrix44() (float ==), written out in place: it runs for
// every picture whose texture transform changed, a whole level's worth in its first frame.
bool IsIdentity(const matrix44& m) {
    static constexpr float Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float* f = m.data();
    // The same bits are the common case and one block compare; otherwise the float
    // compares decide (a negative zero still counts as zero).
    if (std::memcmp(f, Identity, sizeof(Identity)) == 0) return true;
    for (int32_t i = 0; i < 16; i++)
        if (f[i] != Identity[i]) return false;
    return true;
}

constexpr FourCC TagBox("LBOX");
constexpr FourCC TagColour("WCLR");
constexpr FourCC TagPoints("WPTS");
constexpr FourCC TagUvs("WUVS");
constexpr FourCC TagSkippedPair("SSTA");
constexpr FourCC TagTexture("STNM");
constexpr FourCC TagPosition("POSI");

// The caller owns `holder`, so the returned pointer stays valid while the warning or error is
// formatted.
const char* UriText(IO::BinaryReader* reader, String& holder) {
    holder = reader->GetStream()->GetURI().AsString();
    return holder.AsCharPtr();
}

// False, after a warning naming the file and the record, when fewer than `bytes` remain.
bool Need(IO::BinaryReader* reader, int64_t bytes, FourCC tag) {
    // BytesLeft is checked before any read, so a short file stops at the first incomplete record
    // instead of reading past the end.
    if (Q2DModelLoader::BytesLeft(reader) >= bytes) return true;
    String uri;
    Warning("Q2DModel::ParseDataTag: '%s' ends inside a '%s' record!\n", UriText(reader, uri),
            tag.AsString().AsCharPtr());
    return false;
}

// A u16-counted text, checked against the end of the stream before it is read.
bool ReadText(IO::BinaryReader* reader, FourCC tag, String& text) {
    if (!Need(reader, 2, tag)) return false;
    // The length is checked against the remaining bytes before the buffer is allocated and filled.
    const uint16_t length = reader->ReadUShort();
    if (!Need(reader, length, tag)) return false;
    text = String();
    if (length == 0) return true;
    std::string buffer(length, '\0');
    reader->ReadRawData(buffer.data(), length);
    text.Set(buffer.data(), length);
    return true;
}

}  // namespace

float4 Q2DModel::BoundingBox::Extent() const {
    return float4(pmax.x() - pmin.x(), pmax.y() - pmin.y(), pmax.z() - pmin.z(), 0.0f);
}

// Opaque white by default, so a file with no colour record still gets drawn (alpha is not 0).
Q2DModel::Q2DModel()
    : colour_(1.0f, 1.0f, 1.0f, 1.0f),
      position_(0.0f, 0.0f),
      finished_(false),
      recordId_(0),
      recordAdded_(false),
      colourDirty_(false) {
    for (int32_t i = 0; i < 4; i++) {
        corners_[i] = float4(0.0f, 0.0f, 0.0f, 1.0f);
        uvs_[i] = float2(0.0f, 0.0f);
        clipVertices_[i] = float4(0.0f, 0.0f, 0.0f, 1.0f);
        outputUvs_[i] = float2(0.0f, 0.0f);
    }
    // A unit cube centred on the origin until a box record or ComputeBoundingBox replaces it.
    box_.pmin = float4(-0.5f, -0.5f, -0.5f, 1.0f);
    box_.pmax = float4(0.5f, 0.5f, 0.5f, 1.0f);
}

Q2DModel::~Q2DModel() = default;

void Q2DModel::Unload() {
    if (recordId_ != 0 && recordAdded_) {
        SceneRenderer::Get()->RemoveElement(recordId_);
        recordAdded_ = false;
    }
    Resources::Resource::Unload();
}

bool Q2DModel::ParseDataTag(FourCC tag, IO::BinaryReader* reader) {
    if (tag == TagBox) {
        // Two float4s, centre then half extent: centre (1, 2, 0) with extent (0.5, 0.5, 0) gives
        // pmin (0.5, 1.5, 0) and pmax (1.5, 2.5, 0).
        if (!Need(reader, 32, tag)) return false;
        const float4 centre = reader->ReadFloat4();
        const float4 extent = reader->ReadFloat4();
        box_.pmin = float4(centre.x() - extent.x(), centre.y() - extent.y(), centre.z() - extent.z(), 1.0f);
        box_.pmax = float4(centre.x() + extent.x(), centre.y() + extent.y(), centre.z() + extent.z(), 1.0f);
    } else if (tag == TagColour) {
        if (!Need(reader, 16, tag)) return false;
        colour_ = reader->ReadFloat4();
    } else if (tag == TagPoints) {
        // The count is not used: exactly four points follow.
        if (!Need(reader, 2 + 4 * 16, tag)) return false;
        reader->ReadUShort();
        for (int32_t i = 0; i < 4; i++) {
            float4 p = reader->ReadFloat4();
            p.w() = 1.0f;
            corners_[i] = p;
        }
    } else if (tag == TagUvs) {
        // A u16 count, then four u, v float pairs: 2 + 32 = 34 bytes.
        if (!Need(reader, 2 + 4 * 8, tag)) return false;
        reader->ReadUShort();
        for (int32_t i = 0; i < 4; i++) {
            const float u = reader->ReadFloat();
            const float v = reader->ReadFloat();
            uvs_[i] = float2(u, v);
        }
    } else if (tag == TagSkippedPair) {
        // Two counted texts are read and discarded, only to move the reader past the record.
        String first;
        String second;
        if (!ReadText(reader, tag, first) || !ReadText(reader, tag, second)) return false;
    } else if (tag == TagTexture) {
        // An empty name here means OnNodeEnd requests no texture.
        if (!ReadText(reader, tag, textureName_)) return false;
    } else if (tag == TagPosition) {
        if (!Need(reader, 8, tag)) return false;
        const float x = reader->ReadFloat();
        const float y = reader->ReadFloat();
        position_ = float2(x, y);
    } else {
        String uri;
        Error("ModelNode::ParseDataTag: unknown data tag '%s' in '%s'!", tag.AsString().AsCharPtr(),
              UriText(reader, uri));
    }
    return true;
}

void Q2DModel::OnNodeEnd() {
    finished_ = true;
    if (!textureName_.IsEmpty()) SceneRenderer::Get()->LoadTexture(textureName_, 1);
}

void Q2DModel::ComputeBoundingBox() {
    // Componentwise minimum and maximum over the four corners; w is reset to 1, so corners (0,0),
    // (4,0), (4,2), (0,2) give pmin (0,0) and pmax (4,2).
    float4 lo = corners_[0];
    float4 hi = corners_[0];
    for (int32_t i = 1; i < 4; i++) {
        const float4& c = corners_[i];
        if (c.x() < lo.x()) lo.x() = c.x();
        if (c.y() < lo.y()) lo.y() = c.y();
        if (c.z() < lo.z()) lo.z() = c.z();
        if (c.x() > hi.x()) hi.x() = c.x();
        if (c.y() > hi.y()) hi.y() = c.y();
        if (c.z() > hi.z()) hi.z() = c.z();
    }
    box_.pmin = float4(lo.x(), lo.y(), lo.z(), 1.0f);
    box_.pmax = float4(hi.x(), hi.y(), hi.z(), 1.0f);
}

// With the half-pixel offset, x = 0 maps to -1 - 1/1024 and x = 512 to just left of 0.
float Q2DModel::ClipX(float x) { return 2.0f * x / ScreenWidth - 1.0f - HalfPixelX; }

// The y axis is flipped: y = 0 maps to 1 + HalfPixelY and y = 768 to -1 + HalfPixelY.
float Q2DModel::ClipY(float y) { return -(2.0f * y / ScreenHeight - 1.0f) + HalfPixelY; }

int32_t Q2DModel::GetLayer() const { return ClampToInt(clipVertices_[0].z()); }

void Q2DModel::UpdateRenderRecord(const matrix44& transform, const matrix44& textureTransform,
                                  bool transformChanged, bool textureChanged) {
    SceneRenderer* renderer = SceneRenderer::Get();
    // The id is acquired once, on the first update, and kept for the model's lifetime so later
    // records replace the same element.
    if (recordId_ == 0) recordId_ = renderer->AcquireElementId();
    if (transformChanged) {
        // Each corner (x, y, z, 1) as a row vector times the transform; only x', y' and z'
        // are needed. Written out, as this runs for every moving picture of every frame.
        const float* m = transform.data();
        for (int32_t i = 0; i < 4; i++) {
            const float x = corners_[i].x(), y = corners_[i].y(), z = corners_[i].z();
            const float px = x * m[0] + y * m[4] + z * m[8] + m[12];
            const float py = x * m[1] + y * m[5] + z * m[9] + m[13];
            const float pz = x * m[2] + y * m[6] + z * m[10] + m[14];
            // Only x and y go to clip space; z passes through unchanged and later supplies the
            // layer through GetLayer.
            clipVertices_[i] = float4(ClipX(px), ClipY(py), pz, 1.0f);
        }
    }
    if (textureChanged) {
        if (IsIdentity(textureTransform)) {
            for (int32_t i = 0; i < 4; i++) outputUvs_[i] = uvs_[i];
        } else {
            // A direction, not a point: the translation row does not apply.
            for (int32_t i = 0; i < 4; i++) {
                const float4 t = matrix44::Transform(float4(uvs_[i].x(), uvs_[i].y(), 0.0f, 0.0f), textureTransform);
                outputUvs_[i] = float2(t.x(), t.y());
            }
        }
    }
    // colourDirty_ makes a colour change or a re-show send the record even on a frame where
    // neither transform changed.
    if (transformChanged || textureChanged || colourDirty_) {
        // With alpha exactly 0 nothing is sent; an earlier record stays as it was.
        if (colour_.w() != 0.0f) {
            renderer->AddElementRecord(recordId_, outputUvs_, clipVertices_, GetLayer(), colour_, textureName_, 1,
                                       0.0f);
        }
        colourDirty_ = false;
    }
    // Set after every update, so a later hide or Unload removes the element by its id.
    recordAdded_ = true;
}

void Q2DModel::SetVisible(bool visible) {
    if (!visible && recordId_ != 0 && recordAdded_) {
        SceneRenderer::Get()->RemoveElement(recordId_);
        // Marked dirty so the next UpdateRenderRecord re-sends the record even if neither
        // transform changed.
        colourDirty_ = true;
        recordAdded_ = false;
    }
}

void Q2DModel::SetCorner(int32_t i, const float4& corner) {
    // w is forced to 1, as for the corners read from the file.
    corners_[i] = float4(corner.x(), corner.y(), corner.z(), 1.0f);
}

void Q2DModel::SetColour(const float4& colour) {
    colour_ = colour;
    colourDirty_ = true;
}

}  // namespace Q2D
