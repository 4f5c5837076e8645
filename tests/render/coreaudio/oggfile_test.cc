// The Ogg Vorbis reader on files made by sox and oggenc: format, whole-frame reads, the
// end of the stream, damaged and truncated files, chained streams, sample conversion.
#include <gtest/gtest.h>

#include <vector>

#include "render/coreaudio/oggfile.h"
#include "tests/render/coreaudio/soundfixtures.h"
#include "tests/support/tempdir.h"

namespace {

using Audio::OggFile;

// Each test gets a half-second stereo tone at 22050 Hz: 0.5 × 22050 = 11025 frames of 2 channels ×
// 2 bytes, which is the 44100 bytes the tests expect.
class OggFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        tone_ = temp_.File("tone.ogg");
        ASSERT_TRUE(SoundTest::MakeOgg(tone_, 0.5, 2, 22050, "sine 440 sine 660 vol 0.5"));
    }

    // Decodes the whole file in reads of `chunk` bytes; the bytes returned before the end.
    static int64_t DecodeAll(OggFile& file, int32_t chunk) {
        std::vector<char> buffer(static_cast<size_t>(chunk));
        int64_t total = 0;
        while (true) {
            const int32_t read = file.Read(buffer.data(), chunk);
            // Once EndReached is set, that Read's return is not added and GetLastReadBytes counts
            // the final read instead. Every chunk used here is a whole number of 4-byte frames, so
            // that count equals the bytes decoded.
            if (file.EndReached()) return total + file.GetLastReadBytes();
            // A read that yields nothing without the end flag also stops, so the loop cannot spin
            // on a file that gives no data.
            if (read <= 0) return total;
            total += read;
        }
    }

    TestSupport::TempDir temp_;
    std::string tone_;
};

TEST_F(OggFileTest, ReportsThePcmFormatAndDecodesEveryFrame) {
    RefPtr<OggFile> file = OggFile::Create();
    ASSERT_TRUE(file->Open(tone_.c_str()));
    const Audio::WaveFormat& format = file->GetFormat();
    EXPECT_EQ(format.formatTag, 1);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.samplesPerSec, 22050u);
    EXPECT_EQ(format.bitsPerSample, 16);
    EXPECT_EQ(format.blockAlign, 4);
    EXPECT_EQ(format.avgBytesPerSec, 88200u);
    EXPECT_EQ(format.extraSize, 0);
    // The reported size is the compressed file length times 15, not the 44100 decoded bytes.
    EXPECT_EQ(file->GetSize(), int32_t(std::filesystem::file_size(tone_) * 15));
    // Small reads stop inside a packet's output and continue there.
    EXPECT_EQ(DecodeAll(*file, 1000), 11025 * 4);
    // Rewind must restart at the first frame, giving the same 44100 bytes in one large read.
    ASSERT_TRUE(file->Rewind());
    EXPECT_EQ(DecodeAll(*file, 1 << 20), 11025 * 4) << "the same after a rewind";
    file->Close();
}

TEST_F(OggFileTest, EndGivesTheRestThenOneSilentBufferThenNothing) {
    RefPtr<OggFile> file = OggFile::Create();
    ASSERT_TRUE(file->Open(("file:///" + tone_).c_str())) << "a file:/// path opens the same file";
    // 30000 frames plus 3 stray bytes (120003), filled with 'x' so that any byte the reader leaves
    // untouched shows.
    std::vector<char> buffer(30000 * 4 + 3, 'x');
    const int32_t size = int32_t(buffer.size());
    EXPECT_EQ(file->Read(buffer.data(), size), 11025 * 4) << "whole frames only";
    EXPECT_TRUE(file->EndReached());
    // The last-read count is the 44100 bytes returned plus the 3 bytes that do not fill a frame.
    EXPECT_EQ(file->GetLastReadBytes(), 11025 * 4 + 3);
    EXPECT_EQ(buffer[11025 * 4], 0) << "the rest is zeroed";
    // After the end comes one full buffer of silence, with all 120003 bytes zeroed, and then reads
    // of 0.
    EXPECT_EQ(file->Read(buffer.data(), size), size);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), size);
    EXPECT_EQ(file->Read(buffer.data(), size), 0);
    EXPECT_EQ(file->Read(buffer.data(), size), 0);
}

