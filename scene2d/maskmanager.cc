/*
 * Builds click masks from PNG alpha and answers hit tests against them. LoadLevelMasks, run by
 * OnLoad, clears the old masks and, for each entity of the current level that names a mask, calls
 * LoadEntityMask. That loads the named model, decodes the model's texture PNG once into a texture
 * mask (LoadPngMask through DecodeAlpha), and copies the model's texture rectangle out of it into
 * an entity mask keyed by the name. Models, texture masks and entity masks sit in three maps that
 * UnloadMasks empties, freeing the mask bytes; this happens on reload, on deactivation and on
 * destruction. HitTest reads only the entity masks.
 */
#include "scene2d/maskmanager.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "db/attr/attributes.h"
#include "foundation/core/debug.h"
#include "foundation/math/scalar.h"
#include "game/basegamefeatureunit.h"
#include "game/entity.h"
#include "game/entitymanager.h"
#include "io/ioserver.h"
#include "io/stream.h"
#include "scene2d/q2dmodelloader.h"

VANTRIS_IMPLEMENT_CLASS(MaskManager, "MASK", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(MaskManager)

namespace {

// Refused before anything is allocated.
constexpr uint32_t MaxPngSide = 8192;

// The in-memory PNG file that libpng reads through ReadFromMemory: the bytes, their count, and the
// offset of the next unread byte.
struct PngSource {
    const uint8_t* bytes;
    size_t size;
    size_t at;
};

// libpng's read callback copies the next count bytes and advances at. When fewer bytes remain,
// png_error passes control to OnPngError, which jumps back to DecodeAlpha's setjmp, so no read
// goes past the end.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source->size - source->at < count) png_error(png, "PNG data ends early");
    std::memcpy(out, source->bytes + source->at, count);
    source->at += count;
}

// Warnings are ignored; only errors end a decode.
void OnPngWarning(png_structp, png_const_charp) {}

// Logs the text, then long-jumps to the setjmp in DecodeAlpha, which frees libpng's structs and
// returns false.
void OnPngError(png_structp png, png_const_charp text) {
    Warning("MaskManager: %s\n", text);
    png_longjmp(png, 1);
}

// Decodes RGBA rows into a 0x00/0xFF alpha mask. False when libpng rejects the data.
bool DecodeAlpha(const std::vector<uint8_t>& file, std::vector<uint8_t>& mask, uint32_t& width, uint32_t& height) {
    // Files shorter than the 8-byte signature, or not starting with it, are refused before libpng
    // allocates anything.
    if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Reading starts at offset 8 because the signature has already been checked; png_set_sig_bytes
    // below tells libpng the same.
    PngSource source{file.data(), file.size(), 8};
    std::vector<uint8_t> image;
    std::vector<png_bytep> rows;
    // Every libpng error after this point returns here through OnPngError.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, ReadFromMemory);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    int bitDepth = 0, colourType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    // The sides are checked before the image buffer is sized, so a header claiming 10000 x 10 is
    // refused without any allocation.
    if (width == 0 || height == 0 || width > MaxPngSide || height > MaxPngSide) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Palette pixels, grey below 8 bits and tRNS transparency are widened to whole bytes, and tRNS
    // becomes an alpha channel, so every path below reads 8-bit samples.
    if (colourType == PNG_COLOR_TYPE_PALETTE || (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) ||
        png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_expand(png);
    }
    // 16-bit samples are cut to 8 bits, which keeps a pixel at 1 or 4 bytes.
    if (bitDepth == 16) png_set_strip_16(png);
    // A plain grey picture is an alpha mask (the companion file a texture takes its alpha
    // from): its grey value is the alpha. Reading it as RGBA would find no alpha at all.
    const bool greyIsAlpha = colourType == PNG_COLOR_TYPE_GRAY && !png_get_valid(png, info, PNG_INFO_tRNS);
    // Every other pixel becomes 4-byte RGBA: grey is widened and a missing alpha is opaque.
    if (!greyIsAlpha) {
        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    // Applies the transformations so that png_get_rowbytes reports the widened row.
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    const size_t pixelBytes = greyIsAlpha ? 1 : 4;
    // A row narrower than width pixels of pixelBytes each would make the alpha loop read past its
    // end, so such a decode is refused.
    if (rowBytes < size_t(width) * pixelBytes) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // One buffer holds the image, with one pointer per row into it; png_read_image fills the rows
    // in place.
    image.resize(rowBytes * height);
    rows.resize(height);
    for (uint32_t y = 0; y < height; y++) rows[y] = image.data() + y * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    // The rows stay usable after libpng is freed because they point into image.
    png_destroy_read_struct(&png, &info, nullptr);

    mask.resize(size_t(width) * height);
    // Any nonzero alpha counts as opaque: alpha 1 gives 0xFF and only 0 gives 0x00, so an
    // anti-aliased edge counts fully. The alpha is the only byte of a grey-mask pixel and the
    // fourth byte of an RGBA pixel.
    for (uint32_t y = 0; y < height; y++) {
        const uint8_t* row = rows[y];
        const size_t alphaByte = pixelBytes - 1;
        for (uint32_t x = 0; x < width; x++)
            mask[size_t(y) * width + x] = row[pixelBytes * x + alphaByte] != 0 ? 0xFF : 0x00;
    }
    return true;
}

// Sets size to width * height and allocates that many bytes without initialising them. When the
// size is zero or less, data stays null, and HitTest treats that mask as a hit everywhere.
MaskManager::ClickMask MakeMask(int32_t width, int32_t height) {
    MaskManager::ClickMask mask;
    mask.width = width;
    mask.height = height;
    mask.size = width * height;
    mask.data = mask.size > 0 ? new uint8_t[size_t(mask.size)] : nullptr;
    return mask;
}

// Frees each mask's bytes and empties the map. Any ClickMask copy kept elsewhere then points at
// freed bytes, so no copy may be used after this.
void FreeMasks(SortedMap<String, MaskManager::ClickMask>& masks) {
    for (int32_t i = 0; i < masks.Size(); i++) delete[] masks.ValueAtIndex(i).data;
    masks.Clear();
}

}  // namespace

MaskManager::MaskManager() { VANTRIS_CONSTRUCT_SINGLETON }

MaskManager::~MaskManager() {
    UnloadMasks();
    VANTRIS_DESTRUCT_SINGLETON
}

void MaskManager::OnActivate() { Game::Manager::OnActivate(); }

// Masks are freed on deactivation, and the next OnLoad builds them again.
void MaskManager::OnDeactivate() {
    Game::Manager::OnDeactivate();
    UnloadMasks();
}

void MaskManager::OnLoad() { LoadLevelMasks(); }

void MaskManager::LoadLevelMasks() {
    // The previous level's masks go first, so a reload keeps none for entities that are no longer
    // present.
    UnloadMasks();
    // Without these singletons the manager keeps no masks, and HitTest then reports every point as
    // a hit.
    if (!EntityManager::HasInstance() || !BaseGameFeatureUnit::HasInstance()) return;
    const String level = BaseGameFeatureUnit::Instance()->GetCurrentLevel();
    // Only entities whose Level attribute equals the current level's name are visited.
    Array<RefPtr<Game::Entity>> entities =
        EntityManager::Instance()->GetEntitiesByAttr(Attr::Attribute(Attr::Level_, level));
    for (int32_t i = 0; i < entities.Size(); i++) {
        const RefPtr<Game::Entity>& entity = entities[i];
        if (!entity.IsValid()) continue;
        if (entity->HasAttr(Attr::Q2DInputClickMask)) {
            const String& name = entity->GetString(Attr::Q2DInputClickMask);
            if (name.IsEmpty()) continue;
            // A name shared by several entities is cut only once, because LoadEntityMask returns
            // early for a name it already has.
            LoadEntityMask(name);
            // A mask that does not cover the entity's input rectangle makes clicks in the
            // uncovered part read the mask's edge: say so, naming the mask.
            if (entity->HasAttr(Attr::Q2DInputSize) && entityMasks_.Contains(name)) {
                const ClickMask& mask = entityMasks_[name];
                const float4 size = entity->GetFloat4(Attr::Q2DInputSize);
                // The input size is floored before the comparison. A 100 x 50 mask on an entity of
                // 100.7 x 60 passes in width (100 is not below 100) but warns in height (50 < 60).
                if (float(mask.width) < std::floor(size.x()) || float(mask.height) < std::floor(size.y())) {
                    // The texture name only feeds the message; it is empty when the model is not
                    // cached.
                    const String texture = maskModels_.Contains(name) ? maskModels_[name]->GetTextureName() : String();
                    Warning("MaskManager: click mask 'qmdl:%s.qmdl' on 'tex:%s.png' (%d x %d) is smaller than its "
                            "entity (%g x %g)!\n",
                            name.AsCharPtr(), texture.AsCharPtr(), mask.width, mask.height, size.x(), size.y());
                }
            }
        }
        // The end mask is loaded the same way as the main mask, but without the size check.
        if (entity->HasAttr(Attr::Q2DInputClickMaskEnd)) {
            const String& end = entity->GetString(Attr::Q2DInputClickMaskEnd);
            if (!end.IsEmpty()) LoadEntityMask(end);
        }
    }
}

// Frees both mask maps and unloads each cached model; nothing returns until the next
// LoadLevelMasks.
void MaskManager::UnloadMasks() {
    FreeMasks(textureMasks_);
    FreeMasks(entityMasks_);
    for (int32_t i = 0; i < maskModels_.Size(); i++) maskModels_.ValueAtIndex(i)->Unload();
    maskModels_.Clear();
}

void MaskManager::LoadEntityMask(const String& maskName) {
    if (entityMasks_.Contains(maskName)) return;
    RefPtr<Q2D::Q2DModel> model = LoadModelMask(maskName);
    if (!model.IsValid()) return;
    const String& texture = model->GetTextureName();
    if (texture.IsEmpty()) return;
    // A texture mask is decoded once and shared by every model on that texture. When decoding
    // fails, nothing is stored and no entity mask is made.
    if (!textureMasks_.Contains(texture)) LoadPngMask(texture);
    if (!textureMasks_.Contains(texture)) return;
    const ClickMask& source = textureMasks_[texture];
    // Texture coordinates 0 and 2 are read as the top-left and bottom-right of the rectangle, as
    // fractions of the texture size.
    const float left = model->GetTextureCoord(0).x(), top = model->GetTextureCoord(0).y();
    const float right = model->GetTextureCoord(2).x(), bottom = model->GetTextureCoord(2).y();
    const int32_t W = source.width, H = source.height;
    // Example on a 512 x 256 texture with coordinates (0.25, 0.5) to (0.75, 1.0): w = 0.5 * 512 =
    // 256, h = 0.5 * 256 = 128, x0 = 128 and y0 = 128, so the cut ends at column 384 and at the
    // bottom row.
    int32_t w = ClampToInt((right - left) * float(W));
    int32_t h = ClampToInt((bottom - top) * float(H));
    const int32_t x0 = ClampToInt(float(W) * left);
    const int32_t y0 = ClampToInt(float(H) * top);
    // The cut stays inside the texture mask; what lies outside it is left out.
    if (x0 < 0 || y0 < 0 || x0 >= W || y0 >= H || w <= 0 || h <= 0) {
        Warning("MaskManager: click mask '%s' cuts outside its texture '%s'!\n", maskName.AsCharPtr(),
                texture.AsCharPtr());
        return;
    }
    // A cut that starts inside the texture but runs past its edge is shortened: with x0 = 400 and
    // w = 256 on a 512-wide texture, w becomes 112.
    if (w > W - x0 || h > H - y0) {
        Warning("MaskManager: click mask '%s' reaches past its texture '%s'; cut to the texture!\n",
                maskName.AsCharPtr(), texture.AsCharPtr());
        w = std::min(w, W - x0);
        h = std::min(h, H - y0);
    }
    ClickMask mask = MakeMask(w, h);
    // Row i of the cut is the w bytes of source row y0 + i that start at column x0.
    for (int32_t i = 0; i < h; i++) {
        std::memcpy(mask.data + size_t(i) * w, source.data + size_t(i + y0) * W + x0, size_t(w));
    }
    // The entity map now owns the new bytes; FreeMasks releases them.
    entityMasks_.Add(maskName, mask);
}

RefPtr<Q2D::Q2DModel> MaskManager::LoadModelMask(const String& maskName) {
    if (maskName.IsEmpty()) return RefPtr<Q2D::Q2DModel>();
    // Models are cached by mask name, loaded synchronously and detached from their loader
    // afterwards. Only a fully loaded model is cached, so a failing name is tried again, and
    // reported, on every call.
    if (!maskModels_.Contains(maskName)) {
        RefPtr<Q2D::Q2DModel> model = Q2D::Q2DModel::Create();
        model->SetResourceId("qmdl:" + maskName + ".qmdl");
        model->SetLoader(Q2D::Q2DModelLoader::Create());
        model->SetAsyncEnabled(false);
        model->Load();
        model->SetLoader(nullptr);
        if (model->GetState() == Q2D::Q2DModel::Loaded) maskModels_.Add(maskName, model);
    }
    if (maskModels_.Contains(maskName)) return maskModels_[maskName];
    Print("Model %s not exist!", maskName.AsCharPtr());
    return RefPtr<Q2D::Q2DModel>();
}

bool MaskManager::LoadPngMask(const String& textureName) {
    const String location = "tex:" + textureName + ".png";
    RefPtr<IO::Stream> stream = IO::IoServer::Instance()->CreateStream(IO::URI(location));
    if (!stream.IsValid()) return false;
    stream->SetAccessMode(IO::Stream::ReadAccess);
    if (!stream->Open()) return false;
    // The whole file is read into memory, and a short read shrinks the buffer to the bytes
    // obtained. ReadFromMemory then stops a truncated PNG instead of reading past the end.
    std::vector<uint8_t> file(size_t(stream->GetSize()));
    const size_t got = file.empty() ? 0 : size_t(stream->Read(file.data(), IO::Stream::Size(file.size())));
    stream->Close();
    file.resize(got);
    std::vector<uint8_t> alpha;
    uint32_t width = 0, height = 0;
    // A failed decode stores nothing, so the next entity on the same texture tries again.
    if (!DecodeAlpha(file, alpha, width, height)) {
        Warning("MaskManager: '%s' is not a readable PNG, no click mask from it!\n", location.AsCharPtr());
        return false;
    }
    // DecodeAlpha produced exactly width * height bytes, the same count MakeMask allocates.
    ClickMask mask = MakeMask(int32_t(width), int32_t(height));
    std::memcpy(mask.data, alpha.data(), alpha.size());
    textureMasks_.Add(textureName, mask);
    return true;
}

bool MaskManager::HitTest(float x, float y, const String& maskName) const {
    const int32_t index = entityMasks_.FindIndex(maskName);
    // An unknown name counts as a hit, so entities without a mask stay clickable everywhere.
    if (index == -1) return true;
    const ClickMask& mask = entityMasks_.ValueAtIndex(index);
    if (mask.size <= 0) return true;
    const float ix = float(ClampToInt(x));
    const float iy = float(ClampToInt(y));
    // A column past the width reads into the next row; the index stays inside the bytes.
    double at = double(mask.width) * iy + ix;
    // The index is clamped into [0, size - 1]. For integral points on a 100 x 50 mask (size 5000):
    // (20, 3) reads byte 320, (-5, 0) reads byte 0, and (0, 60) reads byte 4999.
    if (at < 0.0) at = 0.0;
    int64_t i = int64_t(at);
    if (i >= mask.size) i = mask.size - 1;
    return mask.data[i] != 0;
}
