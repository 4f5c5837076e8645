// LoaderServer: the loading service of the game layer. Opening it chooses the player
// profile to start with; loading a level has the level loader read the level's instance
// rows and then runs every registered loader over them. Closing it saves the current
// profile. The base game feature unit owns it.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"
#include "game/loaderbase.h"
#include "game/userprofile.h"
#include "io/uri.h"

class LoaderServer : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(LoaderServer)
    VANTRIS_DECLARE_SINGLETON(LoaderServer)

public:
    /// Becomes the thread's loader server.
    LoaderServer();
    ~LoaderServer() override;

    /// Chooses the current profile: the first profile folder, oldest first, whose profile
    /// loads and has the bool setting "default" true; else "player_1", loaded or not. Any
    /// later profile with "default" true gets it cleared and saved: one profile starts.
    /// Profiles are written through UserProfile::SaveOrTell, which tells a refusal.
    virtual bool Open();
    /// Saves the current profile (a refusal loses what was set while the game ran) and
    /// releases every loader.
    virtual void Close();
    /// A new, empty profile.
    virtual RefPtr<UserProfile> CreateUserProfile();
    /// Loads the level's instance rows and runs the loaders; false when the level is
    /// missing from the world.
    virtual bool LoadLevel(const String& levelName);

    bool IsOpen() const { return isOpen_; }

    void AddEntityLoader(const RefPtr<LoaderBase>& loader);
    /// Removes the first registration of that loader; nothing when it is absent.
    void RemoveEntityLoader(const RefPtr<LoaderBase>& loader);
    /// Each loader's Load in registration order; results are ignored.
    void RunEntityLoaders(const Array<String>& activeLayers);
    const Array<RefPtr<LoaderBase>>& GetEntityLoaders() const { return loaders_; }

    void SetCurrentProfile(const RefPtr<UserProfile>& profile) { currentProfile_ = profile; }
    const RefPtr<UserProfile>& GetCurrentProfile() const { return currentProfile_; }

    /// A free screenshot location in the user folder's "capture" folder (created when
    /// missing): "screenshot<n>.<extension>" with the lowest n no file there uses.
    IO::URI GetScreenshotPath(const String& extension) const;

    /// Profile used when no profile folder names a default one.
    static constexpr const char* FallbackProfileName = "player_1";

private:
    bool isOpen_;
    RefPtr<UserProfile> currentProfile_;
    Array<RefPtr<LoaderBase>> loaders_;
};

VANTRIS_REGISTER_CLASS(LoaderServer);
