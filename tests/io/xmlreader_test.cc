/*
 * Tests an XML reader that parses a whole stream into a document tree on Open. It then moves a
 * cursor over element nodes by path, by child and by sibling, and reads typed attributes and
 * element text at the cursor. Most tests use a layout fixture through a test class that opens the
 * reader in SetUp and closes it in TearDown; the others feed text through memory streams. Parse
 * failures are fatal by default, with a message naming the stream's URI and the parser's error.
 * SetFailureFatal(false) instead makes Open return false and keep that message for GetFailure.
 */
#include "io/xmlreader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "foundation/console/console.h"
#include "io/filestream.h"
#include "io/memorystream.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/tempdir.h"

namespace {

using IO::XmlReader;


// Fixtures live in the io folder under the test data directory.
std::string Fixture(const char* name) { return (TestSupport::DataDir() / "io" / name).string(); }

RefPtr<IO::Stream> FileStreamFor(const std::string& path) {
    RefPtr<IO::FileStream> stream = IO::FileStream::Create();
    stream->SetURI(IO::URI(path.c_str()));
    return stream;
}

// The stream is left closed so that the reader's Open is the call that opens it.
RefPtr<IO::MemoryStream> MemoryStreamWith(const std::string& text) {
    RefPtr<IO::MemoryStream> stream = IO::MemoryStream::Create();
    stream->Open();
    stream->Write(text.data(), static_cast<int32_t>(text.size()));
    stream->Close();
    return stream;
}

const std::string kUtf8Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

std::string Repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; i++) result += text;
    return result;
}

// Returns the reader even when Open fails so the test can go on; the death tests call this
// expecting the process to end inside Open.
RefPtr<XmlReader> OpenReader(const RefPtr<IO::Stream>& stream) {
    RefPtr<XmlReader> reader = XmlReader::Create();
    reader->SetStream(stream);
    EXPECT_TRUE(reader->Open());
    return reader;
}

class XmlReaderLayoutTest : public ::testing::Test {
protected:
    // Each test starts with a freshly parsed reader positioned on the root element.
    void SetUp() override { reader_ = OpenReader(FileStreamFor(Fixture("layout.xml"))); }
    void TearDown() override { reader_->Close(); }

    // Moves to the Window with id "options".
    void ToOptions() { reader_->SetToNode("/Layout/Window"); }

    RefPtr<XmlReader> reader_;
};

TEST_F(XmlReaderLayoutTest, OpensOnTheRootElement) {
    EXPECT_EQ(reader_->GetCurrentNodeName(), "Layout");
    EXPECT_EQ(reader_->GetCurrentNodePath(), "/Layout");
    EXPECT_EQ(reader_->GetCurrentNodeLineNumber(), 3);
    Array<String> attrs = reader_->GetAttrs();
    ASSERT_EQ(attrs.Size(), 2);
    EXPECT_EQ(attrs[0], "name");
    EXPECT_EQ(attrs[1], "version");
}

TEST_F(XmlReaderLayoutTest, PathsResolveAbsoluteAndRelative) {
    struct Case {
        const char* path;
        bool found;
    };
    // From the root element.
    const Case cases[] = {
        {"/Layout", true},       {"Layout", false},         {"/", true},
        {"//Layout//Window/", true}, {"Window/Button", true}, {"./Window/./Label", true},
        {"Window/../Transform", true}, {"/Layout/Nope", false}, {"Window/Nope/Button", false},
        {"", true},
    };
    for (const Case& c : cases) EXPECT_EQ(reader_->HasNode(c.path), c.found) << c.path;
    // FindNode returns a node, so "." and the absolute path must give the very same node.
    EXPECT_EQ(reader_->FindNode("."), reader_->FindNode("/Layout"));
    EXPECT_EQ(reader_->GetCurrentNodeName(), "Layout") << "FindNode never moves the cursor";

    // ".." from a child of the root element reaches the root element's children.
    ToOptions();
    // "../Transform" from the Window resolves against the root element, and the lookup leaves the
    // cursor where it was.
    EXPECT_TRUE(reader_->HasNode("../Transform"));
    EXPECT_EQ(reader_->GetCurrentNodeName(), "Window");
    reader_->SetToNode("Button");
    EXPECT_EQ(reader_->GetCurrentNodePath(), "/Layout/Window/Button");
    EXPECT_EQ(reader_->GetCurrentNodeLineNumber(), 5);
    EXPECT_EQ(reader_->GetString("id"), "ok");
}

