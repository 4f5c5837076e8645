/*
 * Checks that a text reader splits stream bytes into lines, single characters and whole text, and
 * that a text writer puts its output through to its stream at once. Helpers build a closed memory
 * stream that holds the given bytes, attach a reader with SetStream and open it. ReadAllLines
 * output is gathered into std::string vectors so it can be compared directly. Every test attaches
 * the stream before Open, and the tests expect that closing the reader or writer leaves the stream
 * closed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "io/filestream.h"
#include "io/memorystream.h"
#include "io/textreader.h"
#include "io/textwriter.h"
#include "tests/support/tempdir.h"

namespace {

using IO::Stream;
using IO::TextReader;
using IO::TextWriter;

// Writes the bytes and then closes the stream again, so that the reader's Open is the call that
// opens it; the size goes through int32_t, which fits every text used here.
RefPtr<IO::MemoryStream> MemoryWith(const std::string& bytes) {
    RefPtr<IO::MemoryStream> s = IO::MemoryStream::Create();
    s->Open();
    s->Write(bytes.data(), int32_t(bytes.size()));
    s->Close();
    return s;
}

// Uses EXPECT rather than ASSERT, so a failed Open is recorded but the reader is still returned
// and the calling test goes on.
RefPtr<TextReader> ReaderOn(const RefPtr<Stream>& stream) {
    RefPtr<TextReader> reader = TextReader::Create();
    reader->SetStream(stream);
    EXPECT_TRUE(reader->Open());
    return reader;
}

// Converts each line through AsCharPtr, so every copy stops at its first zero byte; this is
// consistent with the zero-byte case expecting "zero" alone.
std::vector<std::string> AllLines(TextReader* reader) {
    std::vector<std::string> out;
    Array<String> lines = reader->ReadAllLines();
    for (int32_t i = 0; i < lines.Size(); i++) out.emplace_back(lines[i].AsCharPtr());
    return out;
}

TEST(TextReaderTest, LineSplitting) {
    const std::string longLine(200, 'L');
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // Only "\n" splits lines. A trailing newline adds no empty last line, a lone newline gives one
    // empty line, and "\r" stays inside the line. The 200, 63 and 62 character lines check that
    // line length never cuts a line in two.
    const Case cases[] = {
        {"first\n\nlast", {"first", "", "last"}},
        {"first\n\nlast\n", {"first", "", "last"}},
        {"crlf\r\nnext", {"crlf\r", "next"}},
        {"", {}},
        {"\n", {""}},
        {longLine + "\nafter\n", {longLine, "after"}},
        {std::string(63, 'a') + "\n" + std::string(62, 'b') + "\nc",
         {std::string(63, 'a'), std::string(62, 'b'), "c"}},
        {std::string("zero\0byte\nnext", 14), {"zero", "next"}},
    };
    for (const Case& c : cases) {
        // Only the first 20 characters go into the trace, which keeps the 200-character case
        // readable.
        SCOPED_TRACE(c.text.substr(0, 20));
        RefPtr<TextReader> reader = ReaderOn(MemoryWith(c.text).Get());
        EXPECT_EQ(AllLines(reader.Get()), c.lines);
        // After ReadAllLines the reader must report end of stream, and one more ReadLine then
        // yields an empty string.
        EXPECT_TRUE(reader->Eof());
        EXPECT_EQ(std::string(reader->ReadLine().AsCharPtr()), "");
    }
}

TEST(TextReaderTest, LongLineOnFileStreamResumesBehindItsEnd) {
    TestSupport::TempDir dir;
    const std::string longLine(200, 'x');
    // Binary mode writes exactly one "\n" byte, which makes 200 + 1 = 201 the position just behind
    // the first line.
    std::ofstream(dir.File("long.txt"), std::ios::binary) << longLine << "\nsecond\n";
    RefPtr<IO::FileStream> stream = IO::FileStream::Create();
    stream->SetURI(IO::URI(dir.File("long.txt").c_str()));
    RefPtr<TextReader> reader = ReaderOn(stream.Get());
    EXPECT_EQ(std::string(reader->ReadLine().AsCharPtr()), longLine);
    // The file position must stand right behind the newline, so the second ReadLine starts exactly
    // at "second".
    EXPECT_EQ(stream->GetPosition(), 201);
    EXPECT_EQ(std::string(reader->ReadLine().AsCharPtr()), "second");
    EXPECT_TRUE(reader->Eof());

    // ReadAll starts from the first byte whatever was read before.
    EXPECT_EQ(std::string(reader->ReadAll().AsCharPtr()), longLine + "\nsecond\n");
    reader->Close();
    EXPECT_FALSE(stream->IsOpen());
}

// ReadChar returns 0 once the bytes are used up, yet ReadAll still gives both characters, because
// it starts from the first byte.
TEST(TextReaderTest, ReadCharAndReadAll) {
    RefPtr<TextReader> reader = ReaderOn(MemoryWith("ab").Get());
    EXPECT_EQ(reader->ReadChar(), 'a');
    EXPECT_EQ(reader->ReadChar(), 'b');
    EXPECT_EQ(reader->ReadChar(), 0);
    EXPECT_EQ(std::string(reader->ReadAll().AsCharPtr()), "ab");

    RefPtr<TextReader> empty = ReaderOn(MemoryWith("").Get());
    EXPECT_TRUE(empty->ReadAll().IsEmpty());
}

TEST(TextWriterTest, WritesThroughToStream) {
    RefPtr<IO::MemoryStream> stream = IO::MemoryStream::Create();
    RefPtr<TextWriter> writer = TextWriter::Create();
    writer->SetStream(stream.Get());
    ASSERT_TRUE(writer->Open());
    EXPECT_TRUE(writer->WriteLine(""));
    // The size is checked right after the first write: the one newline byte shows that the writer
    // holds nothing back until Close.
    EXPECT_EQ(stream->GetSize(), 1);
    EXPECT_TRUE(writer->WriteChar('c'));
    EXPECT_TRUE(writer->WriteString("str"));
    EXPECT_TRUE(writer->WriteFormatted(" %d-%s-%.2f", 42, "x", 1.5));
    EXPECT_TRUE(writer->WriteLine("line"));
    Array<String> lines;
    lines.Append("one");
    lines.Append("two");
    EXPECT_TRUE(writer->WriteLines(lines));
    writer->Close();
    EXPECT_FALSE(stream->IsOpen());

    // The stream is reopened because closing the writer closed it; Map then gives direct access to
    // the written bytes.
    stream->Open();
    // WriteChar and WriteString add no line end, %.2f turns 1.5 into "1.50", and WriteLines ends
    // each element with "\n".
    EXPECT_EQ(std::string(static_cast<const char*>(stream->Map()), size_t(stream->GetSize())),
              "\ncstr 42-x-1.50line\none\ntwo\n");
}

// Writer and reader round trip through a file; a failed write is reported to the caller.
TEST(TextWriterTest, FileRoundTripAndFailedWrite) {
    TestSupport::TempDir dir;
    RefPtr<IO::FileStream> out = IO::FileStream::Create();
    out->SetURI(IO::URI(dir.File("list.txt").c_str()));
    RefPtr<TextWriter> writer = TextWriter::Create();
    writer->SetStream(out.Get());
    ASSERT_TRUE(writer->Open());
    writer->WriteLine("alpha");
    writer->WriteLine("beta gamma");
    writer->Close();

    RefPtr<IO::FileStream> in = IO::FileStream::Create();
    in->SetURI(IO::URI(dir.File("list.txt").c_str()));
    RefPtr<TextReader> reader = ReaderOn(in.Get());
    EXPECT_EQ(AllLines(reader.Get()), (std::vector<std::string>{"alpha", "beta gamma"}));
    reader->Close();

    // A writer on a stream its owner opened read-only: the write fails visibly.
    in->Open();
    RefPtr<TextWriter> bad = TextWriter::Create();
    bad->SetStream(in.Get());
    // Open succeeds on the already open stream; the failure only shows at the write, as a false
    // return.
    ASSERT_TRUE(bad->Open());
    EXPECT_FALSE(bad->WriteLine("nope"));
}

}  // namespace
