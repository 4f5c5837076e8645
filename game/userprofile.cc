#include "game/userprofile.h"

#include <fcntl.h>
#include <unistd.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "foundation/core/coreserver.h"
#include "foundation/core/debug.h"
#include "game/refusalwords.h"
#include "io/ioserver.h"
#include "io/memorystream.h"
#include "io/partialfilename.h"
#include "io/synctodisk.h"
#include "io/uri.h"
#include "io/xmlreader.h"
#include "io/xmlwriter.h"

VANTRIS_IMPLEMENT_CLASS(UserProfile, "LOUP", Core::RefCounted)

namespace {

// Set once at start-up by the application; std::string keeps them off the engine heaps,
// which may be gone when static objects are destroyed.
std::string& IdentityCompany() {
    static std::string company;
    return company;
}

std::string& IdentityAppId() {
    static std::string appId;
    return appId;
}

bool identitySet = false;

// Characters a profile or save file name may not hold besides control characters: the
// path separators, and "#" and "?", which would end the path of the name's URI.
const char kRefusedNameChars[] = "/\\#?";

const Variant& VoidVariant() {
    static const Variant none;
    return none;
}

/// A settings type text converted for reading: the type, or Void with `problem` set.
Variant::Type ReadableType(const String& typeName, String& problem) {
    static const struct {
        const char* name;
        Variant::Type type;
    } kReadable[] = {
        {"int", Variant::Int},       {"float", Variant::Float},   {"bool", Variant::Bool},
        {"float4", Variant::Float4}, {"color", Variant::Float4},  {"string", Variant::String},
        {"matrix44", Variant::Matrix44},
    };
    for (const auto& entry : kReadable) {
        if (typeName == entry.name) return entry.type;
    }
    if (typeName == "void") {
        problem = "Variant Type Void!";
        return Variant::Void;
    }
    for (int32_t t = Variant::Blob; t < Variant::NumTypes; t++) {
        if (typeName == Variant::TypeToString(Variant::Type(t))) {
            problem = "Variant Type not supported by userprofile!";
            return Variant::Void;
        }
    }
    problem.Format("unknown type '%s'", typeName.AsCharPtr());
    return Variant::Void;
}

/// Whether process `pid` no longer runs (or is this one, which has no save or copy under
/// way while a profile is loaded).
bool LeftByEndedProcess(long pid) {
    return pid == long(getpid()) || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
}

/// Removes the files that a killed process left half-written in the folder of the profile
/// file at `profilePath` (a save of the profile, a copy of the world or of a kept copy of
/// it, or of their journals): names of exactly the game's temporary form
/// (IO::PartialFileName) whose process no longer runs. Every other name stays, however like
/// one: a player's dated copy "world.db4.2024-05.copy" is theirs.
void RemoveStaleTempFiles(const String& profilePath) {
    const std::string path(profilePath.AsCharPtr());
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return;
    const std::string folder = path.substr(0, slash);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        IO::PartialFileOrigin origin;
        if (!IO::ParsePartialFileName(entry->d_name, origin) || !LeftByEndedProcess(origin.pid)) continue;
        const std::string file = folder + "/" + entry->d_name;
        if (::unlink(file.c_str()) == 0) {
            Print("UserProfile: removed '%s', left by an interrupted save\n", file.c_str());
        }
    }
    ::closedir(dir);
}

