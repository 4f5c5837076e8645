/*
 * Shows a splash sequence of pictures, each for a number of seconds. Load gathers them from a
 * branding or logo folder, or else from a config file. Update moves through them by time, Draw
 * writes the current one as a full-screen quad, and End stops the sequence and discards the
 * textures. Update and Draw share current_, drawn_ and shown_, so a picture's time starts only
 * after Draw has drawn it, and pictures that can never load are skipped.
 */
#include "uirender/startup.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/core/debug.h"
#include "io/assignregistry.h"
#include "render/device/texture.h"
#include "render/resources/resourcemanager.h"
#include "render/resources/sharedresourceserver.h"
#include "uirender/coreuirendererbase.h"

VANTRIS_IMPLEMENT_CLASS(Startup, "STRT", Core::RefCounted)
VANTRIS_IMPLEMENT_SINGLETON(Startup)

namespace {

/// The local path of an assign ("file://" prefix removed).
std::string LocalPath(const String& text) {
    String resolved =
        IO::AssignRegistry::HasInstance() ? IO::AssignRegistry::Instance()->ResolveAssignsInString(text) : text;
    std::string path(resolved.AsCharPtr());
    if (path.rfind("file://", 0) == 0) path = path.substr(7);
    return path;
}

enum class Picture { Ready, Loading, Failed };

// A picture is ready once its texture is there; it is loading while the shared resource
// of its id waits for its data or has yet to be handed over; without one, nothing will
// ever load it.
Picture StateOf(const Resources::ManagedTexture& texture) {
    if (texture.GetState() == Resources::Resource::Loaded && texture.GetTexture()) return Picture::Ready;
    if (!Resources::SharedResourceServer::HasInstance()) return Picture::Failed;
    const RefPtr<Resources::Resource> shared =
        Resources::SharedResourceServer::Instance()->LookupSharedResource(texture.GetResourceId());
    if (!shared) return Picture::Failed;
    const Resources::Resource::State state = shared->GetState();
    // A shared resource that is already Loaded still counts as loading, because the managed
    // texture has not yet been handed its texture.
    const bool waiting = state == Resources::Resource::Initial || state == Resources::Resource::Pending ||
                         state == Resources::Resource::Loaded;
    return waiting ? Picture::Loading : Picture::Failed;
}

}  // namespace

Startup::Startup() : active_(false), current_(-1), shownSince_(0.0), drawn_(false), shown_(false) { VANTRIS_CONSTRUCT_SINGLETON }

Startup::~Startup() { VANTRIS_DESTRUCT_SINGLETON }

void Startup::AddImage(double seconds, const String& id) {
    RefPtr<Resources::ManagedTexture> texture;
    // Goes through the resource manager when it has a texture mapper; otherwise a bare managed
    // texture is made, which shows only once a shared resource of its id loads.
    if (Resources::ResourceManager::HasInstance() &&
        Resources::ResourceManager::Instance()->HasMapper(CoreGraphics::Texture::RTTI)) {
        RefPtr<Resources::ManagedResource> managed =
            Resources::ResourceManager::Instance()->CreateManagedResource(CoreGraphics::Texture::RTTI, id);
        texture = static_cast<Resources::ManagedTexture*>(managed.Get());
    } else {
        texture = Resources::ManagedTexture::Create();
        texture->SetResourceId(id);
        texture->SetClientCount(1);
    }
    images_.Add(seconds, texture);
}

bool Startup::LoadFolder(const String& assign) {
    std::error_code error;
    const std::filesystem::path folder(LocalPath(assign));
    // Answers false when the path is not a folder, so Load tries the next source.
    if (!std::filesystem::is_directory(folder, error)) return false;
    std::vector<std::string> jpg, png;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error)) continue;
        const std::string name = entry.path().filename().string();
        if (String::MatchPattern(name.c_str(), "*.jpg")) jpg.push_back(name);
        if (String::MatchPattern(name.c_str(), "*.png")) png.push_back(name);
    }
    std::vector<std::string> names = jpg;
    names.insert(names.end(), png.begin(), png.end());
    // Both kinds share one name order: "b.png" and "a.jpg" show as a.jpg, then b.png, each for 3
    // s.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) AddImage(3.0, assign + "/" + String(name.c_str()));
    return true;
}

Array<String> Startup::SplitLine(const String& line) {
    Array<String> tokens;
    const char* p = line.AsCharPtr();
    const char* end = p + line.Length();
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\t')) p++;
        if (p >= end) break;
        String token;
        if (*p == '"') {
            // A quoted token may hold spaces, and an unclosed quote runs to the end of the line.
            // For example, "my logo" 2.5 gives the tokens my logo and 2.5.
            const char* start = ++p;
            while (p < end && *p != '"') p++;
            token.Set(start, int32_t(p - start));
            if (p < end) p++;
        } else {
            const char* start = p;
            while (p < end && *p != ' ' && *p != '\t') p++;
            token.Set(start, int32_t(p - start));
        }
        tokens.Append(token);
    }
    return tokens;
}

