#include "game/userprofile.h"

#include <fcntl.h>
#include <tinyxml.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "foundation/core/coreserver.h"
#include "foundation/core/debug.h"
#include "io/ioserver.h"
#include "io/memorystream.h"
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

std::atomic<unsigned> tempCounter{0};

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

/// Flushes a written file to the disk so that the rename that follows never publishes a
/// file whose bytes are still only in the page cache.
bool SyncPath(const String& path, bool directory) {
    const int fd = open(path.AsCharPtr(), (directory ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

}  // namespace

UserProfile::UserProfile() : isLoaded_(false), name_("profile") {}

UserProfile::~UserProfile() {}

bool UserProfile::IsValidName(const String& name, String* reason) {
    const char* problem = nullptr;
    if (name.IsEmpty()) {
        problem = "the name is empty";
    } else if (name.AsCharPtr()[0] == '.') {
        problem = "the name starts with '.'";
    } else if (name.ContainsCharFromSet("/\\")) {
        problem = "the name contains '/' or '\\'";
    } else if (name.FindStringIndex("..") != -1) {
        problem = "the name contains '..'";
    } else {
        for (int32_t i = 0; i < name.Length(); i++) {
            const unsigned char c = static_cast<unsigned char>(name.AsCharPtr()[i]);
            if (c < 0x20 || c == 0x7f) {
                problem = "the name contains a control character";
                break;
            }
        }
    }
    if (problem && reason) *reason = problem;
    return problem == nullptr;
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

bool UserProfile::Load(const String& path) {
    const String filePath = path.IsEmpty() ? GetProfileFilePath(name_) : path;
    IO::IoServer* ioServer = IO::IoServer::Instance();
    const IO::URI uri(filePath);
    if (filePath.IsEmpty() || !ioServer->FileExists(uri)) return false;

    // The whole file first: a damaged profile must not reach the XML reader, whose parse
    // errors end the program, and one bad profile must not keep the game from starting.
    RefPtr<IO::Stream> fileStream = ioServer->CreateStream(uri);
    if (fileStream) fileStream->SetAccessMode(IO::Stream::ReadAccess);
    if (!fileStream || !fileStream->Open()) {
        Warning("Could not open %s!\n", filePath.AsCharPtr());
        return false;
    }
    RefPtr<IO::MemoryStream> content = IO::MemoryStream::Create();
    content->SetURI(uri);
    content->SetAccessMode(IO::Stream::ReadWriteAccess);
    content->Open();
    char buffer[4096];
    bool readFailed = false;
    while (!fileStream->Eof()) {
        const IO::Stream::Size numRead = fileStream->Read(buffer, sizeof(buffer));
        if (numRead <= 0) {
            readFailed = !fileStream->Eof();
            break;
        }
        content->Write(buffer, numRead);
    }
    fileStream->Close();
    if (readFailed) {
        Warning("UserProfile::Load(): could not read '%s'; profile skipped\n", filePath.AsCharPtr());
        return false;
    }
    {
        std::string text(static_cast<const char*>(content->GetRawPointer() ? content->GetRawPointer() : ""),
                         size_t(content->GetSize()));
        TiXmlDocument probe;
        probe.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
        if (probe.Error() || !probe.RootElement()) {
            Warning("UserProfile::Load(): '%s' is not a valid profile file (%s); profile skipped\n",
                    filePath.AsCharPtr(), probe.Error() ? probe.ErrorDesc() : "no root element");
            return false;
        }
    }

    content->Seek(0, IO::Stream::Begin);
    RefPtr<IO::XmlReader> reader = IO::XmlReader::Create();
    reader->SetStream(RefPtr<IO::Stream>(content));
    if (!reader->Open()) {
        Warning("Could not open %s!\n", filePath.AsCharPtr());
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
        Warning("UserProfile::Load(): damaged profile file '%s': %s; profile skipped\n", filePath.AsCharPtr(),
                problem.AsCharPtr());
        return false;
    }
    for (int32_t i = 0; i < loaded.Size(); i++) {
        attrs_.Add(loaded.KeyAtIndex(i), loaded.ValueAtIndex(i));
    }
    isLoaded_ = true;
    return true;
}

bool UserProfile::Save() {
    // Settings of types the file cannot hold are a programming error, found before any
    // byte is written.
    for (int32_t i = 0; i < attrs_.Size(); i++) {
        const Variant::Type type = attrs_.ValueAtIndex(i).GetType();
        if (type == Variant::Void) Error("Variant Type Void!");
        if (type > Variant::Matrix44) Error("Variant Type not supported by userprofile!");
    }

    IO::IoServer* ioServer = IO::IoServer::Instance();
    const String folder = GetProfileFolder(name_);
    if (folder.IsEmpty() || !ioServer->DirectoryExists(IO::URI(folder))) return false;
    const IO::URI target(GetProfileFilePath(name_));
    // The temporary file lies in the profile folder (same file system, so the rename is
    // atomic) under a hidden name that no profile file can have.
    String tempName;
    tempName.Format("/.%s.xml.%d-%u.tmp", name_.AsCharPtr(), int(getpid()), tempCounter.fetch_add(1));
    const IO::URI tempUri(folder + tempName);

    RefPtr<IO::Stream> stream = ioServer->CreateStream(tempUri);
    if (!stream) return false;
    stream->SetAccessMode(IO::Stream::WriteAccess);
    RefPtr<IO::XmlWriter> writer = IO::XmlWriter::Create();
    writer->SetStream(stream);
    if (!writer->Open()) {
        ioServer->DeleteFile(tempUri);
        return false;
    }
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

    const String tempPath = tempUri.GetHostAndLocalPath();
    const String targetPath = target.GetHostAndLocalPath();
    if (!writer->WriteSucceeded() || !SyncPath(tempPath, false)) {
        Warning("UserProfile::Save(): could not write '%s'; the old profile file is kept\n",
                target.AsString().AsCharPtr());
        ioServer->DeleteFile(tempUri);
        return false;
    }
    if (std::rename(tempPath.AsCharPtr(), targetPath.AsCharPtr()) != 0) {
        Warning("UserProfile::Save(): could not replace '%s'; the old profile file is kept\n",
                target.AsString().AsCharPtr());
        ioServer->DeleteFile(tempUri);
        return false;
    }
    // Makes the rename itself durable; the file is complete either way.
    SyncPath(IO::URI(folder).GetHostAndLocalPath(), true);
    return true;
}

Array<String> ListUserFolders() {
    return IO::IoServer::Instance()->ListDirectories(IO::URI(UserProfile::GetUserFolder()), "*");
}
