// UserProfile: one player profile, a named set of typed settings kept as an XML file in a
// folder of its own under the game's user-data folder, beside the player's world database
// and save folder. The loader server chooses, loads and saves profiles; other components
// read and set single settings by name.
#pragma once

#include <optional>
#include <string>

#include "foundation/core/rttimacros.h"
#include "foundation/util/array.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "foundation/util/variant.h"

class UserProfile : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(UserProfile)

    /// Named "profile", no settings, not loaded.
    UserProfile();
    ~UserProfile() override;

    /// Reads the settings of the file at `path`, or of this profile's own file when the
    /// path is empty, and adds them to those already held. False, with nothing changed, when
    /// the file is missing, not a regular file, unreadable or damaged (reported with the
    /// path, once per process for a file that has not changed since). Loading its own file first removes temporary files left by interrupted saves.
    virtual bool Load(const String& path);
    /// Writes every setting to the profile file through a temporary file in the profile
    /// folder that replaces the old file only once completely written. False, with the old
    /// file untouched, when the folder is missing or any step of the write fails. A file
    /// that this profile failed to load is first moved aside to "<name>.damaged-<n>.xml"
    /// (never written over); when it cannot be moved, or is not a regular file, nothing is
    /// written and the result is false.
    virtual bool Save();
    /// The one way the game writes a profile: Save, once more at once when it was refused (a
    /// passing disk error costs nothing). Refused again, the player is told in a box what the
    /// disk answered, that the file keeps what it held before (or was not made), and `cost`,
    /// what the refusal means for the player ("the options apply until the game closes,
    /// which tries again to save them"). Not told in a box: a refusal that loses
    /// nothing (no setting was set since the profile was last written), one with an empty
    /// `cost` (a write of the same file follows, which tells), and with `toldOnce` (a write
    /// asked for again and again, as the options' at every save of the game) a refusal told
    /// already since the last write that reached the disk. False when not saved.
    bool SaveOrTell(const String& cost, bool toldOnce = false);

    /// Renames the profile. A name that is not a safe single folder and file name is
    /// refused with a warning; the profile keeps its name and the result is false.
    bool SetName(const String& name);
    const String& GetName() const { return name_; }
    bool IsLoaded() const { return isLoaded_; }

    bool HasAttr(const String& name) const;
    /// Sets the setting of that name (the first of a name held twice), or adds it.
    void SetAttr(const String& name, const Variant& value);
    void SetBool(const String& name, bool value) { SetAttr(name, Variant(value)); }
    void SetInt(const String& name, int32_t value) { SetAttr(name, Variant(value)); }
    void SetFloat(const String& name, float value) { SetAttr(name, Variant(value)); }
    void SetString(const String& name, const String& value) { SetAttr(name, Variant(value)); }
    void SetFloat4(const String& name, const float4& value) { SetAttr(name, Variant(value)); }
    void SetMatrix44(const String& name, const matrix44& value) { SetAttr(name, Variant(value)); }
    /// The stored value; a void Variant for a name the profile does not hold.
    const Variant& GetAttr(const String& name) const;
    /// Typed reading of a setting, for values a player's file may hold in any type: the
    /// value when the profile holds the setting with that type, nothing when it is absent.
    /// A setting of another type gives nothing as well and is reported once, naming the
    /// profile file and the setting (once per process for a file that has not changed since).
    std::optional<bool> FindBool(const String& name) const;
    std::optional<int32_t> FindInt(const String& name) const;
    std::optional<String> FindString(const String& name) const;
    /// A volume level: a float, or a whole number standing for itself, clamped to 0 … 1
    /// (reported when it was outside). A value that is not finite gives nothing, reported.
    std::optional<float> FindLevel(const String& name) const;
    /// Every setting in name order (a name read twice is held twice).
    const SortedMap<String, Variant>& GetAttrs() const { return attrs_; }

    /// Whether the name can serve as a profile folder and file name: not empty, no "/",
    /// "\", "#", "?", "..", leading "." or control characters. When not, `reason` tells why.
    static bool IsValidName(const String& name, String* reason = nullptr);

    /// Company name and application id that name the user folder. Until set, those of the
    /// core server (company name, application name) are used.
    static void SetAppIdentity(const String& companyName, const String& appId);

    // Locations. Each takes a profile name and gives the empty string, with a warning, for
    // a name that IsValidName refuses.
    /// "user:<company>/<app id>".
    static String GetUserFolder();
    static String GetProfileFolder(const String& profileName);
    static String GetProfileFilePath(const String& profileName);
    static String GetWorldDatabasePath(const String& profileName);
    static String GetSaveFolder(const String& profileName);
    /// The file in the save folder; the file name must be a single safe name as well.
    static String GetSaveFilePath(const String& profileName, const String& fileName);

private:
    /// Warns once per setting that its value is unusable; `problem` says why.
    void ReportSetting(const String& name, const String& problem) const;
    /// Warns that the file at `localPath` could not be loaded, unless the same report on
    /// the unchanged file was made already.
    static void ReportLoadFailure(const String& localPath, const String& report);

    /// Notes why the last Save was refused: the system's error (errno; 0 when the disk said
    /// nothing) and what could not be done, for the player's words. False, for the caller.
    bool Refuse(int error, const String& detail);

    bool isLoaded_;
    /// Set by SetAttr, cleared by a Save that reached the disk.
    bool unwritten_ = false;
    /// A refusal of a write told in a box since the last write that reached the disk.
    bool toldOfRefusal_ = false;
    /// Why the last Save was refused (see Refuse).
    int refusedError_ = 0;
    String refusedDetail_;
    String name_;
    /// Local path of a file whose Load failed; Save never writes over it.
    String failedPath_;
    /// The file the settings were last loaded from, for messages.
    String loadedPath_;
    /// Identity of that file as loaded, for reports made once per process.
    std::string loadedIdentity_;
    SortedMap<String, Variant> attrs_;
    /// Settings already reported as unusable.
    mutable Array<String> reported_;
};

VANTRIS_REGISTER_CLASS(UserProfile);

/// Names of the sub-folders of the user folder, oldest first: the profile names.
Array<String> ListUserFolders();
