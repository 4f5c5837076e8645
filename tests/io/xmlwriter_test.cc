/*
 * Tests for IO::XmlWriter. Each test follows the call order SetStream, Open, BeginNode with
 * setters and EndNode, then Close or release of the writer. The tests check the exact bytes the
 * writer produces in memory and file streams, read the values back through IO::XmlReader, check
 * whether the writer closes a stream it did not open, and check how a failed write is reported.
 */
#include "io/xmlwriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "foundation/console/console.h"
#include "io/filestream.h"
#include "io/memorystream.h"
#include "io/xmlreader.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace {

using TestSupport::ReadBytes;

using IO::XmlWriter;


// Copies exactly GetSize bytes from the stream's raw buffer, so embedded zero bytes are kept. The
// tests call it after the stream is closed, so the buffer must still hold the data then.
std::string Contents(IO::MemoryStream* stream) {
    return std::string(static_cast<const char*>(stream->GetRawPointer()), size_t(stream->GetSize()));
}

// Only sets the URI and does not open the stream. The writer or reader that receives it opens it,
// and so also closes it.
RefPtr<IO::Stream> FileStreamFor(const std::string& path) {
    RefPtr<IO::FileStream> stream = IO::FileStream::Create();
    stream->SetURI(IO::URI(path.c_str()));
    return stream;
}

// Every expected document begins with this exact declaration line.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

TEST(XmlWriterTest, EmptyDocumentIsTheDeclarationOnly) {
    RefPtr<IO::MemoryStream> stream = IO::MemoryStream::Create();
    RefPtr<XmlWriter> writer = XmlWriter::Create();
    writer->SetStream(stream);
    ASSERT_TRUE(writer->Open());
    EXPECT_EQ(stream->GetSize(), 0) << "nothing reaches the stream before Close";
    writer->Close();
    EXPECT_TRUE(writer->WriteSucceeded());
    EXPECT_FALSE(stream->IsOpen()) << "the writer opened the stream, so it closes it";
    EXPECT_EQ(Contents(stream.Get()), kDeclaration);
}

TEST(XmlWriterTest, BuildsNestedElementsWithFormattedValues) {
    RefPtr<IO::MemoryStream> stream = IO::MemoryStream::Create();
    {
        RefPtr<XmlWriter> writer = XmlWriter::Create();
        writer->SetStream(stream);
        ASSERT_TRUE(writer->Open());
        writer->BeginNode("Profile");
        writer->SetString("name", "Ann & \"Bo\"");
        writer->SetInt("level", -3);
        writer->SetInt("level", 7);  // replaces, one attribute
        writer->SetBool("music", true);
        writer->SetBool("fullscreen", false);
        // Floats are printed with six decimals, so 1.5f appears as "1.500000".
        writer->SetFloat("volume", 1.5f);
        writer->WriteComment(" settings ");
        writer->BeginNode("Color");
        // A float4 is written as four comma-joined values with no spaces. The matrix checked
        // further down uses ", " instead.
        writer->SetFloat4("rgba", float4(1.0f, 0.5f, 0.25f, 0.0f));
        writer->EndNode();
        writer->BeginNode("Note");
        writer->WriteContent("a < b");
        writer->EndNode();
        writer->EndNode();
        // After the root's EndNode there is no cursor: setters do nothing, and the next
        // BeginNode makes a second top-level element.
        writer->SetInt("ignored", 1);
        writer->WriteContent("ignored");
        writer->BeginNode("Second");
        writer->EndNode();
        // Released while open: the destructor writes the document.
    }
    // TinyXML's printed form (it quotes a value holding '"' with apostrophes).
    EXPECT_EQ(Contents(stream.Get()),
              std::string(kDeclaration) +
                  "<Profile name='Ann &amp; &quot;Bo&quot;' level=\"7\" music=\"true\" fullscreen=\"false\" "
                  "volume=\"1.500000\">\n"
                  "    <!-- settings -->\n"
                  "    <Color rgba=\"1.000000,0.500000,0.250000,0.000000\" />\n"
                  "    <Note>a &lt; b</Note>\n"
                  "</Profile>\n"
                  "<Second />\n");
    // rfind(sig, 0) only matches at offset 0. It returns 0 if the output starts with the signature
    // and npos otherwise.
    EXPECT_NE(Contents(stream.Get()).rfind("\xEF\xBB\xBF", 0), 0u) << "no UTF-8 signature";
}

TEST(XmlWriterTest, WrittenValuesReadBack) {
    TestSupport::TempDir dir;
    const std::string path = dir.File("profile.xml");
    // m(i, j) = i*4 + j + 0.125, so m(0,3) = 3.125 and m(1,0) = 4.125. Every value is exactly
    // representable, so the printed text is exact. The search below therefore shows that row 0 is
    // written first and then m(1,0).
    matrix44 m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m(i, j) = float(i * 4 + j) + 0.125f;
    {
        RefPtr<XmlWriter> writer = XmlWriter::Create();
        writer->SetStream(FileStreamFor(path));
        ASSERT_TRUE(writer->Open());
        writer->BeginNode("Settings");
        writer->SetBool("on", true);
        writer->SetInt("count", 42);
        writer->SetFloat("gamma", 2.2f);
        writer->SetFloat4("pos", float4(-1.0f, 2.5f, 3.0f, 1.0f));
        writer->SetMatrix44("m", m);
        writer->WriteContent("hello");
        writer->EndNode();
        writer->Close();
        EXPECT_TRUE(writer->WriteSucceeded());
    }
    EXPECT_NE(ReadBytes(path).find("m=\"0.125000, 1.125000, 2.125000, 3.125000, 4.125000, "), std::string::npos);

    RefPtr<IO::XmlReader> reader = IO::XmlReader::Create();
    reader->SetStream(FileStreamFor(path));
    ASSERT_TRUE(reader->Open());
    EXPECT_EQ(reader->GetCurrentNodeName(), "Settings");
    EXPECT_TRUE(reader->GetBool("on"));
    EXPECT_EQ(reader->GetInt("count"), 42);
    // 2.2f is printed as "2.200000". Parsing that text gives back the nearest float, which
    // FLOAT_EQ accepts.
    EXPECT_FLOAT_EQ(reader->GetFloat("gamma"), 2.2f);
    const float4 pos = reader->GetFloat4("pos");
    EXPECT_FLOAT_EQ(pos.x(), -1.0f);
    EXPECT_FLOAT_EQ(pos.y(), 2.5f);
    EXPECT_FLOAT_EQ(pos.w(), 1.0f);
    const matrix44 back = reader->GetMatrix44("m");
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(back(i, j), m(i, j)) << i << "," << j;
    EXPECT_EQ(reader->GetContent(), "hello");
    reader->Close();
}