TEST_F(OggFileTest, RefusesFilesThatAreNotOggVorbis) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
        bool streamKept;
    };
    // Each case gives the message Open must print and whether the stream stays open: 100 junk
    // bytes close it, 5000 junk bytes keep it, and a cut-off real file fails for lack of headers.
    const std::string ogg = TestSupport::ReadBytes(tone_);
    const Case cases[] = {
        {"short.ogg", std::string(100, 'a'), "Input does not appear to be an Ogg bitstream", false},
        {"long.ogg", std::string(5000, 'a'), "Input does not appear to be an Ogg bitstream", true},
        {"headers.ogg", ogg.substr(0, 100), "End of file before finding all Vorbis headers!", true},
    };
    for (const Case& c : cases) {
        SoundTest::WriteFile(temp_.File(c.name), c.bytes);
        TestSupport::ConsoleLog log;
        RefPtr<OggFile> file = OggFile::Create();
        EXPECT_FALSE(file->Open(temp_.File(c.name).c_str())) << c.name;
        EXPECT_NE(log.Output().find(std::string("COggFile::Open:") + c.message), std::string::npos) << c.name << log.Output();
        // A rewind reads the headers again only when the stream is still open.
        log.Clear();
        EXPECT_FALSE(file->Rewind());
        EXPECT_EQ(!log.Output().empty(), c.streamKept) << c.name;
        file->Close();
    }
    RefPtr<OggFile> missing = OggFile::Create();
    EXPECT_FALSE(missing->Open(temp_.File("none.ogg").c_str()));
}

TEST_F(OggFileTest, DamagedPagesAreSkippedAndDecodingGoesOn) {
    const std::string noise = temp_.File("noise.ogg");
    ASSERT_TRUE(SoundTest::MakeOgg(noise, 3.0, 2, 22050, "pinknoise vol 0.5"));
    std::string bytes = TestSupport::ReadBytes(noise);
    ASSERT_GT(bytes.size(), 20000u);
    // Bytes in the middle of the audio pages: their checksum fails.
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; i++) bytes[i] = char(bytes[i] ^ 0x5a);
    SoundTest::WriteFile(temp_.File("damaged.ogg"), bytes);
    TestSupport::ConsoleLog log;
    RefPtr<OggFile> file = OggFile::Create();
    ASSERT_TRUE(file->Open(temp_.File("damaged.ogg").c_str()));
    const int64_t decoded = DecodeAll(*file, 4096);
    EXPECT_NE(log.Output().find("Corrupt or missing data in bitstream; continuing...\n"), std::string::npos);
    EXPECT_GT(decoded, 0);
    EXPECT_LT(decoded, 3 * 22050 * 4) << "the damaged page is missing";
}

TEST_F(OggFileTest, OnlyTheFirstOfChainedStreamsPlays) {
    const std::string second = temp_.File("second.ogg");
    ASSERT_TRUE(SoundTest::MakeOgg(second, 1.0, 2, 22050, "sine 300", 8));
    // The second stream follows the first byte for byte. Decoding stops at the first stream's end,
    // giving its 44100 bytes only.
    SoundTest::WriteFile(temp_.File("chained.ogg"), TestSupport::ReadBytes(tone_) + TestSupport::ReadBytes(second));
    RefPtr<OggFile> file = OggFile::Create();
    ASSERT_TRUE(file->Open(temp_.File("chained.ogg").c_str()));
    EXPECT_EQ(DecodeAll(*file, 8192), 11025 * 4);
}

// A sample is the float times 32767, truncated toward zero and clamped: 0.99999 gives 32766.7, so
// 32766, and -0.00001 gives -0.33, so 0. 1.5 clamps to 32767, while -1.5 clamps to -32768, one
// below -1.0's -32767.
TEST(OggFileSampleTest, FloatsBecomeSixteenBitSamples) {
    const std::pair<float, int16_t> cases[] = {{1.0f, 32767},   {-1.0f, -32767}, {0.99999f, 32766}, {1.5f, 32767},
                                               {-1.5f, -32768}, {0.0f, 0},       {-0.00001f, 0}};
    for (const auto& [value, sample] : cases) EXPECT_EQ(OggFile::FloatToSample(value), sample) << value;
}

}  // namespace