// A path above the root is a fatal error rather than a failed lookup. SetToNode also ends the
// process when nothing is found, unlike HasNode.
TEST_F(XmlReaderLayoutTest, PathAboveTheRootIsFatal) {
    EXPECT_DEATH(reader_->FindNode(".."), "XmlStream::FindNode\\(\\.\\.\\): path points above root node!");
    EXPECT_DEATH(reader_->HasNode("/Layout/../.."),
                 "XmlStream::FindNode\\(/Layout/\\.\\./\\.\\.\\): path points above root node!");
    EXPECT_DEATH(reader_->SetToNode("/Layout/Nope"), "XmlReader::SetToNode\\(/Layout/Nope\\): node to found!");
}

TEST_F(XmlReaderLayoutTest, WalksChildrenAndSiblings) {
    ToOptions();
    // The callers' idiom: every Button, and back on the Window at the end.
    std::string ids;
    // SetToFirstChild steps into the first matching child. SetToNextChild moves to the next
    // matching sibling and, when none is left, returns to the parent, which is why the cursor ends
    // on the Window.
    if (reader_->SetToFirstChild("Button")) {
        do {
            ids += reader_->GetString("id").AsCharPtr();
            ids += ";";
        } while (reader_->SetToNextChild("Button"));
    }
    EXPECT_EQ(ids, "ok;cancel;help;");
    EXPECT_EQ(reader_->GetCurrentNodePath(), "/Layout/Window");

    // Without a name every element child counts.
    std::string names;
    if (reader_->SetToFirstChild()) {
        do names += std::string(reader_->GetCurrentNodeName().AsCharPtr()) + ";";
        while (reader_->SetToNextChild());
    }
    // All five element children come back in document order, whatever their names.
    EXPECT_EQ(names, "Button;Label;Button;Spacer;Button;");
    EXPECT_EQ(reader_->GetCurrentNodeName(), "Window");

    // Siblings with a name skip others; no match moves nothing.
    EXPECT_TRUE(reader_->SetToNextChild("Window"));
    EXPECT_EQ(reader_->GetString("id"), "credits");
    // This Window has no Button, so the call fails and the cursor stays put, as the repeated id
    // check shows.
    EXPECT_FALSE(reader_->SetToFirstChild("Button"));
    EXPECT_EQ(reader_->GetString("id"), "credits");

    // The root element has no parent element: no move.
    reader_->SetToNode("/Layout");
    EXPECT_FALSE(reader_->SetToParent());
    EXPECT_EQ(reader_->GetCurrentNodeName(), "Layout");
}