/// Moves the file at `path` ("<folder>/<name>.xml") to the first free name
/// "<name>.damaged-<n>.xml" beside it, never replacing a file. The new path, or empty.
String SetAside(const String& path) {
    const std::string original(path.AsCharPtr());
    const std::string base = original.size() > 4 && original.compare(original.size() - 4, 4, ".xml") == 0
                                 ? original.substr(0, original.size() - 4)
                                 : original;
    for (int n = 1; n < 10000; n++) {
        const std::string candidate = base + ".damaged-" + std::to_string(n) + ".xml";
        if (::renameat2(AT_FDCWD, original.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
            return String(candidate.c_str());
        }
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return String();
        // A file system without the no-replace rename: look first.
        struct stat info;
        if (::lstat(candidate.c_str(), &info) == 0) continue;
        return std::rename(original.c_str(), candidate.c_str()) == 0 ? String(candidate.c_str()) : String();
    }
    return String();
}

/// The file at a local path as far as reports go: the path with the file's identity and
/// change time, so that a file replaced or changed since counts as another one.
std::string FileIdentity(const String& localPath) {
    std::string identity(localPath.AsCharPtr());
    struct stat info;
    if (::stat(localPath.AsCharPtr(), &info) == 0) {
        identity += "|" + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
                    std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
                    std::to_string(info.st_mtim.tv_nsec);
    }
    return identity;
}

/// True the first time a report is made in this process. The player list reads every
/// profile again each time it is shown: a damaged file is reported once, not at each reading.
bool FirstReport(const std::string& report) {
    static std::set<std::string> made;
    return made.insert(report).second;
}

}  // namespace

UserProfile::UserProfile() : isLoaded_(false), name_("profile") {}

UserProfile::~UserProfile() {}

bool UserProfile::IsValidName(const String& name, String* reason) {
    String problem;
    if (name.IsEmpty()) {
        problem = "the name is empty";
    } else if (name.AsCharPtr()[0] == '.') {
        problem = "the name starts with '.'";
    } else if (name.FindStringIndex("..") != -1) {
        problem = "the name contains '..'";
    } else {
        for (int32_t i = 0; i < name.Length() && problem.IsEmpty(); i++) {
            const unsigned char c = static_cast<unsigned char>(name.AsCharPtr()[i]);
            if (c < 0x20 || c == 0x7f) {
                problem = "the name contains a control character";
            } else if (std::strchr(kRefusedNameChars, c) != nullptr) {
                // Path separators, and the characters that end the path part of a URI.
                problem.Format("the name contains '%c'", c);
            }
        }
    }
    if (!problem.IsEmpty() && reason) *reason = problem;
    return problem.IsEmpty();
}

bool UserProfile::SetName(const String& name) {
    String reason;
    if (!IsValidName(name, &reason)) {
        Warning("UserProfile::SetName(): refused profile name '%s': %s\n", name.AsCharPtr(), reason.AsCharPtr());
        return false;
    }
    name_ = name;
    return true;
}

bool UserProfile::HasAttr(const String& name) const { return attrs_.Contains(name); }

void UserProfile::SetAttr(const String& name, const Variant& value) {
    unwritten_ = true;
    const int32_t index = attrs_.FindIndex(name);
    if (index != -1) {
        attrs_.ValueAtIndex(index) = value;
    } else {
        attrs_.Add(name, value);
    }
}

const Variant& UserProfile::GetAttr(const String& name) const {
    const int32_t index = attrs_.FindIndex(name);
    return index != -1 ? attrs_.ValueAtIndex(index) : VoidVariant();
}

void UserProfile::ReportSetting(const String& name, const String& problem) const {
    if (reported_.FindIndex(name) != -1) return;
    reported_.Append(name);
    if (!loadedIdentity_.empty() && !FirstReport(loadedIdentity_ + "|" + name.AsCharPtr())) return;
    const String file =
        loadedPath_.IsEmpty() ? IO::URI(GetProfileFilePath(name_)).GetHostAndLocalPath() : loadedPath_;
    Warning("UserProfile: the setting '%s' of the profile file '%s' %s\n", name.AsCharPtr(), file.AsCharPtr(),
            problem.AsCharPtr());
}

namespace {

/// The setting's value when it has the type; otherwise null, with a report when it is
/// held with another type.
const Variant* Typed(const UserProfile& profile, const String& name, Variant::Type type, const char* typeName,
                     String& problem) {
    if (!profile.HasAttr(name)) return nullptr;
    const Variant& value = profile.GetAttr(name);
    if (value.GetType() == type) return &value;
    problem.Format("has the type '%s', not '%s'; the default is used",
                   Variant::TypeToString(value.GetType()).AsCharPtr(), typeName);
    return nullptr;
}

}  // namespace

