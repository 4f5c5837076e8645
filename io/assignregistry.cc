/*
 * Maps assign names to path prefixes and rewrites text that starts with "name:" into the name's
 * value. Values are stored unresolved in one hash table under lock_, and ResolveAssignsInString
 * expands them at lookup time. A chain such as "shd" to "system" to "export_win32" to "root"
 * therefore follows whatever those names hold at that moment. Setup fills the table with platform
 * directories first, then "root" and the standard list. A later SetAssign of the same name
 * replaces the stored value.
 */
#include "io/assignregistry.h"

#include <cstring>
#include <string>

#include "foundation/core/coreserver.h"
#include "foundation/threading/scopedlock.h"
#include "io/win360fswrapper.h"

VANTRIS_IMPLEMENT_CLASS(IO::AssignRegistry, "ASRG", Core::RefCounted);

namespace IO {

std::atomic<AssignRegistry*> AssignRegistry::instance_{nullptr};

namespace {

/// The standard assigns, in the order they are defined.
struct StandardAssign {
    const char* name;
    const char* value;
};
// Values name other assigns and resolve only at lookup, so the order of this list does not change
// any result.
const StandardAssign StandardAssigns[] = {
    {"export_win32", "root:export_win32"},
    {"export", "root:export"},
    {"msh", "root:export_common/meshes"},
    {"ani", "export:anims"},
    {"data", "export_win32:system/data"},
    {"abc", "root:export/abc"},
    {"video", "export_win32:video"},
    {"seq", "export:sequences"},
    {"stream", "root:music/"},
    {"tex", "export_win32:textures"},
    {"frame", "root:export_common_win32/frame"},
    {"mdl", "root:export_common_win32/models"},
    {"system", "export_win32:system"},
    {"shd", "system:shaders"},
    {"music", "export_win32:audio/music"},
    {"ambient", "export_win32:audio/ambient"},
    {"sound", "export_win32:audio/effects"},
    {"wiidata", "export:wiidata"},
    {"sui", "export_win32:sui"},
    {"qmdl", "export_win32:q2dmodels/levels"},
    {"particles", "export_win32:q2dmodels/particles"},
    {"meshes", "export:meshes"},
    {"anims", "export:anims"},
    {"textures", "export_win32:textures"},
    {"fnt", "export_win32:fonts"},
};

}  // namespace

AssignRegistry::AssignRegistry() : isValid_(false), assigns_(128) {
    // The release store lets a thread that loads the pointer with acquire ordering see the
    // constructed members.
    instance_.store(this, std::memory_order_release);
}

AssignRegistry::~AssignRegistry() {
    if (isValid_) {
        Discard();
    }
    AssignRegistry* self = this;
    // The pointer is cleared only if it still names this registry, so a newer registry stays
    // published.
    instance_.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void AssignRegistry::Setup() {
    Threading::ScopedLock lock(lock_);
    // Setting the flag makes the destructor call Discard.
    isValid_ = true;
    SetupSystemAssigns();
    SetupStandardAssigns();
}

void AssignRegistry::Discard() {
    Threading::ScopedLock lock(lock_);
    assigns_.Clear();
    isValid_ = false;
}

void AssignRegistry::SetAssign(const Assign& assign) {
    Threading::ScopedLock lock(lock_);
    // Erasing first keeps exactly one value per name, the newest.
    if (assigns_.Contains(assign.Key())) {
        assigns_.Erase(assign.Key());
    }
    assigns_.Add(assign.Key(), assign.Value());
}

bool AssignRegistry::HasAssign(const String& name) const {
    Threading::ScopedLock lock(lock_);
    return assigns_.Contains(name);
}

String AssignRegistry::GetAssign(const String& name) const {
    Threading::ScopedLock lock(lock_);
    if (!assigns_.Contains(name)) {
        // A missing name gives an empty String; HasAssign tells that case apart from a name set to
        // an empty value.
        return String();
    }
    return assigns_[name];
}

void AssignRegistry::ClearAssign(const String& name) {
    Threading::ScopedLock lock(lock_);
    if (assigns_.Contains(name)) {
        assigns_.Erase(name);
    }
}

Array<Assign> AssignRegistry::GetAllAssigns() const {
    Threading::ScopedLock lock(lock_);
    Array<Assign> result;
    // The result follows the hash table's bucket order, not the order in which assigns were set.
    for (int32_t i = 0; i < assigns_.BucketCount(); i++) {
        for (const auto& pair : assigns_.Bucket(i)) {
            result.Append(Assign(pair.Key(), pair.Value()));
        }
    }
    return result;
}

String AssignRegistry::ResolveAssignsInString(const String& input) const {
    Threading::ScopedLock lock(lock_);
    // Every URI parsed goes through here: the text is rewritten in one buffer, each pass
    // replacing the leading name and its ":" by the value, with one table search per pass.
    std::string text(input.AsCharPtr(), size_t(input.Length()));
    text.reserve(text.size() + 128);
    String name;
    int32_t passes = 0;
    for (;;) {
        // A name of fewer than two characters (a drive letter) is never looked up.
        const char* colonAt = std::strchr(text.c_str(), ':');
        // Example: in "C:/data" the colon is at index 1, so resolution stops and the text stays as
        // given.
        if (colonAt == nullptr || colonAt - text.c_str() < 2) {
            break;
        }
        const size_t colon = size_t(colonAt - text.c_str());
        // The name is everything before the first colon.
        name.Set(text.data(), int32_t(colon));
        const String* value = assigns_.Find(name);
        if (value == nullptr) {
            // An unknown name, such as a URI scheme, ends resolution and leaves the text as it is.
            break;
        }
        // Values may lead back to themselves; a chain this long can only be a cycle.
        if (++passes > MaxResolvePasses) {
            Warning("IO::AssignRegistry: cycle of assigns while resolving '%s'!\n",
                    input.AsCharPtr());
            break;
        }
        if (value->IsEmpty()) {
            // An empty value leaves nothing, the rest included.
            text.clear();
            // The next pass finds no colon and stops, so the result is an empty string.
            continue;
        }
        const int32_t length = value->Length();
        const char* chars = value->AsCharPtr();
        const bool endsInColon = chars[length - 1] == ':';
        const bool endsInColonSlash = length >= 2 && chars[length - 2] == ':' && chars[length - 1] == '/';
        text.replace(0, colon + 1, chars, size_t(length));
        if (!endsInColon && !endsInColonSlash) {
            // Example: "msh:a.n3" becomes "root:export_common/meshes/a.n3" with the '/' inserted.
            // With no core server, root's value "home:" ends in a colon, so the next pass gives
            // "home:export_common/meshes/a.n3" with no slash added. The pass after that expands
            // home.
            text.insert(size_t(length), 1, '/');
        }
    }
    String result;
    result.Set(text.data(), int32_t(text.size()));
    result.ConvertBackslashes();
    // Backslashes are converted and every trailing '/' is removed, so a directory value such as
    // ".../x/" ends as ".../x".
    result.TrimRight("/");
    return result;
}

URI AssignRegistry::ResolveAssigns(const URI& uri) const {
    Threading::ScopedLock lock(lock_);
    // The URI's whole text is resolved and then parsed again into a new URI.
    return URI(ResolveAssignsInString(uri.AsString()));
}

void AssignRegistry::SetupSystemAssigns() {
    Threading::ScopedLock lock(lock_);
    const String home = Win360FSWrapper::GetHomeDirectory();
    // Empty directories are skipped, so no platform assign ever clears the text it resolves.
    if (!home.IsEmpty()) SetAssign(Assign("home", home));
    const String bin = Win360FSWrapper::GetBinDirectory();
    if (!bin.IsEmpty()) SetAssign(Assign("bin", bin));
    const String temp = Win360FSWrapper::GetTempDirectory();
    if (!temp.IsEmpty()) SetAssign(Assign("temp", temp));
    const String appData = Win360FSWrapper::GetAppDataDirectory();
    if (!appData.IsEmpty()) {
        SetAssign(Assign("appdata", appData));
        // "user" gets the same directory as "appdata".
        SetAssign(Assign("user", appData));
    }
    const String programs = Win360FSWrapper::GetProgramsDirectory();
    if (!programs.IsEmpty()) SetAssign(Assign("programs", programs));
}

void AssignRegistry::SetupStandardAssigns() {
    Threading::ScopedLock lock(lock_);
    // The core server is per thread; without one the root is its default.
    const String root = Core::CoreServer::HasInstance()
                            ? Core::CoreServer::Instance()->GetRootDirectory()
                            : String("home:");
    SetAssign(Assign("root", root));
    for (const StandardAssign& standard : StandardAssigns) {
        SetAssign(Assign(standard.name, standard.value));
    }
}

}  // namespace IO
