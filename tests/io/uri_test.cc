#include "io/uri.h"

#include <gtest/gtest.h>

#include <ostream>

#include "foundation/core/ptr.h"
#include "io/assignregistry.h"

// Readable failure output for engine texts.
inline void PrintTo(const String& text, std::ostream* os) { *os << '"' << text.AsCharPtr() << '"'; }

namespace {

using IO::URI;

struct ParseCase {
    const char* text;
    bool result;
    const char* scheme;
    const char* userInfo;
    const char* host;
    const char* port;
    const char* localPath;
    const char* fragment;
    const char* query;
};

void ExpectParts(const URI& uri, const ParseCase& c) {
    EXPECT_FALSE(uri.IsEmpty());
    EXPECT_EQ(uri.Scheme(), c.scheme);
    EXPECT_EQ(uri.UserInfo(), c.userInfo);
    EXPECT_EQ(uri.Host(), c.host);
    EXPECT_EQ(uri.Port(), c.port);
    EXPECT_EQ(uri.LocalPath(), c.localPath);
    EXPECT_EQ(uri.Fragment(), c.fragment);
    EXPECT_EQ(uri.Query(), c.query);
}

// Without an assign registry the text is split as it stands.
TEST(URITest, ParseWithoutAssignRegistry) {
    ASSERT_FALSE(IO::AssignRegistry::HasInstance());
    const ParseCase cases[] = {
        // Drive letter: a local file, the whole text as path.
        {"C:/Game/export/db/game.db4", true, "file", "", "", "", "C:/Game/export/db/game.db4", "", ""},
        {"c:\\Game\\x", true, "file", "", "", "", "c:\\Game\\x", "", ""},
        // No ":" at all: a relative local file.
        {"export/db/game.db4", true, "file", "", "", "", "export/db/game.db4", "", ""},
        {"file:///C:/Game/a.txt", true, "file", "", "", "", "C:/Game/a.txt", "", ""},
        // A Linux absolute path behind "file:///".
        {"file:////opt/g", true, "file", "", "", "", "/opt/g", "", ""},
        {"http://user@host.com:8080/dir/page.html#top?a=1&b=2", true, "http", "user", "host.com",
         "8080", "dir/page.html", "top", "a=1&b=2"},
        {"zip:///C:/G/export_win32?file=export_win32/t/a.dds", true, "zip", "", "", "",
         "C:/G/export_win32", "", "file=export_win32/t/a.dds"},
        // Authority with no "/" behind it: "#" and "?" stay in the authority's parts.
        {"http://host#frag?q", true, "http", "", "host#frag?q", "", "", "", ""},
        {"http://host:80#x", true, "http", "", "host", "80#x", "", "", ""},
        // A digit is no drive letter; one "/" behind the ":" fails the parse.
        {"1:/x", false, "1", "", "", "", "", "", ""},
        {"zip:file", false, "zip", "", "", "", "", "", ""},
        {"ab:", false, "ab", "", "", "", "", "", ""},
        // Outside the supported forms: the parts stay within the text.
        {"sc://a:b@c/p?q#f", true, "sc", "", "a", "b@c", "p", "", "q#f"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        URI uri;
        EXPECT_EQ(uri.Set(c.text), c.result);
        ExpectParts(uri, c);
        ExpectParts(URI(c.text), c);  // the constructor drops the result only
    }
}

TEST(URITest, Printing) {
    const URI drive("C:/Game/x.txt");
    EXPECT_EQ(drive.GetHostAndLocalPath(), "C:/Game/x.txt");
    EXPECT_EQ(drive.AsString(), "file:///C:/Game/x.txt");

    const URI absolute("file:////opt/g");
    EXPECT_EQ(absolute.GetHostAndLocalPath(), "/opt/g");
    EXPECT_EQ(absolute.AsString(), "file:////opt/g");

    const URI full("http://user@host.com:8080/dir/page.html#top?a=1");
    EXPECT_EQ(full.GetTail(), "dir/page.html#top?a=1");
    EXPECT_EQ(full.GetHostAndLocalPath(), "//host.com/dir/page.html");
    EXPECT_EQ(full.AsString(), "http://user@host.com:8080/dir/page.html#top?a=1");

    EXPECT_EQ(URI().AsString(), "");
    URI partial;
    partial.SetLocalPath("a/b");
    EXPECT_FALSE(partial.IsEmpty());
    EXPECT_EQ(partial.AsString(), "/a/b");  // no scheme: no "://"
}

TEST(URITest, EmptyFlagAndParts) {
    URI uri;
    EXPECT_TRUE(uri.IsEmpty());
    uri.SetQuery("x=1");
    EXPECT_FALSE(uri.IsEmpty());
    uri.Clear();
    EXPECT_TRUE(uri.IsEmpty());
    EXPECT_EQ(uri.Query(), "");

    URI failed;
    EXPECT_FALSE(failed.Set("bad:x"));
    EXPECT_FALSE(failed.IsEmpty());  // set, whatever the result

    URI copy = URI("zip:///a?file=b");
    URI other;
    other = copy;
    EXPECT_EQ(other.AsString(), "zip:///a?file=b");
}

TEST(URITest, AppendLocalPathAlwaysAddsSlash) {
    URI uri("file:///C:/G");
    uri.AppendLocalPath("x.txt");
    EXPECT_EQ(uri.LocalPath(), "C:/G/x.txt");
    URI slash("file:///C:/G");
    slash.SetLocalPath("C:/G/");
    slash.AppendLocalPath("x");
    EXPECT_EQ(slash.LocalPath(), "C:/G//x");
    URI empty;
    empty.AppendLocalPath("x");
    EXPECT_EQ(empty.LocalPath(), "/x");
}

TEST(URITest, QueryDictionaryKeepsOnlyKeyValuePieces) {
    URI uri;
    uri.SetQuery("file=a/b.txt&&bare&k=&x=1=2&pwd==secret&file=c");
    SortedMap<String, String> dict = uri.GetQueryDictionary();
    ASSERT_EQ(dict.Size(), 3);
    EXPECT_EQ(dict.KeyAtIndex(0), "file");
    EXPECT_EQ(dict.KeyAtIndex(1), "file");  // a key given twice is added twice
    EXPECT_EQ(dict.ValueAtIndex(0), "a/b.txt");
    EXPECT_EQ(dict.ValueAtIndex(1), "c");
    EXPECT_EQ(dict.KeyAtIndex(2), "pwd");  // "==" counts as one "="
    EXPECT_EQ(dict.ValueAtIndex(2), "secret");
}

// Declared last: from here on the registry exists in this process.
TEST(URITest, ParseResolvesAssignsWhenTheRegistryExists) {
    RefPtr<IO::AssignRegistry> registry = IO::AssignRegistry::Create();
    registry->SetAssign(IO::Assign("home", "file:////opt/g"));
    registry->SetAssign(IO::Assign("export", "home:export"));

    const URI resolved("export:db\\game.db4");
    EXPECT_EQ(resolved.Scheme(), "file");
    EXPECT_EQ(resolved.LocalPath(), "/opt/g/export/db/game.db4");
    EXPECT_EQ(resolved.GetHostAndLocalPath(), "/opt/g/export/db/game.db4");

    const URI trailing("C:\\Game\\dir\\\\");
    EXPECT_EQ(trailing.LocalPath(), "C:/Game/dir");
    const URI zip("zip:///C:/a/b/");
    EXPECT_EQ(zip.LocalPath(), "C:/a/b");
    registry = nullptr;
    EXPECT_FALSE(IO::AssignRegistry::HasInstance());
    EXPECT_EQ(URI("C:\\x\\").LocalPath(), "C:\\x\\");
}

}  // namespace