std::optional<bool> UserProfile::FindBool(const String& name) const {
    String problem;
    if (const Variant* value = Typed(*this, name, Variant::Bool, "bool", problem)) return value->GetBool();
    if (!problem.IsEmpty()) ReportSetting(name, problem);
    return std::nullopt;
}

std::optional<int32_t> UserProfile::FindInt(const String& name) const {
    String problem;
    if (const Variant* value = Typed(*this, name, Variant::Int, "int", problem)) return value->GetInt();
    if (!problem.IsEmpty()) ReportSetting(name, problem);
    return std::nullopt;
}

std::optional<String> UserProfile::FindString(const String& name) const {
    String problem;
    if (const Variant* value = Typed(*this, name, Variant::String, "string", problem)) return value->GetString();
    if (!problem.IsEmpty()) ReportSetting(name, problem);
    return std::nullopt;
}

std::optional<float> UserProfile::FindLevel(const String& name) const {
    if (!HasAttr(name)) return std::nullopt;
    const Variant& value = GetAttr(name);
    float level = 0.0f;
    if (value.GetType() == Variant::Float) {
        level = value.GetFloat();
    } else if (value.GetType() == Variant::Int) {
        level = static_cast<float>(value.GetInt());
    } else {
        String problem;
        problem.Format("has the type '%s', not a level's 'float'; the default is used",
                       Variant::TypeToString(value.GetType()).AsCharPtr());
        ReportSetting(name, problem);
        return std::nullopt;
    }
    if (!std::isfinite(level)) {
        ReportSetting(name, "is not a finite level; the default is used");
        return std::nullopt;
    }
    if (level < 0.0f || level > 1.0f) {
        ReportSetting(name, "lies outside 0 ... 1; the nearest end is used");
        level = std::clamp(level, 0.0f, 1.0f);
    }
    return level;
}

void UserProfile::SetAppIdentity(const String& companyName, const String& appId) {
    IdentityCompany() = companyName.AsCharPtr();
    IdentityAppId() = appId.AsCharPtr();
    identitySet = true;
}

String UserProfile::GetUserFolder() {
    String company;
    String appId;
    if (identitySet) {
        company = IdentityCompany().c_str();
        appId = IdentityAppId().c_str();
    } else if (Core::CoreServer::HasInstance()) {
        company = Core::CoreServer::Instance()->GetCompanyName();
        appId = Core::CoreServer::Instance()->GetAppName();
    }
    String folder;
    folder.Format("user:%s/%s", company.AsCharPtr(), appId.AsCharPtr());
    return folder;
}

namespace {

bool CheckedName(const String& name, const char* what) {
    String reason;
    if (UserProfile::IsValidName(name, &reason)) return true;
    Warning("UserProfile: refused %s '%s': %s\n", what, name.AsCharPtr(), reason.AsCharPtr());
    return false;
}

}  // namespace

String UserProfile::GetProfileFolder(const String& profileName) {
    if (!CheckedName(profileName, "profile name")) return String();
    String folder;
    folder.Format("%s/%s", GetUserFolder().AsCharPtr(), profileName.AsCharPtr());
    return folder;
}

String UserProfile::GetProfileFilePath(const String& profileName) {
    if (!CheckedName(profileName, "profile name")) return String();
    String path;
    path.Format("%s/%s.xml", GetProfileFolder(profileName).AsCharPtr(), profileName.AsCharPtr());
    return path;
}

String UserProfile::GetWorldDatabasePath(const String& profileName) {
    if (!CheckedName(profileName, "profile name")) return String();
    return GetProfileFolder(profileName) + "/world.db4";
}

String UserProfile::GetSaveFolder(const String& profileName) {
    if (!CheckedName(profileName, "profile name")) return String();
    String folder;
    folder.Format("%s/save", GetProfileFolder(profileName).AsCharPtr());
    return folder;
}

String UserProfile::GetSaveFilePath(const String& profileName, const String& fileName) {
    if (!CheckedName(profileName, "profile name") || !CheckedName(fileName, "save file name")) return String();
    return GetSaveFolder(profileName) + "/" + fileName;
}

