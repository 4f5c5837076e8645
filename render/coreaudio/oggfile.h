// OggFile: the only source of sound data. Opens an Ogg Vorbis file on disk (no assigns,
// no archives: callers resolve the path), reads its three Vorbis headers, reports the PCM
// format and decodes on request into interleaved signed 16-bit samples, with libogg and
// libvorbis driven by its own read loop. Used on the audio thread by the sound buffers
// and by the sound-list writer.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/core/rttimacros.h"
#include "foundation/util/string.h"
#include "io/stream.h"
#include "render/coreaudio/waveformat.h"

namespace Audio {

class OggFile : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(OggFile)

    OggFile();
    ~OggFile() override;

    /// Opens the file ("file:///" anywhere in the path is removed) and reads the headers;
    /// true when both succeed. On a header failure the stream stays open (except for a
    /// non-Ogg file shorter than one read): callers Close.
    virtual bool Open(const String& path);
    /// Clears the decoder, closes and drops the stream.
    virtual void Close();
    /// Estimate of the decoded size: the file's size in bytes times 15.
    virtual int32_t GetSize() const;
    virtual const WaveFormat& GetFormat() const { return format_; }
    /// Decodes up to `size` bytes of whole frames into `buffer` (zeroed first); the byte
    /// count written. After the end: the remaining frames, then once `size` (a buffer of
    /// silence), then 0 until Rewind.
    virtual int32_t Read(void* buffer, int32_t size);
    /// Back to the first sample: decoder cleared, stream at its start, headers read again.
    virtual bool Rewind();

    /// Reads the three Vorbis headers from the current stream position.
    bool ReadHeaders();
    /// Releases every libogg and libvorbis record that was set up.
    void ClearDecoder();

    /// Whether a Read ran into the end of the stream, and the bytes that Read produced.
    bool EndReached() const { return endReached_; }
    int32_t GetLastReadBytes() const { return lastReadBytes_; }

    /// The sample conversion: f times 32767 truncated toward zero, held to the 16-bit range.
    static int16_t FloatToSample(float value);

    /// Bytes taken from the stream per read.
    static constexpr int32_t kChunkSize = 4096;

private:
    struct Decoder;
    /// Reads the next chunk of the stream into the sync buffer; the byte count.
    int32_t FeedSync();

    bool endReached_;
    int32_t lastReadBytes_;
    RefPtr<IO::Stream> stream_;
    WaveFormat format_;
    std::unique_ptr<Decoder> decoder_;
    bool pendingPcm_;
    bool endOfStream_;
    int32_t trailingSilence_;
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::OggFile);
