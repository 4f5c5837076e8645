#include "game/loaderserver.h"

#include "foundation/core/debug.h"
#include "game/levelloader.h"
#include "io/ioserver.h"

VANTRIS_IMPLEMENT_CLASS(LoaderServer, "LOSV", Core::RefCounted)
VANTRIS_IMPLEMENT_SINGLETON(LoaderServer)

LoaderServer::LoaderServer() : isOpen_(false) { VANTRIS_CONSTRUCT_SINGLETON }

LoaderServer::~LoaderServer() { VANTRIS_DESTRUCT_SINGLETON }

bool LoaderServer::Open() {
    const Array<String> folders = ListUserFolders();
    for (int32_t i = 0; i < folders.Size(); i++) {
        // Folders that cannot name a profile (hidden ones, say) are not profiles.
        if (!UserProfile::IsValidName(folders[i])) continue;
        RefPtr<UserProfile> profile = CreateUserProfile();
        profile->SetName(folders[i]);
        // A profile whose file is damaged reports itself and is passed over.
        if (!profile->Load(String()) || !profile->HasAttr("default")) continue;
        const Variant& isDefault = profile->GetAttr("default");
        if (isDefault.GetType() != Variant::Bool || !isDefault.GetBool()) continue;
        if (!currentProfile_) {
            currentProfile_ = profile;
            continue;
        }
        // A second profile marked as the one to start with (a switch of players cut short
        // between its two profile saves): the oldest folder's stays, this one's flag goes,
        // so that every later start and switch sees one current player.
        profile->SetBool("default", false);
        String cost;
        cost.Format("nothing is lost, and the next start again begins with '%s'",
                    currentProfile_->FindString("nickname").value_or(currentProfile_->GetName()).AsCharPtr());
        if (profile->SaveOrTell(cost)) {
            Print("LoaderServer: the profile '%s' was marked to start with as well as '%s'; '%s' starts\n",
                  folders[i].AsCharPtr(), currentProfile_->GetName().AsCharPtr(),
                  currentProfile_->GetName().AsCharPtr());
        }
    }
    if (!currentProfile_) {
        RefPtr<UserProfile> profile = CreateUserProfile();
        profile->SetName(FallbackProfileName);
        profile->Load(String());
        currentProfile_ = profile;
    }
    isOpen_ = true;
    return true;
}

void LoaderServer::Close() {
    if (currentProfile_ && !currentProfile_->SaveOrTell("the settings changed while the game ran are lost")) {
        Warning("LoaderServer::Close(): could not save profile '%s'\n", currentProfile_->GetName().AsCharPtr());
    }
    loaders_.Clear();
    isOpen_ = false;
}

RefPtr<UserProfile> LoaderServer::CreateUserProfile() { return UserProfile::Create(); }

bool LoaderServer::LoadLevel(const String& levelName) {
    Print("LoaderServer::LoadLevel %s\n", levelName.AsCharPtr());
    return LevelLoader::Load(levelName);
}

void LoaderServer::AddEntityLoader(const RefPtr<LoaderBase>& loader) { loaders_.Append(loader); }

void LoaderServer::RemoveEntityLoader(const RefPtr<LoaderBase>& loader) {
    const int32_t index = loaders_.FindIndex(loader);
    if (index != -1) loaders_.EraseIndex(index);
}

void LoaderServer::RunEntityLoaders(const Array<String>& activeLayers) {
    // A copy: a loader may register or remove loaders while it runs.
    const Array<RefPtr<LoaderBase>> loaders = loaders_;
    for (int32_t i = 0; i < loaders.Size(); i++) {
        loaders[i]->Load(activeLayers);
    }
}

IO::URI LoaderServer::GetScreenshotPath(const String& extension) const {
    IO::IoServer* ioServer = IO::IoServer::Instance();
    const String folder = UserProfile::GetUserFolder() + "/capture";
    const IO::URI folderUri(folder);
    if (!ioServer->DirectoryExists(folderUri)) ioServer->CreateDirectory(folderUri);

    Array<String> taken = ioServer->ListFiles(folderUri, "screenshot*");
    for (int32_t i = 0; i < taken.Size(); i++) {
        // The name without its extension: the part from the last "." on goes.
        const char* text = taken[i].AsCharPtr();
        const char* dot = String::StrRChr(text, '.');
        if (dot) taken[i] = taken[i].ExtractRange(0, int32_t(dot - text));
    }
    int32_t n = 0;
    for (;; n++) {
        String stem("screenshot");
        stem.AppendInt(n);
        if (taken.FindIndex(stem) == -1) break;
    }
    String fileName("screenshot");
    fileName.AppendInt(n);
    fileName.Append(".");
    fileName.Append(extension);
    IO::URI result(folder);
    result.AppendLocalPath(fileName);
    return result;
}