void UserProfile::ReportLoadFailure(const String& localPath, const String& report) {
    if (FirstReport(FileIdentity(localPath) + "|" + report.AsCharPtr())) Warning("%s", report.AsCharPtr());
}

bool UserProfile::Load(const String& path) {
    const String filePath = path.IsEmpty() ? GetProfileFilePath(name_) : path;
    if (filePath.IsEmpty()) return false;
    const IO::URI uri(filePath);
    if (path.IsEmpty()) RemoveStaleTempFiles(uri.GetHostAndLocalPath());
    // Only a regular file is read: a folder cannot be parsed and a FIFO would block the
    // start until something writes to it.
    struct stat info;
    if (uri.Scheme() == "file" && ::stat(uri.GetHostAndLocalPath().AsCharPtr(), &info) == 0 &&
        !S_ISREG(info.st_mode)) {
        failedPath_ = uri.GetHostAndLocalPath();
        ReportLoadFailure(failedPath_, String("UserProfile::Load(): '") + failedPath_ +
                                           "' is not a regular file; profile skipped\n");
        return false;
    }
    IO::IoServer* ioServer = IO::IoServer::Instance();
    if (!ioServer->FileExists(uri)) return false;

    // A damaged profile must not end the program, so the reader reports parse failures
    // instead of treating them as fatal.
    RefPtr<IO::Stream> fileStream = ioServer->CreateStream(uri);
    RefPtr<IO::XmlReader> reader = IO::XmlReader::Create();
    reader->SetFailureFatal(false);
    reader->SetStream(fileStream);
    if (!fileStream || !reader->Open()) {
        failedPath_ = uri.GetHostAndLocalPath();
        String report;
        if (reader->GetFailure().IsEmpty()) {
            report.Format("Could not open %s!\n", filePath.AsCharPtr());
        } else {
            report.Format("UserProfile::Load(): '%s' is not a valid profile file (%s); profile skipped\n",
                          filePath.AsCharPtr(), reader->GetFailure().AsCharPtr());
        }
        ReportLoadFailure(failedPath_, report);
        return false;
    }
    String problem;
    if (reader->GetCurrentNodeName() != "Profile") {
        problem = "the root element is not 'Profile'";
    }
    // Read into a separate map so that a damaged file adds nothing.
    SortedMap<String, Variant> loaded;
    if (problem.IsEmpty() && reader->SetToFirstChild()) {
        do {
            if (!reader->HasAttr("type") || !reader->HasAttr("title") || !reader->HasAttr("value")) {
                problem.Format("element '%s' (line %d) lacks 'title', 'type' or 'value'",
                               reader->GetCurrentNodeName().AsCharPtr(), reader->GetCurrentNodeLineNumber());
                break;
            }
            const String title = reader->GetString("title");
            const Variant::Type type = ReadableType(reader->GetString("type"), problem);
            if (type == Variant::Void) {
                problem.Append(String(" (setting '") + title + "')");
                break;
            }
            Variant value;
            switch (type) {
                case Variant::Int: value = Variant(reader->GetInt("value")); break;
                case Variant::Float: value = Variant(reader->GetFloat("value")); break;
                case Variant::Bool:
                    if (!reader->GetString("value").IsValidBool()) {
                        problem.Format("Invalid string value for bool! (setting '%s': '%s')", title.AsCharPtr(),
                                       reader->GetString("value").AsCharPtr());
                        break;
                    }
                    value = Variant(reader->GetBool("value"));
                    break;
                case Variant::Float4: value = Variant(reader->GetFloat4("value")); break;
                case Variant::String: value = Variant(reader->GetString("value")); break;
                default: value = Variant(reader->GetMatrix44("value")); break;
            }
            if (!problem.IsEmpty()) break;
            loaded.Add(title, value);
        } while (reader->SetToNextChild());
    }
    reader->Close();
    if (!problem.IsEmpty()) {
        failedPath_ = uri.GetHostAndLocalPath();
        String report;
        report.Format("UserProfile::Load(): damaged profile file '%s': %s; profile skipped\n", filePath.AsCharPtr(),
                      problem.AsCharPtr());
        ReportLoadFailure(failedPath_, report);
        return false;
    }
    for (int32_t i = 0; i < loaded.Size(); i++) {
        attrs_.Add(loaded.KeyAtIndex(i), loaded.ValueAtIndex(i));
    }
    if (failedPath_ == uri.GetHostAndLocalPath()) failedPath_ = String();
    loadedPath_ = uri.GetHostAndLocalPath();
    loadedIdentity_ = FileIdentity(loadedPath_);
    isLoaded_ = true;
    return true;
}

