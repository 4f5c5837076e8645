#include "io/assignregistry.h"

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
    instance_.store(this, std::memory_order_release);
}

AssignRegistry::~AssignRegistry() {
    if (isValid_) {
        Discard();
    }
    AssignRegistry* self = this;
    instance_.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void AssignRegistry::Setup() {
    Threading::ScopedLock lock(lock_);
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
    for (int32_t i = 0; i < assigns_.BucketCount(); i++) {
        for (const auto& pair : assigns_.Bucket(i)) {
            result.Append(Assign(pair.Key(), pair.Value()));
        }
    }
    return result;
}

String AssignRegistry::ResolveAssignsInString(const String& input) const {
    Threading::ScopedLock lock(lock_);
    String text = input;
    int32_t passes = 0;
    for (;;) {
        // A name of fewer than two characters (a drive letter) is never looked up.
        const int32_t colon = text.FindCharIndex(':');
        if (colon < 2) {
            break;
        }
        const String name = text.ExtractRange(0, colon);
        if (!HasAssign(name)) {
            break;
        }
        // Values may lead back to themselves; a chain this long can only be a cycle.
        if (++passes > MaxResolvePasses) {
            Warning("IO::AssignRegistry: cycle of assigns while resolving '%s'!\n",
                    input.AsCharPtr());
            break;
        }
        const String rest = text.ExtractToEnd(colon + 1);
        String value = GetAssign(name);
        if (!value.IsEmpty()) {
            const int32_t length = value.Length();
            const char* chars = value.AsCharPtr();
            const bool endsInColon = chars[length - 1] == ':';
            const bool endsInColonSlash =
                length >= 2 && chars[length - 2] == ':' && chars[length - 1] == '/';
            if (!endsInColon && !endsInColonSlash) {
                value.Append("/");
            }
            value.Append(rest);
        }
        text = value;
    }
    text.ConvertBackslashes();
    text.TrimRight("/");
    return text;
}

URI AssignRegistry::ResolveAssigns(const URI& uri) const {
    Threading::ScopedLock lock(lock_);
    return URI(ResolveAssignsInString(uri.AsString()));
}

void AssignRegistry::SetupSystemAssigns() {
    Threading::ScopedLock lock(lock_);
    const String home = Win360FSWrapper::GetHomeDirectory();
    if (!home.IsEmpty()) SetAssign(Assign("home", home));
    const String bin = Win360FSWrapper::GetBinDirectory();
    if (!bin.IsEmpty()) SetAssign(Assign("bin", bin));
    const String temp = Win360FSWrapper::GetTempDirectory();
    if (!temp.IsEmpty()) SetAssign(Assign("temp", temp));
    const String appData = Win360FSWrapper::GetAppDataDirectory();
    if (!appData.IsEmpty()) {
        SetAssign(Assign("appdata", appData));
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