void Startup::LoadConfig(const String& configName) {
    std::ifstream file(LocalPath("export:" + configName));
    if (!file) {
        Warning("\nError opening '%s'\n", configName.AsCharPtr());
        return;
    }
    std::string text;
    while (std::getline(file, text)) {
        String line(text.c_str());
        line.Trim("\n\r");
        Array<String> tokens = SplitLine(line);
        // Only lines of exactly two tokens, a name and seconds, count; atof gives 0 for a time
        // that is not a number.
        if (tokens.Size() != 2) continue;
        const String id = "textures:branding/" + tokens[0] + ".jpg";
        Print("--------%s\n", id.AsCharPtr());
        AddImage(std::atof(tokens[1].AsCharPtr()), id);
    }
}

void Startup::Load(const String& configName) {
    active_ = true;
    // Tries the branding folder first, then the logo folder, and only when neither exists the
    // config file.
    if (!LoadFolder("root:branding") && !LoadFolder("root:logo")) LoadConfig(configName);
}

void Startup::Update(double time) {
    // The first update starts at picture 0.
    if (current_ == -1) current_ = 0;
    SkipFailedImages();
    // With no pictures (or none that can show) the splash ends at once rather than keeping
    // the screen blank.
    if (current_ >= images_.Size()) {
        End();
        return;
    }
    if (!shown_) {
        // The time runs from the frame after the one that drew the picture.
        if (!drawn_) return;
        shown_ = true;
        shownSince_ = time;
        return;
    }
    // The elapsed time must strictly exceed the picture's seconds.
    if (!(time - shownSince_ > images_.KeyAtIndex(current_))) return;
    const int32_t last = current_;
    current_++;
    drawn_ = shown_ = false;
    SkipFailedImages();
    if (current_ < images_.Size()) return;
    // The last picture that showed stays until the renderer has something to draw.
    current_ = last;
    drawn_ = shown_ = true;
    shownSince_ = time;
    if (CoreUIRendererBase::HasInstance() && CoreUIRendererBase::Instance()->GetElementCount() >= 1) End();
}

void Startup::SkipFailedImages() {
    // A picture that has already been drawn is never skipped, even if its texture later fails.
    while (current_ >= 0 && current_ < images_.Size() && !drawn_ &&
           StateOf(*images_.ValueAtIndex(current_)) == Picture::Failed)
        current_++;
}

void Startup::End() {
    active_ = false;
    Stop();
}

void Startup::Draw(UIVertexStream& stream) {
    // The batches are cleared so the stream holds only the splash quad.
    stream.GetBatches().Clear();
    if (current_ < 0 || current_ >= images_.Size()) return;
    // A picture still loading leaves the screen black: a quad of no texture in black.
    static const RefPtr<Resources::ManagedTexture> noTexture;
    const RefPtr<Resources::ManagedTexture>& picture = images_.ValueAtIndex(current_);
    const bool ready = StateOf(*picture) == Picture::Ready;
    static const RefPtr<CoreGraphics::ShaderInstance> none;
    UIVertex* v = stream.Reserve(6, ready ? picture : noTexture, none);
    const float4 colour = ready ? float4(1, 1, 1, 1) : float4(0, 0, 0, 1);
    // Clip-space edges with half-pixel offsets; the quad spans u 0 to 1 and v 0 to 0.75 of the
    // texture.
    const float l = -1.0f - 1.0f / 1024.0f, r = 1.0f - 1.0f / 1024.0f;
    const float t = 1.0f + 1.0f / 768.0f, b = -1.0f + 1.0f / 768.0f;
    v[0].Set(l, t, 0, colour, 0, 0);
    v[1].Set(l, b, 0, colour, 0, 0.75f);
    v[2].Set(r, t, 0, colour, 1, 0);
    v[3].Set(l, b, 0, colour, 0, 0.75f);
    v[4].Set(r, b, 0, colour, 1, 0.75f);
    v[5].Set(r, t, 0, colour, 1, 0);
    // Only a ready picture lets Update start its timer.
    if (ready) drawn_ = true;
}

void Startup::Stop() {
    for (int32_t i = 0; i < images_.Size(); i++) {
        const RefPtr<Resources::ManagedTexture>& texture = images_.ValueAtIndex(i);
        // Only textures the resource manager holds are discarded; the list is cleared either way.
        if (Resources::ResourceManager::HasInstance() &&
            Resources::ResourceManager::Instance()->HasManagedResource(texture->GetResourceId()))
            Resources::ResourceManager::Instance()->DiscardManagedResource(texture.Get());
    }
    images_.Clear();
}