bool UserProfile::Refuse(int error, const String& detail) {
    refusedError_ = error;
    refusedDetail_ = detail;
    return false;
}

bool UserProfile::Save() {
    // Settings of types the file cannot hold are a programming error, found before any
    // byte is written.
    for (int32_t i = 0; i < attrs_.Size(); i++) {
        const Variant::Type type = attrs_.ValueAtIndex(i).GetType();
        if (type == Variant::Void) Error("Variant Type Void!");
        if (type > Variant::Matrix44) Error("Variant Type not supported by userprofile!");
    }
    refusedError_ = 0;
    refusedDetail_ = String();

    IO::IoServer* ioServer = IO::IoServer::Instance();
    const String folder = GetProfileFolder(name_);
    if (folder.IsEmpty()) return Refuse(0, "'" + name_ + "' cannot name a folder");
    if (!ioServer->DirectoryExists(IO::URI(folder))) {
        return Refuse(ENOENT, "the folder '" + IO::URI(folder).GetHostAndLocalPath() + "' is missing");
    }
    const IO::URI target(GetProfileFilePath(name_));
    const String targetPath = target.GetHostAndLocalPath();
    // A file that failed to load is never written over: it may hold settings that only
    // its damage hides. It moves aside under a new name, and the message says where.
    if (!failedPath_.IsEmpty() && failedPath_ == targetPath) {
        struct stat info;
        if (::lstat(targetPath.AsCharPtr(), &info) == 0) {
            if (!S_ISREG(info.st_mode)) {
                Warning("UserProfile::Save(): '%s' is not a regular file; the profile is not saved\n",
                        targetPath.AsCharPtr());
                return Refuse(0, "'" + targetPath + "' is not a regular file");
            }
            const String keptAs = SetAside(targetPath);
            if (keptAs.IsEmpty()) {
                const int error = errno;
                Warning("UserProfile::Save(): the profile file '%s' could not be loaded and cannot be moved "
                        "aside (%s); it is kept as it is and the profile is not saved\n",
                        targetPath.AsCharPtr(), std::strerror(error));
                String detail;
                detail.Format("'%s' could not be loaded, and not be moved aside: %s", targetPath.AsCharPtr(),
                              std::strerror(error));
                return Refuse(error, detail);
            }
            Warning("UserProfile::Save(): the profile file '%s' could not be loaded; it is kept as '%s'\n",
                    targetPath.AsCharPtr(), keptAs.AsCharPtr());
        }
        failedPath_ = String();
    }
    // The document is made in memory first: the disk is asked only for the file's write,
    // whose system error (errno) is caught as it happens and tells the player why.
    RefPtr<IO::MemoryStream> document = IO::MemoryStream::Create();
    document->SetAccessMode(IO::Stream::WriteAccess);
    RefPtr<IO::XmlWriter> writer = IO::XmlWriter::Create();
    writer->SetStream(document.Cast<IO::Stream>());
    if (!writer->Open()) return Refuse(0, "the profile could not be put into words");
    writer->BeginNode("Profile");
    for (int32_t i = 0; i < attrs_.Size(); i++) {
        const Variant& value = attrs_.ValueAtIndex(i);
        writer->BeginNode("attrName");
        writer->SetString("title", attrs_.KeyAtIndex(i));
        writer->SetString("type", Variant::TypeToString(value.GetType()));
        switch (value.GetType()) {
            case Variant::Int: writer->SetInt("value", value.GetInt()); break;
            case Variant::Float: writer->SetFloat("value", value.GetFloat()); break;
            case Variant::Bool: writer->SetBool("value", value.GetBool()); break;
            case Variant::Float4: writer->SetFloat4("value", value.GetFloat4()); break;
            case Variant::String: writer->SetString("value", value.GetString()); break;
            default: writer->SetMatrix44("value", value.GetMatrix44()); break;
        }
        writer->EndNode();
    }
    writer->EndNode();
    writer->Close();
    if (!writer->WriteSucceeded()) return Refuse(0, "the profile could not be put into words");

    // The temporary file lies in the profile folder (same file system, so the rename is
    // atomic) under the game's hidden temporary name, which no profile file can have.
    const IO::URI tempUri(IO::PartialPathFor(GetProfileFilePath(name_)));
    const String tempPath = tempUri.GetHostAndLocalPath();
    const auto refused = [&](int error, const char* step) {
        Warning("UserProfile::Save(): could not %s '%s' (%s); the old profile file is kept\n", step,
                target.AsString().AsCharPtr(), std::strerror(error));
        ioServer->DeleteFile(tempUri);
        String detail;
        detail.Format("'%s' could not be %s: %s", targetPath.AsCharPtr(),
                      std::strcmp(step, "write") == 0 ? "written" : "replaced", std::strerror(error));
        return Refuse(error, detail);
    };
    RefPtr<IO::Stream> stream = ioServer->CreateStream(tempUri);
    if (!stream) return Refuse(0, "'" + tempPath + "' could not be made");
    stream->SetAccessMode(IO::Stream::WriteAccess);
    if (!stream->Open()) return refused(errno, "write");
    const bool written = stream->Write(document->GetRawPointer(), document->GetSize());
    const int writeError = errno;
    stream->Close();
    if (!written) return refused(writeError, "write");
    // The bytes reach the disk before the name does. Not observable in tests: the file
    // reads back the same whether they did or are still only in the page cache.
    if (!IO::SyncToDisk(tempPath, false)) return refused(errno, "write");
    if (std::rename(tempPath.AsCharPtr(), targetPath.AsCharPtr()) != 0) return refused(errno, "replace");
    // Makes the rename itself durable; the file is complete either way. Not observable in
    // tests: the folder lists the new name whether it reached the disk or not.
    IO::SyncToDisk(IO::URI(folder).GetHostAndLocalPath(), true);
    unwritten_ = false;
    toldOfRefusal_ = false;
    return true;
}