TEST_F(XmlReaderLayoutTest, TypedAttributes) {
    ToOptions();
    // Attribute names are case sensitive.
    EXPECT_TRUE(reader_->HasAttr("size"));
    EXPECT_FALSE(reader_->HasAttr("Size"));
    EXPECT_TRUE(reader_->GetBool("visible"));
    const float2 size = reader_->GetFloat2("size");
    EXPECT_FLOAT_EQ(size.x(), 640.0f);
    EXPECT_FLOAT_EQ(size.y(), 480.0f);
    // Three components read with w = 0; four as they are.
    const float4 color = reader_->GetFloat4("color");
    EXPECT_FLOAT_EQ(color.x(), 1.0f);
    EXPECT_FLOAT_EQ(color.y(), 0.5f);
    EXPECT_FLOAT_EQ(color.z(), 0.25f);
    EXPECT_FLOAT_EQ(color.w(), 0.0f);
    const float4 rect = reader_->GetFloat4("rect");
    EXPECT_FLOAT_EQ(rect.x(), 10.0f);
    EXPECT_FLOAT_EQ(rect.w(), 40.0f);

    reader_->SetToNode("Button");
    EXPECT_TRUE(reader_->GetBool("enabled"));
    EXPECT_EQ(reader_->GetInt("offset"), 4);
    EXPECT_FLOAT_EQ(reader_->GetFloat("scale"), 1.5f);
    reader_->SetToNextChild("Button");
    EXPECT_FALSE(reader_->GetBool("enabled"));
    EXPECT_EQ(reader_->GetInt("offset"), -12) << "atoi: leading blanks, sign, digits up to the first other";
    EXPECT_FLOAT_EQ(reader_->GetFloat("scale"), 0.0f) << "not a number reads as 0";
    // Text with no leading digits reads as 0 rather than failing.
    EXPECT_EQ(reader_->GetInt("id"), 0);

    // Optional getters: the value when present, else the default.
    EXPECT_EQ(reader_->GetOptString("id", "x"), "cancel");
    EXPECT_EQ(reader_->GetOptString("missing", "x"), "x");
    EXPECT_TRUE(reader_->GetOptBool("missing", true));
    EXPECT_EQ(reader_->GetOptInt("offset", 9), -12);
    EXPECT_EQ(reader_->GetOptInt("missing", 9), 9);
    EXPECT_FLOAT_EQ(reader_->GetOptFloat("missing", 2.5f), 2.5f);
    EXPECT_FLOAT_EQ(reader_->GetOptFloat2("missing", float2(1, 2)).y(), 2.0f);
    EXPECT_FLOAT_EQ(reader_->GetOptFloat4("missing", float4(1, 2, 3, 4)).w(), 4.0f);
    // A missing matrix falls back to the given default, whose (0,0) the test expects to be 1.
    EXPECT_FLOAT_EQ(reader_->GetOptMatrix44("missing", matrix44())(0, 0), 1.0f);

    reader_->SetToNode("/Layout/Transform");
    const matrix44 m = reader_->GetMatrix44("m");
    EXPECT_FLOAT_EQ(m(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(m(3, 0), 5.0f);
    EXPECT_FLOAT_EQ(m(3, 2), 7.0f);
    EXPECT_FLOAT_EQ(m(3, 3), 1.0f);
}

// Plain getters end the process on a missing attribute, naming both the attribute and the node;
// GetBool also ends it on text that is no boolean, such as a size pair.
TEST_F(XmlReaderLayoutTest, MissingAttributeAndBadBoolAreFatal) {
    ToOptions();
    EXPECT_DEATH(reader_->GetString("nope"), "XmlReader: attribute 'nope' doesn't exist on node 'Window'!");
    EXPECT_DEATH(reader_->GetInt("nope"), "XmlReader: attribute 'nope' doesn't exist on node 'Window'!");
    EXPECT_DEATH(reader_->GetBool("size"), "Invalid string value for bool!");
}

TEST_F(XmlReaderLayoutTest, ElementText) {
    reader_->SetToNode("/Layout/Window/Label");
    // HasContent is true only for text content; below, an element whose first child is an element
    // counts as having none, and so does an element with no children.
    EXPECT_TRUE(reader_->HasContent());
    EXPECT_EQ(reader_->GetContent(), "Options & settings");
    reader_->SetToNode("/Layout/Window/Button");
    EXPECT_FALSE(reader_->HasContent());
    EXPECT_EQ(reader_->GetContent(), "");
    // The ".." after Label returns to the Window, so this path mixes downward and upward steps.
    reader_->SetToNode("/Layout/Window/../Window/Label/..");
    EXPECT_FALSE(reader_->HasContent()) << "first child is an element";
    EXPECT_TRUE(reader_->SetToNextChild("Window"));
    reader_->SetToNode("Text");
    EXPECT_EQ(reader_->GetContent(), "Made by <us>");
    reader_->SetToNode("../Empty");
    EXPECT_FALSE(reader_->HasContent());
}

TEST(XmlReaderTest, LineEndsAreNormalisedBeforeParsing) {
    // CR LF and lone CR both end a line: line numbers count them once.
    RefPtr<XmlReader> reader =
        OpenReader(MemoryStreamWith("<?xml version=\"1.0\"?>\r\n<a>\r\n<b x=\"1\"/>\r<c/>\r\n\r\n<d/></a>\r\n"));
    EXPECT_EQ(reader->GetCurrentNodeLineNumber(), 2);
    reader->SetToNode("b");
    EXPECT_EQ(reader->GetCurrentNodeLineNumber(), 3);
    reader->SetToNode("../c");
    EXPECT_EQ(reader->GetCurrentNodeLineNumber(), 4);
    reader->SetToNode("../d");
    EXPECT_EQ(reader->GetCurrentNodeLineNumber(), 6);
    reader->Close();
}

TEST(XmlReaderTest, NotWellFormedIsFatalWithTheFileName) {
    // A console error report reads "Error: <message>".
    EXPECT_DEATH(OpenReader(FileStreamFor(Fixture("malformed.xml"))),
                 "XmlReader::Open\\(\\): failed to open stream as XML '.*tests/data/io/malformed\\.xml'\n"
                 "TinyXML error: Error reading end tag\\.!");
    // Without a URI the short form.
    EXPECT_DEATH(OpenReader(MemoryStreamWith("<a><b></a>")),
                 "XmlReader::Open\\(\\): failed to open stream as XML!\nTinyXML error: Error reading end tag\\.");
    // An empty stream, and one that holds no element at all, are empty documents.
    EXPECT_DEATH(OpenReader(MemoryStreamWith("")),
                 "failed to open stream as XML!\nTinyXML error: Error document empty\\.");
    EXPECT_DEATH(OpenReader(MemoryStreamWith("<?xml version=\"1.0\"?><!-- nothing -->")),
                 "failed to open stream as XML!\nTinyXML error: Error document empty\\.");
}

// Callers that handle damaged files themselves get the failure instead of the fatal error.
TEST(XmlReaderTest, ParseFailureIsReportedToACallerThatAsks) {
    TestSupport::TempDir dir;
    const struct {
        const char* what;
        std::string text;
        const char* failure;
    } cases[] = {
        {"not well formed", "<a><b></a>", "TinyXML error: Error reading end tag.!"},
        {"empty", "", "TinyXML error: Error document empty.!"},
        // Under the address sanitizer these show that the parser stays inside its text.
        {"ends inside a UTF-8 sequence", kUtf8Declaration + "<a b=\"\xE2", "TinyXML error: "},
        {"ends inside a tag name", kUtf8Declaration + "<a\xF0\x9F", "TinyXML error: "},
        {"nested too deeply", Repeated("<e>", 300), "TinyXML error: elements nested deeper than 256 levels!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File("damaged.xml");
        std::ofstream(path, std::ios::binary) << c.text;
        RefPtr<IO::Stream> stream = FileStreamFor(path);
        RefPtr<XmlReader> reader = XmlReader::Create();
        // Set before Open, so a parse failure comes back as false plus a stored message.
        reader->SetFailureFatal(false);
        reader->SetStream(stream);
        EXPECT_FALSE(reader->Open());
        const std::string failure = reader->GetFailure().AsCharPtr();
        EXPECT_NE(failure.find("failed to open stream as XML '"), std::string::npos) << failure;
        EXPECT_NE(failure.find("damaged.xml'"), std::string::npos) << failure;
        EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
        // A failed Open leaves neither the reader nor the stream open, so the next Open starts
        // fresh.
        EXPECT_FALSE(reader->IsOpen());
        EXPECT_FALSE(stream->IsOpen());
        // The same reader opens a sound document afterwards, and forgets the failure.
        std::ofstream(path, std::ios::binary) << "<a/>";
        EXPECT_TRUE(reader->Open());
        EXPECT_TRUE(reader->GetFailure().IsEmpty());
        reader->Close();
    }
}

// The parser recurses once per level: deep nesting is refused before it runs, by default
// as a fatal error naming the file. Markup inside comments, CDATA and quoted values does not
// count; self-closed elements do not nest.
TEST(XmlReaderTest, NestingDepthIsBounded) {
    // Each level carries a quoted value containing ">", which must not end the tag while depth is
    // counted.
    auto nested = [](int levels, const std::string& inner) {
        std::string text;
        for (int i = 0; i < levels; i++) text += "<e a=\"x>y\">";
        text += inner;
        for (int i = 0; i < levels; i++) text += "</e>";
        return text;
    };
    const std::string noise = "<!-- <x><x><x> --><![CDATA[<y><y>]]><?pi <z>?><s b='<w>'/><s/>";
    // Exactly kMaxNestingDepth levels are accepted. noise puts markup-like text inside a comment,
    // CDATA, a processing instruction and a quoted value, and adds self-closed siblings; none of
    // these may raise the depth.
    RefPtr<XmlReader> reader = OpenReader(MemoryStreamWith(nested(XmlReader::kMaxNestingDepth, noise)));
    EXPECT_EQ(reader->GetCurrentNodeName(), "e");
    reader->Close();
    // Siblings one after the other do not add up.
    std::string wide = "<r>";
    // 1000 siblings, each two levels deep: depth is the current nesting, not a running total.
    for (int i = 0; i < 1000; i++) wide += "<a><b/></a>";
    OpenReader(MemoryStreamWith(wide + "</r>"))->Close();

    TestSupport::TempDir dir;
    const std::string path = dir.File("deep.xml");
    // 60000 levels would mean one recursion per level, so the check refuses the file before
    // parsing and still names it.
    std::ofstream(path, std::ios::binary) << nested(60000, "");
    EXPECT_DEATH(OpenReader(FileStreamFor(path)),
                 "failed to open stream as XML '.*deep\\.xml'\nTinyXML error: elements nested deeper than 256 "
                 "levels!");
    // One level over the limit is already refused.
    EXPECT_DEATH(OpenReader(MemoryStreamWith(nested(XmlReader::kMaxNestingDepth + 1, ""))),
                 "nested deeper than 256 levels");
}

// Text that is not valid UTF-8 is read byte for byte; valid UTF-8 and character references
// keep their meaning.
TEST(XmlReaderTest, InvalidUtf8ReadsBackByteForByte) {
    const struct {
        std::string text;
        std::string value;
    } cases[] = {
        {kUtf8Declaration + "<a v=\"\xE2&amp;\"/>", "\xE2&"},
        {kUtf8Declaration + "<a v=\"x\xE2\"/>", "x\xE2"},
        {kUtf8Declaration + "<a v=\"\xC3\"/>", "\xC3"},
        {kUtf8Declaration + "<a v=\"\xFF\xFE\xED\xA0\x80\"/>", "\xFF\xFE\xED\xA0\x80"},
        {kUtf8Declaration + "<a v=\"Zo\xC3\xAB &#xE9;\"/>", "Zo\xC3\xAB \xC3\xA9"},
        {"\xEF\xBB\xBF" + kUtf8Declaration + "<a v=\"\xE2 signed\"/>", "\xE2 signed"},
    };
    for (const auto& c : cases) {
        RefPtr<XmlReader> reader = OpenReader(MemoryStreamWith(c.text));
        EXPECT_EQ(std::string(reader->GetString("v").AsCharPtr()), c.value) << c.text;
        reader->Close();
    }
}

// A memory stream that delivers only half of what is asked for.
class ShortReadStream : public IO::MemoryStream {
public:
    // Halves every request, so a caller that asks once for the whole size receives a short buffer.
    Size Read(void* ptr, Size numBytes) override { return MemoryStream::Read(ptr, numBytes / 2); }
};

TEST(XmlReaderTest, ShortReadIsTinyXmlsFileOpeningError) {
    RefPtr<IO::MemoryStream> stream = new ShortReadStream;
    const std::string text = "<a><b/></a>";
    stream->Open();
    stream->Write(text.data(), static_cast<int32_t>(text.size()));
    stream->Close();
    // The URI only gives the error message a name to show; nothing is read from that path.
    stream->SetURI(IO::URI("/data/half.xml"));
    // The short read surfaces as the parser's file-opening error, with the stream's URI in the
    // message.
    EXPECT_DEATH(OpenReader(stream),
                 "failed to open stream as XML '.*/data/half\\.xml'\nTinyXML error: Failed to open file!");
}

TEST(XmlReaderTest, OpensAndClosesTheStreamOnlyWhenItMustAndFailsQuietlyOnAMissingFile) {
    // The reader opened the stream: it closes it.
    RefPtr<IO::Stream> stream = FileStreamFor(Fixture("layout.xml"));
    RefPtr<XmlReader> reader = OpenReader(stream);
    EXPECT_TRUE(reader->IsOpen());
    reader->Close();
    // The reader opened this stream, so closing the reader closes the stream too.
    EXPECT_FALSE(stream->IsOpen());
    EXPECT_FALSE(reader->IsOpen());

    // Reopening reads the stream again.
    EXPECT_TRUE(reader->Open());
    EXPECT_EQ(reader->GetCurrentNodeName(), "Layout");
    reader->Close();

    // An open stream stays open, and is read from its start.
    stream->SetAccessMode(IO::Stream::ReadAccess);
    ASSERT_TRUE(stream->Open());
    char skip[8];
    // Eight bytes are consumed first, yet the root is still found, so the reader parses from the
    // stream's start.
    stream->Read(skip, sizeof(skip));
    reader = OpenReader(stream);
    EXPECT_EQ(reader->GetCurrentNodeName(), "Layout");
    reader = nullptr;  // the destructor closes the reader
    // The reader did not open this stream, so neither its Close nor its destruction closes it.
    EXPECT_TRUE(stream->IsOpen());
    stream->Close();

    // A file that is not there: false and no message.
    TestSupport::TempDir dir;
    RefPtr<XmlReader> missing = XmlReader::Create();
    missing->SetStream(FileStreamFor(dir.File("none.xml")));
    testing::internal::CaptureStderr();
    // A missing file makes Open return false with no fatal error and nothing on stderr, even with
    // the default fatal setting.
    EXPECT_FALSE(missing->Open());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(missing->IsOpen());
}

}  // namespace
