#include "io/uri.h"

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
    scheme_ = "";
    userInfo_ = "";
    host_ = "";
    port_ = "";
    localPath_ = "";
    fragment_ = "";
    query_ = "";
}

bool URI::Set(const String& input) {
    Clear();
    isEmpty_ = false;

    // Assigns first, so that by the time the text is split it reads "file:///..." (this
    // also turns "\" into "/" and drops trailing "/").
    String text = AssignRegistry::HasInstance()
                      ? AssignRegistry::Instance()->ResolveAssignsInString(input)
                      : input;

    const int32_t colon = text.FindCharIndex(':');
    if (colon == -1 || Win360FSWrapper::IsDeviceName(text.ExtractRange(0, colon))) {
        // A path with a drive letter or a relative path: a local file.
        scheme_ = "file";
        localPath_ = text;
        return true;
    }

    scheme_ = text.ExtractRange(0, colon);
    const int32_t length = text.Length();
    const char* chars = text.AsCharPtr();
    if (colon + 2 >= length || chars[colon + 1] != '/' || chars[colon + 2] != '/') {
        return false;
    }

    // Authority up to the next "/", path part behind it.
    const int32_t authorityStart = colon + 3;
    const int32_t slash = text.FindCharIndex('/', authorityStart);
    String authority;
    String path;
    if (slash == -1) {
        authority = text.ExtractToEnd(authorityStart);
    } else {
        authority = text.ExtractRange(authorityStart, slash - authorityStart);
        path = text.ExtractToEnd(slash + 1);
    }

    // user info "@" host ":" port; both positions are taken before anything is cut.
    const int32_t portColon = authority.FindCharIndex(':');
    const int32_t at = authority.FindCharIndex('@');
    if (portColon != -1) {
        port_ = authority.ExtractToEnd(portColon + 1);
        authority = authority.ExtractRange(0, portColon);
    }
    // An "@" behind the port's ":" is outside the supported form; the text before the
    // ":" is then the host.
    if (at != -1 && at < authority.Length()) {
        userInfo_ = authority.ExtractRange(0, at);
        host_ = authority.ExtractToEnd(at + 1);
    } else {
        host_ = authority;
    }

    // path "#" fragment "?" query.
    if (!path.IsEmpty()) {
        const int32_t hash = path.FindCharIndex('#');
        const int32_t question = path.FindCharIndex('?');
        if (question != -1) {
            query_ = path.ExtractToEnd(question + 1);
            path = path.ExtractRange(0, question);
        }
        // A "#" inside the query (query before fragment) stays part of the query.
        if (hash != -1 && hash < path.Length()) {
            fragment_ = path.ExtractToEnd(hash + 1);
            path = path.ExtractRange(0, hash);
        }
        localPath_ = path;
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
