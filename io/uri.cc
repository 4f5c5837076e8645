#include "io/uri.h"

#include <cstring>

#include "foundation/util/array.h"
#include "io/assignregistry.h"
#include "io/win360fswrapper.h"

namespace IO {

namespace {
/// The "#fragment?query" tail, each part only when set.
void AppendFragmentAndQuery(String& str, const String& fragment, const String& query) {
    if (!fragment.IsEmpty()) {
        str.Append("#");
        str.Append(fragment);
    }
    if (!query.IsEmpty()) {
        str.Append("?");
        str.Append(query);
    }
}
}  // namespace

URI::URI() : isEmpty_(true) {}

URI::URI(const String& text) : isEmpty_(true) {
    Set(text);
}

URI::URI(const char* text) : isEmpty_(true) {
    Set(String(text));
}

void URI::Clear() {
    isEmpty_ = true;
    // Parts that are empty already (all of them when a new URI is parsed) stay untouched.
    String* parts[] = {&scheme_, &userInfo_, &host_, &port_, &localPath_, &fragment_, &query_};
    for (String* part : parts) {
        if (!part->IsEmpty()) *part = "";
    }
}

bool URI::Set(const String& input) {
    Clear();
    isEmpty_ = false;

    // Assigns first, so that by the time the text is split it reads "file:///..." (this
    // also turns "\" into "/" and drops trailing "/").
    const String text = AssignRegistry::HasInstance()
                            ? AssignRegistry::Instance()->ResolveAssignsInString(input)
                            : input;
    // Every part is copied straight out of the text by position: no intermediate texts.
    const char* chars = text.AsCharPtr();
    const int32_t length = text.Length();
    const char* colonAt = length == 0 ? nullptr : std::strchr(chars, ':');
    const int32_t colon = colonAt == nullptr ? -1 : int32_t(colonAt - chars);
    // Only a one-character name can be a device (drive letter).
    if (colon == -1 || (colon == 1 && Win360FSWrapper::IsDeviceName(text.ExtractRange(0, colon)))) {
        // A path with a drive letter or a relative path: a local file.
        scheme_ = "file";
        localPath_ = text;
        return true;
    }

    scheme_.Set(chars, colon);
    if (colon + 2 >= length || chars[colon + 1] != '/' || chars[colon + 2] != '/') {
        return false;
    }

    // Authority up to the next "/", path part behind it.
    const int32_t authorityStart = colon + 3;
    const char* slashAt = std::strchr(chars + authorityStart, '/');
    const int32_t authorityEnd = slashAt == nullptr ? length : int32_t(slashAt - chars);

    // user info "@" host ":" port; both positions are taken before anything is cut.
    const char* authority = chars + authorityStart;
    int32_t authorityLength = authorityEnd - authorityStart;
    const char* portColon = static_cast<const char*>(std::memchr(authority, ':', size_t(authorityLength)));
    const char* at = static_cast<const char*>(std::memchr(authority, '@', size_t(authorityLength)));
    if (portColon != nullptr) {
        port_.Set(portColon + 1, int32_t(authority + authorityLength - (portColon + 1)));
        authorityLength = int32_t(portColon - authority);
    }
    // An "@" behind the port's ":" is outside the supported form; the text before the
    // ":" is then the host.
    if (at != nullptr && at - authority < authorityLength) {
        userInfo_.Set(authority, int32_t(at - authority));
        host_.Set(at + 1, authorityLength - int32_t(at - authority) - 1);
    } else {
        host_.Set(authority, authorityLength);
    }

    // path "#" fragment "?" query.
    if (slashAt != nullptr && authorityEnd + 1 < length) {
        const char* path = chars + authorityEnd + 1;
        int32_t pathLength = length - authorityEnd - 1;
        const char* hash = std::strchr(path, '#');
        const char* question = std::strchr(path, '?');
        if (question != nullptr) {
            query_.Set(question + 1, int32_t(path + pathLength - (question + 1)));
            pathLength = int32_t(question - path);
        }
        // A "#" inside the query (query before fragment) stays part of the query.
        if (hash != nullptr && hash - path < pathLength) {
            fragment_.Set(hash + 1, pathLength - int32_t(hash - path) - 1);
            pathLength = int32_t(hash - path);
        }
        localPath_.Set(path, pathLength);
    }
    return true;
}

String URI::AsString() const {
    String str;
    str.Reserve(256);
    if (!scheme_.IsEmpty()) {
        str.Append(scheme_);
        str.Append("://");
    }
    if (!userInfo_.IsEmpty()) {
        str.Append(userInfo_);
        str.Append("@");
    }
    if (!host_.IsEmpty()) {
        str.Append(host_);
    }
    if (!port_.IsEmpty()) {
        str.Append(":");
        str.Append(port_);
    }
    if (!localPath_.IsEmpty()) {
        str.Append("/");
        str.Append(localPath_);
    }
    AppendFragmentAndQuery(str, fragment_, query_);
    return str;
}

String URI::GetTail() const {
    String str;
    str.Reserve(256);
    str.Append(localPath_);
    AppendFragmentAndQuery(str, fragment_, query_);
    return str;
}

String URI::GetHostAndLocalPath() const {
    String str;
    str.Reserve(host_.Length() + localPath_.Length() + 8);
    if (!host_.IsEmpty()) {
        str.Append("//");
        str.Append(host_);
        str.Append("/");
        str.Append(localPath_);
    } else {
        str.Append(localPath_);
    }
    return str;
}

void URI::AppendLocalPath(const String& path) {
    localPath_.Append("/");
    localPath_.Append(path);
}

SortedMap<String, String> URI::GetQueryDictionary() const {
    SortedMap<String, String> dict;
    Array<String> pieces = query_.Tokenize("&");
    for (const String& piece : pieces) {
        Array<String> keyValue = piece.Tokenize("=");
        if (keyValue.Size() == 2) {
            dict.Add(keyValue[0], keyValue[1]);
        }
    }
    return dict;
}

}  // namespace IO
