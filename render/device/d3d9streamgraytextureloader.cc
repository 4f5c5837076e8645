/*
 * Loads textures like its base loader, with one addition. For resource ids containing
 * "_grayscale", it reads the ".jpg" named by the part of the id before that marker and turns the
 * loaded pixels gray. OnLoadRequested records whether gray is wanted, then either loads at once or
 * posts a read that OnPending completes. Both paths convert only after a successful load.
 */
#include "render/device/d3d9streamgraytextureloader.h"

#include <string>

#include "foundation/core/debug.h"
#include "io/ioserver.h"
#include "render/device/d3d9texture.h"

VANTRIS_IMPLEMENT_CLASS(Direct3D9::D3D9StreamGrayTextureLoader, "D9GT", Direct3D9::D3D9StreamTextureLoader)

namespace Direct3D9 {

String D3D9StreamGrayTextureLoader::FileNameOf(const String& id, bool* gray) {
    std::string text = id.AsCharPtr();
    // Uses the first occurrence. "tree_grayscale" gives "tree.jpg", and so does
    // "tree_grayscale_b", both with gray set. "tree.png" comes back unchanged.
    const size_t at = text.find("_grayscale");
    if (gray) *gray = at != std::string::npos;
    if (at == std::string::npos) return id;
    return String((text.substr(0, at) + ".jpg").c_str());
}

void D3D9StreamGrayTextureLoader::ConvertToGray(uint8_t* bgra, size_t texelCount) {
    for (size_t i = 0; i < texelCount; i++) {
        uint8_t* t = bgra + i * 4;
        // Texels are BGRA, so t[2] is red and t[0] blue. For R 200, G 100, B 50: 60 + 59 + 5.5 =
        // 124.5, truncated to 124.
        const uint8_t gray = uint8_t(0.3f * float(t[2]) + 0.59f * float(t[1]) + 0.11f * float(t[0]));
        t[0] = t[1] = t[2] = gray;
    }
}

void D3D9StreamGrayTextureLoader::ConvertResourceToGray() {
    auto* texture = static_cast<D3D9Texture*>(resource_.Get());
    int32_t pitch = 0;
    // Only a texture with CPU pixels returns texels; a GPU-only one gives null and keeps its
    // colours.
    uint8_t* texels = texture->Lock(pitch);
    if (!texels) {
        Print("Can't lock texture for resource %s\n", resource_->GetResourceId().AsCharPtr());
        return;
    }
    ConvertToGray(texels, size_t(texture->GetWidth()) * size_t(texture->GetHeight()));
    texture->Unlock();
}

bool D3D9StreamGrayTextureLoader::OnLoadRequested() {
    const String name = FileNameOf(resource_->GetResourceId(), &convertToGray_);
    if (resource_->IsAsyncEnabled()) {
        // The load finishes in OnPending, which also does the gray conversion.
        PostReadRequest(name);
        return true;
    }
    RefPtr<IO::Stream> stream = IO::IoServer::Instance()->CreateStream(IO::URI(name));
    if (!SetupResourceFromStream(stream)) {
        state_ = Resources::Resource::Failed;
        return false;
    }
    state_ = Resources::Resource::Loaded;
    if (convertToGray_) ConvertResourceToGray();
    return true;
}

bool D3D9StreamGrayTextureLoader::OnPending() {
    // Returns false while no read was posted or the read is not yet handled.
    if (!readStreamMsg_ || !readStreamMsg_->Handled()) return false;
    bool ok = readStreamMsg_->GetResult() && SetupResourceFromStream(readStreamMsg_->GetStream());
    readStreamMsg_ = nullptr;
    state_ = ok ? Resources::Resource::Loaded : Resources::Resource::Failed;
    if (ok && convertToGray_) ConvertResourceToGray();
    return ok;
}

bool D3D9StreamGrayTextureLoader::SetupResourceFromStream(const RefPtr<IO::Stream>& stream) {
    // Passes the file name rather than the id, so messages and the mask lookup refer to the
    // ".jpg". The true flag selects the gray loader's error messages.
    return LoadTexture(stream, FileNameOf(resource_->GetResourceId()), true);
}

}  // namespace Direct3D9
