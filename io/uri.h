// IO::URI: the engine's name of a resource (a file on disk, an entry of a mounted zip
// archive, anything a stream class is registered for). A plain value: parsing first
// resolves assigns, then splits scheme, authority (user info, host, port), local path,
// fragment and query.
#pragma once

#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"

namespace IO {

class URI {
public:
    /// Empty URI.
    URI();
    /// Parses the text (the result of Set is dropped).
    URI(const String& text);
    URI(const char* text);
    URI(const URI& rhs) = default;
    URI& operator=(const URI& rhs) = default;
    ~URI() = default;

    /// Parses the text; false only for a scheme whose ":" is not followed by "//".
    bool Set(const String& text);
    /// Empty flag on, every part emptied.
    void Clear();
    bool IsEmpty() const { return isEmpty_; }

    const String& Scheme() const { return scheme_; }
    const String& UserInfo() const { return userInfo_; }
    const String& Host() const { return host_; }
    const String& Port() const { return port_; }
    const String& LocalPath() const { return localPath_; }
    const String& Fragment() const { return fragment_; }
    const String& Query() const { return query_; }

    void SetScheme(const String& s) { isEmpty_ = false; scheme_ = s; }
    void SetUserInfo(const String& s) { isEmpty_ = false; userInfo_ = s; }
    void SetHost(const String& s) { isEmpty_ = false; host_ = s; }
    void SetPort(const String& s) { isEmpty_ = false; port_ = s; }
    void SetLocalPath(const String& s) { isEmpty_ = false; localPath_ = s; }
    void SetFragment(const String& s) { isEmpty_ = false; fragment_ = s; }
    void SetQuery(const String& s) { isEmpty_ = false; query_ = s; }

    /// The whole URI as text; a file URI without host prints as "file:///" + local path.
    String AsString() const;
    /// Local path, then "#fragment" and "?query" when present.
    String GetTail() const;
    /// "//host/localpath" with a host, else the local path: the path the file system gets.
    String GetHostAndLocalPath() const;
    /// Local path becomes local path + "/" + path (the "/" is always added).
    void AppendLocalPath(const String& path);
    /// Query split on "&" and "="; only pieces of exactly key and value are kept.
    SortedMap<String, String> GetQueryDictionary() const;

private:
    bool isEmpty_;
    String scheme_;
    String userInfo_;
    String host_;
    String port_;
    String localPath_;
    String fragment_;
    String query_;
};

}  // namespace IO