// What the writer writes, the reader reads back unchanged, also for text that is not valid
// UTF-8 (a setting typed in another encoding) and for text that looks like markup; writing
// what was read gives the same file again.
TEST(XmlWriterTest, AnyTextReadsBackUnchanged) {
    // The inputs mix byte sequences that are not valid UTF-8, entity-like and tag-like text, tabs
    // and line breaks, and valid multi-byte characters.
    const char* values[] = {"\xE2&",          "x\xE2",          "\xC3",         "\xFF\xFE",
                            "&#x41; &amp;",   "<b a=\"1\">'",   "tab\tline\ncr\r", "Zo\xC3\xAB \xF0\x9F\x8E\xB2",
                            "\xE2\x82",       "\xED\xA0\x80"};
    TestSupport::TempDir dir;
    const std::string path = dir.File("text.xml");
    for (const char* value : values) {
        SCOPED_TRACE(value);
        std::string written = value;
        std::string firstFile;
        // Each round writes what the previous round read back. Round 0 writes the original value.
        // Every round must produce the same file bytes and read back the original value, so
        // repeated load and save cycles are stable.
        for (int round = 0; round < 3; round++) {
            RefPtr<XmlWriter> writer = XmlWriter::Create();
            writer->SetStream(FileStreamFor(path));
            ASSERT_TRUE(writer->Open());
            writer->BeginNode("Profile");
            // The same text goes into both an attribute and the content. Only the attribute is
            // read back, but both must round-trip for the file bytes to stay the same.
            writer->SetString("value", written.c_str());
            writer->WriteContent(written.c_str());
            writer->EndNode();
            writer->Close();
            // The file is captured in round 0, so the comparison in that round always passes.
            // Later rounds are compared against it.
            if (round == 0) firstFile = ReadBytes(path);
            EXPECT_EQ(ReadBytes(path), firstFile) << "round " << round;

            RefPtr<IO::XmlReader> reader = IO::XmlReader::Create();
            reader->SetStream(FileStreamFor(path));
            ASSERT_TRUE(reader->Open());
            // Replaces the input of the next round with what the reader returned.
            written = reader->GetString("value").AsCharPtr();
            EXPECT_EQ(written, value) << "round " << round;
            reader->Close();
        }
    }
}

TEST(XmlWriterTest, AnOpenStreamStaysOpen) {
    RefPtr<IO::MemoryStream> stream = IO::MemoryStream::Create();
    // This time the caller opens the stream before the writer's Open. Because the writer did not
    // open it, the writer's Close leaves it open, unlike the first test.
    stream->SetAccessMode(IO::Stream::WriteAccess);
    ASSERT_TRUE(stream->Open());
    RefPtr<XmlWriter> writer = XmlWriter::Create();
    writer->SetStream(stream);
    ASSERT_TRUE(writer->Open());
    writer->BeginNode("a");
    writer->Close();
    EXPECT_TRUE(stream->IsOpen());
    stream->Close();
    // EndNode was never called, yet Close still writes the open element as a complete empty node.
    EXPECT_EQ(Contents(stream.Get()), std::string(kDeclaration) + "<a />\n");
}

// A document that cannot be written is reported, not passed off as saved: a target that
// cannot be opened (a missing folder) and one that refuses the bytes (a full device).
TEST(XmlWriterTest, FailedWriteIsReportedWithThePath) {
    TestSupport::TempDir dir;
    struct Case {
        std::string path;
        bool opens;
    };
    // The missing folder makes Open fail. /dev/full opens, but every write to it fails for lack of
    // space, so the failure only shows up at Close. The opens flag is also the expected result of
    // BeginNode.
    const Case cases[] = {{dir.File("no/such/folder/profile.xml"), false}, {"/dev/full", true}};
    for (const Case& c : cases) {
        RefPtr<XmlWriter> writer = XmlWriter::Create();
        writer->SetStream(FileStreamFor(c.path));
        EXPECT_EQ(writer->Open(), c.opens) << c.path;
        // A caller that goes on regardless must not crash.
        EXPECT_EQ(writer->BeginNode("Profile"), c.opens);
        writer->SetInt("level", 1);
        writer->EndNode();
        // Stderr is captured only around Close, because the failure message naming the path is
        // printed there.
        testing::internal::CaptureStderr();
        writer->Close();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(writer->WriteSucceeded()) << c.path;
        EXPECT_NE(err.find("XmlWriter::Close(): failed to write '"), std::string::npos) << err;
        EXPECT_NE(err.find(c.path), std::string::npos) << err;
        // In both cases the stream ends up closed after the failed Close.
        EXPECT_FALSE(writer->GetStream()->IsOpen());
    }
}

}  // namespace