bool UserProfile::SaveOrTell(const String& cost, bool toldOnce) {
    const String file = IO::URI(GetProfileFilePath(name_)).GetHostAndLocalPath();
    // A write, sync or rename the disk refused once says nothing about the next.
    if (Save()) return true;
    Warning("UserProfile: the profile '%s' was not saved (%s); it is saved once more.\n", file.AsCharPtr(),
            refusedDetail_.AsCharPtr());
    if (Save()) return true;
    const String why = RefusalWords::WhyProfileWasRefused(refusedError_, refusedDetail_);
    // The file is replaced by a rename or not at all: what is there is whole.
    struct stat info;
    const bool kept = !file.IsEmpty() && ::stat(file.AsCharPtr(), &info) == 0;
    String holds;
    if (kept) {
        holds.Format("The profile '%s' keeps what it held before", file.AsCharPtr());
    } else {
        holds.Format("No profile '%s' was made", file.AsCharPtr());
    }
    Warning("UserProfile: the profile '%s' was not saved: %s; %s.\n", file.AsCharPtr(), why.AsCharPtr(),
            kept ? "it keeps what it held before" : "none was made");
    if (!unwritten_ || cost.IsEmpty() || (toldOnce && toldOfRefusal_)) return false;
    toldOfRefusal_ = true;
    Confirm("The player's profile could not be saved. %s.\n%s: %s.\n", why.AsCharPtr(), holds.AsCharPtr(),
            cost.AsCharPtr());
    return false;
}

Array<String> ListUserFolders() {
    return IO::IoServer::Instance()->ListDirectories(IO::URI(UserProfile::GetUserFolder()), "*");
}
