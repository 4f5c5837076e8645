/*
 * Tests how StreamReader and StreamWriter open and close the stream they are given. A stream that
 * is closed when the reader or writer opens is opened in that reader's or writer's access mode and
 * closed again by its Close. A stream its owner already opened keeps its mode and stays open.
 * Further tests cover two readers sharing a stream, a failing or missing stream, and dropping an
 * open reader.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "io/filestream.h"
#include "io/memorystream.h"
#include "io/streamreader.h"
#include "io/streamwriter.h"
#include "tests/support/tempdir.h"

namespace {

using IO::Stream;
using IO::StreamReader;
using IO::StreamWriter;

RefPtr<IO::MemoryStream> MemoryWith(const char* text) {
    RefPtr<IO::MemoryStream> s = IO::MemoryStream::Create();
    s->Open();
    // The stream is left closed with its bytes kept, so each test decides whether to open it
    // first.
    s->Write(text, int32_t(strlen(text)));
    s->Close();
    return s;
}

TEST(StreamReaderTest, OpensClosedStreamForReadingAndClosesIt) {
    RefPtr<IO::MemoryStream> stream = MemoryWith("abc");
    stream->SetAccessMode(Stream::WriteAccess);
    RefPtr<StreamReader> reader = StreamReader::Create();
    EXPECT_FALSE(reader->HasStream());
    reader->SetStream(stream.Get());
    EXPECT_TRUE(reader->HasStream());
    EXPECT_EQ(reader->GetStream().Get(), stream.Get());
    EXPECT_FALSE(stream->IsOpen());  // setting a stream opens nothing

    ASSERT_TRUE(reader->Open());
    EXPECT_TRUE(reader->IsOpen());
    EXPECT_TRUE(stream->IsOpen());
    // Opening the reader replaced the WriteAccess set just before with ReadAccess.
    EXPECT_EQ(stream->GetAccessMode(), Stream::ReadAccess);
    EXPECT_FALSE(reader->Eof());
    reader->Close();
    EXPECT_FALSE(reader->IsOpen());
    EXPECT_FALSE(stream->IsOpen());
}

TEST(StreamReaderTest, LeavesOwnersOpenStreamOpen) {
    RefPtr<IO::MemoryStream> stream = MemoryWith("abc");
    stream->SetAccessMode(Stream::ReadWriteAccess);
    stream->Open();
    RefPtr<StreamReader> reader = StreamReader::Create();
    reader->SetStream(stream.Get());
    ASSERT_TRUE(reader->Open());
    EXPECT_EQ(stream->GetAccessMode(), Stream::ReadWriteAccess);  // mode untouched
    reader->Close();
    EXPECT_TRUE(stream->IsOpen());
}

TEST(StreamReaderTest, TwoReadersOnOneStream) {
    RefPtr<IO::MemoryStream> stream = MemoryWith("abc");
    RefPtr<StreamReader> first = StreamReader::Create();
    RefPtr<StreamReader> second = StreamReader::Create();
    first->SetStream(stream.Get());
    second->SetStream(stream.Get());
    ASSERT_TRUE(first->Open());
    // The first reader opened the stream, so the second found it open and does not close it.
    ASSERT_TRUE(second->Open());
    second->Close();
    EXPECT_TRUE(stream->IsOpen());
    first->Close();
    // Only the reader that opened the stream closes it.
    EXPECT_FALSE(stream->IsOpen());
}

TEST(StreamReaderTest, FailedOpenAndNoStream) {
    TestSupport::TempDir dir;
    RefPtr<IO::FileStream> missing = IO::FileStream::Create();
    missing->SetURI(IO::URI(dir.File("missing.txt").c_str()));
    RefPtr<StreamReader> reader = StreamReader::Create();
    reader->SetStream(missing.Get());
    // The missing file makes the stream fail to open, so the reader returns false and stays
    // closed.
    EXPECT_FALSE(reader->Open());
    EXPECT_FALSE(reader->IsOpen());

    RefPtr<StreamReader> empty = StreamReader::Create();
    // With no stream set, Open returns false for both a reader and a writer.
    EXPECT_FALSE(empty->Open());
    RefPtr<StreamWriter> emptyWriter = StreamWriter::Create();
    EXPECT_FALSE(emptyWriter->Open());
}

TEST(StreamReaderTest, DroppingOpenReaderClosesNothing) {
    RefPtr<IO::MemoryStream> stream = MemoryWith("abc");
    {
        RefPtr<StreamReader> reader = StreamReader::Create();
        reader->SetStream(stream.Get());
        ASSERT_TRUE(reader->Open());
    }
    EXPECT_TRUE(stream->IsOpen());
    // The reader's destructor neither closes the stream nor keeps a reference: the count is back
    // to the test's single RefPtr.
    EXPECT_EQ(stream->GetRefCount(), 1);
}

TEST(StreamWriterTest, OpensClosedFileForWritingAndTruncates) {
    TestSupport::TempDir dir;
    const std::string path = dir.File("out.txt");
    std::ofstream(path) << "old contents";
    RefPtr<IO::FileStream> stream = IO::FileStream::Create();
    stream->SetURI(IO::URI(path.c_str()));
    stream->SetAccessMode(Stream::ReadAccess);
    RefPtr<StreamWriter> writer = StreamWriter::Create();
    writer->SetStream(stream.Get());
    // The writer switched the stream to WriteAccess, and opening the file that way truncated "old
    // contents" to size 0.
    ASSERT_TRUE(writer->Open());
    EXPECT_EQ(stream->GetAccessMode(), Stream::WriteAccess);
    EXPECT_EQ(stream->GetSize(), 0);
    EXPECT_TRUE(stream->Write("new", 3));
    writer->Close();
    EXPECT_FALSE(stream->IsOpen());
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "new");
}

TEST(StreamWriterTest, LeavesOwnersOpenStreamOpen) {
    RefPtr<IO::MemoryStream> stream = IO::MemoryStream::Create();
    stream->Open();
    RefPtr<StreamWriter> writer = StreamWriter::Create();
    writer->SetStream(stream.Get());
    ASSERT_TRUE(writer->Open());
    // The stream was already open in its default ReadAccess, so the writer leaves that mode alone.
    EXPECT_EQ(stream->GetAccessMode(), Stream::ReadAccess);
    writer->Close();
    EXPECT_TRUE(stream->IsOpen());
}

}  // namespace
