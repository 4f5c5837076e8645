/*
 * Decodes one Ogg Vorbis file into interleaved signed 16-bit PCM. Open builds a file stream, then
 * ReadHeaders feeds 4096-byte chunks into the libogg sync state, moves pages into the stream state
 * and packets into libvorbis until the identification, comment and setup headers are in, and fills
 * format_ from them. Read drives the same page, packet and PCM pipeline, using pendingPcm_ to
 * finish a partly drained packet and endOfStream_ to stop. ClearDecoder releases the records by
 * their ready flags and installs a fresh Decoder, so every header pass starts from zeroed records;
 * Rewind returns false unless a stream is open.
 */
#include "render/coreaudio/oggfile.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/core/debug.h"
#include "io/filestream.h"
#include "io/uri.h"

VANTRIS_IMPLEMENT_CLASS(Audio::OggFile, "OGGF", Core::RefCounted)

namespace Audio {

// The libogg and libvorbis records, with flags for what has been initialised (each
// record is cleared only when it was set up).
struct OggFile::Decoder {
    // sync buffers raw file bytes and cuts them into pages; stream reassembles the packets of the
    // one logical stream chosen by the first page's serial number.
    ogg_sync_state sync;
    ogg_stream_state stream;
    ogg_page page;
    ogg_packet packet;
    // info and comment are filled by the three headers; dsp and block hold the synthesis state
    // that turns packets into float PCM.
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    // Each flag is set right after its record is initialised and is read only by ClearDecoder, so
    // a header pass that fails halfway releases just what it set up.
    bool syncReady = false;
    bool streamReady = false;
    bool infoReady = false;
    bool dspReady = false;
    bool blockReady = false;

    // Zeroes every record so none holds indeterminate bytes before its init call.
    Decoder() {
        std::memset(&sync, 0, sizeof(sync));
        std::memset(&stream, 0, sizeof(stream));
        std::memset(&page, 0, sizeof(page));
        std::memset(&packet, 0, sizeof(packet));
        std::memset(&info, 0, sizeof(info));
        std::memset(&comment, 0, sizeof(comment));
        std::memset(&dsp, 0, sizeof(dsp));
        std::memset(&block, 0, sizeof(block));
    }
};

// Starts with a fresh, all-unset Decoder and no stream; Open must run before Read decodes
// anything, since Read returns 0 while blockReady is false.
OggFile::OggFile()
    : endReached_(false),
      lastReadBytes_(0),
      decoder_(std::make_unique<Decoder>()),
      pendingPcm_(false),
      endOfStream_(false),
      trailingSilence_(0) {}

// The decoder is released before the stream is closed; the same order is used by Close.
OggFile::~OggFile() {
    ClearDecoder();
    if (stream_ && stream_->IsOpen()) stream_->Close();
    stream_ = nullptr;
}

// Example: 0.5 gives 16383.5, truncated to 16383; 1.2 gives 39320.4, held at 32767; -1.1 gives
// -36043.7, which fails the first test and becomes -32768. NaN also fails the first test, but NaN
// != NaN picks 0.
int16_t OggFile::FloatToSample(float value) {
    const float scaled = value * 32767.0f;
    if (!(scaled > -32768.0f)) return scaled != scaled ? 0 : -32768;  // NaN gives silence
    if (scaled > 32767.0f) return 32767;
    return int16_t(int32_t(scaled));
}

bool OggFile::Open(const String& path) {
    String localPath = path;
    localPath.SubstituteString("file:///", "");
    IO::URI uri;
    uri.SetScheme("file");
    uri.SetLocalPath(localPath);
    // Directly a file stream: neither assigns nor archives take part.
    stream_ = IO::FileStream::Create();
    stream_->SetURI(uri);
    stream_->SetAccessMode(IO::Stream::ReadAccess);
    if (!stream_->Open()) return false;
    return ReadHeaders();
}

// A second call finds stream_ null and only replaces the decoder again.
void OggFile::Close() {
    ClearDecoder();
    if (stream_) {
        if (stream_->IsOpen()) stream_->Close();
        stream_ = nullptr;
    }
}

// Example: a 1000-byte file gives 15000; the product is computed in 64 bits and held at INT32_MAX.
// Without a stream the result is 0.
int32_t OggFile::GetSize() const {
    if (!stream_) return 0;
    const int64_t estimate = int64_t(stream_->GetSize()) * 15;
    return int32_t(std::min<int64_t>(estimate, INT32_MAX));
}

// Teardown runs in reverse order of setup: block, dsp, comment and info, stream, then sync. The
// fresh Decoder resets every ready flag, but pendingPcm_ and endOfStream_ are left for ReadHeaders
// to reset.
void OggFile::ClearDecoder() {
    Decoder& d = *decoder_;
    if (d.blockReady) vorbis_block_clear(&d.block);
    if (d.dspReady) vorbis_dsp_clear(&d.dsp);
    if (d.infoReady) {
        vorbis_comment_clear(&d.comment);
        vorbis_info_clear(&d.info);
    }
    if (d.streamReady) ogg_stream_clear(&d.stream);
    if (d.syncReady) ogg_sync_clear(&d.sync);
    decoder_ = std::make_unique<Decoder>();
}

// A missing or closed stream, or a negative read, counts as 0 bytes, so a return of 0 means no
// more input. Each call hands the sync state exactly the bytes read.
int32_t OggFile::FeedSync() {
    char* buffer = ogg_sync_buffer(&decoder_->sync, kChunkSize);
    const int32_t bytes = (buffer && stream_ && stream_->IsOpen()) ? stream_->Read(buffer, kChunkSize) : 0;
    ogg_sync_wrote(&decoder_->sync, std::max(bytes, 0));
    return std::max(bytes, 0);
}

bool OggFile::ReadHeaders() {
    endOfStream_ = false;
    pendingPcm_ = false;
    endReached_ = false;
    // One buffer of silence is allowed after the end; Read counts it down.
    trailingSilence_ = 1;
    lastReadBytes_ = 0;
    ClearDecoder();
    Decoder& d = *decoder_;

    ogg_sync_init(&d.sync);
    d.syncReady = true;
    const int32_t bytes = FeedSync();
    // The first chunk must already hold a whole page. When it also came back shorter than
    // kChunkSize, meaning the file is smaller than one chunk, the sync state is released and the
    // stream closed; otherwise the stream stays open for the caller to Close.
    if (ogg_sync_pageout(&d.sync, &d.page) != 1) {
        if (bytes < kChunkSize) {
            ogg_sync_clear(&d.sync);
            d.syncReady = false;
            if (stream_->IsOpen()) stream_->Close();
        }
        Print("COggFile::Open:Input does not appear to be an Ogg bitstream.\n");
        return false;
    }
    // The stream state takes the first page's serial number, so libogg refuses pages of any other
    // logical stream.
    ogg_stream_init(&d.stream, ogg_page_serialno(&d.page));
    d.streamReady = true;
    vorbis_info_init(&d.info);
    vorbis_comment_init(&d.comment);
    d.infoReady = true;
    if (ogg_stream_pagein(&d.stream, &d.page) < 0) {
        Print("COggFile::Open:Error reading first page of Ogg bitstream data.\n");
        return false;
    }
    if (ogg_stream_packetout(&d.stream, &d.packet) != 1) {
        Print("COggFile::Open:Error reading initial header packet.\n");
        return false;
    }
    // The first packet must be the Vorbis identification header; the next two, comment and setup,
    // are gathered below.
    if (vorbis_synthesis_headerin(&d.info, &d.comment, &d.packet) < 0) {
        Print("COggFile::Open:This Ogg bitstream does not contain Vorbis audio data.\n");
        return false;
    }

    // The innermost loop takes packets from the current page, the middle one takes pages from the
    // sync buffer, and a negative pageout (skipped bytes) is retried. When the buffer has no whole
    // page left, one more chunk is fed in. Running out of file before two more headers have
    // arrived fails the open.
    int headers = 0;
    while (headers < 2) {
        while (headers < 2) {
            const int result = ogg_sync_pageout(&d.sync, &d.page);
            if (result == 0) break;
            if (result < 0) continue;
            ogg_stream_pagein(&d.stream, &d.page);
            while (headers < 2) {
                const int packetResult = ogg_stream_packetout(&d.stream, &d.packet);
                if (packetResult == 0) break;
                // A damaged comment or setup header is refused here: decoding with an
                // incomplete setup would crash.
                if (packetResult < 0 || vorbis_synthesis_headerin(&d.info, &d.comment, &d.packet) < 0) {
                    Print("COggFile::Open:Corrupt secondary header.  Exiting.\n");
                    return false;
                }
                headers++;
            }
        }
        if (FeedSync() == 0 && headers < 2) {
            Print("COggFile::Open:End of file before finding all Vorbis headers!\n");
            return false;
        }
    }

    // A channel count outside 1..255 or a rate below 1 is refused before synthesis is initialised,
    // so format_ never gets a zero channel count or rate.
    if (d.info.channels < 1 || d.info.channels > 255 || d.info.rate < 1 ||
        vorbis_synthesis_init(&d.dsp, &d.info) != 0) {
        Print("COggFile::Open:Corrupt secondary header.  Exiting.\n");
        return false;
    }
    d.dspReady = true;
    vorbis_block_init(&d.dsp, &d.block);
    d.blockReady = true;

    format_ = WaveFormat();
    format_.formatTag = WaveFormat::kFormatPcm;
    format_.channels = uint16_t(d.info.channels);
    format_.samplesPerSec = uint32_t(d.info.rate);
    format_.bitsPerSample = 16;
    // Example: stereo at 44100 Hz gives blockAlign 4 and avgBytesPerSec 176400.
    format_.blockAlign = uint16_t(format_.channels * 16 / 8);
    format_.avgBytesPerSec = uint32_t(format_.blockAlign) * format_.samplesPerSec;
    format_.extraSize = 0;
    return true;
}

int32_t OggFile::Read(void* buffer, int32_t size) {
    if (size <= 0 || buffer == nullptr) return 0;
    std::memset(buffer, 0, size_t(size));
    Decoder& d = *decoder_;
    if (!d.blockReady) return 0;
    const int channels = format_.channels;
    const int32_t frameBytes = channels * 2;
    auto* out = static_cast<int16_t*>(buffer);
    // Only whole frames are decoded. Example: stereo, size 4099: frameBytes 4, wanted 1024, and
    // the 3 spare bytes stay zero. A size below one frame gives wanted 0, so the first PCM found
    // returns 0 with pendingPcm_ set.
    const int32_t wanted = size / frameBytes;
    int32_t done = 0;
    int32_t left = wanted;

    // The outer loop refills the sync buffer; the inner loop drains the pages already buffered.
    while (!endOfStream_) {
        while (!endOfStream_) {
            // While pendingPcm_ is set, the previous packet still has PCM waiting in dsp, so no
            // new page or packet is pulled until it has been drained.
            if (!pendingPcm_) {
                const int result = ogg_sync_pageout(&d.sync, &d.page);
                if (result == 0) break;
                if (result < 0) {
                    Print("Corrupt or missing data in bitstream; continuing...\n");
                    continue;
                }
                ogg_stream_pagein(&d.stream, &d.page);
            }
            while (true) {
                if (!pendingPcm_) {
                    const int result = ogg_stream_packetout(&d.stream, &d.packet);
                    if (result == 0) break;
                    // A hole reported by libogg is skipped; a packet that fails synthesis is
                    // dropped without entering dsp.
                    if (result < 0) continue;  // a gap in the packet sequence
                    if (vorbis_synthesis(&d.block, &d.packet) == 0) vorbis_synthesis_blockin(&d.dsp, &d.block);
                }
                float** pcm = nullptr;
                int available;
                while ((available = vorbis_synthesis_pcmout(&d.dsp, &pcm)) > 0) {
                    const int take = std::min<int32_t>(available, left);
                    for (int c = 0; c < channels; c++) {
                        const float* mono = pcm[c];
                        // Output is interleaved: frame done+j, channel c goes to
                        // out[(done+j)*channels+c]. Example: stereo, done 10, j 2, c 1 writes
                        // index 25.
                        int16_t* target = out + size_t(done) * channels + c;
                        for (int j = 0; j < take; j++) target[size_t(j) * channels] = FloatToSample(mono[j]);
                    }
                    done += take;
                    left -= take;
                    // Tells libvorbis how many frames were consumed, so the next pcmout returns
                    // only the rest.
                    vorbis_synthesis_read(&d.dsp, take);
                    // Returns as soon as the request is full, even if this packet gave exactly
                    // enough; the next Read first drains whatever remains.
                    if (left <= 0) {
                        // The rest of this packet's output is taken by the next Read.
                        pendingPcm_ = true;
                        return frameBytes * done;
                    }
                }
                pendingPcm_ = false;
            }
            // Checked on the last page pulled, after all of its packets are drained.
            if (ogg_page_eos(&d.page)) endOfStream_ = true;
        }
        // No whole page is left and the file yields no more bytes, so the end of input is reached.
        if (!endOfStream_ && FeedSync() == 0) endOfStream_ = true;
    }

    endReached_ = true;
    // Example: size 4096 stereo with 100 frames decoded: left 924, so 4096 - 3696 = 400. On later
    // calls nothing is decoded and left equals wanted, so the value drops to size modulo
    // frameBytes.
    lastReadBytes_ = size - frameBytes * left;
    if (done > 0) return frameBytes * done;
    // Once nothing remains, one call returns the whole zeroed buffer as silence, and every call
    // after that returns 0 until ReadHeaders resets the count.
    if (trailingSilence_ >= 1) {
        trailingSilence_--;
        return size;
    }
    return 0;
}

// The decoder is cleared even when no stream is open. ReadHeaders also resets the end flags and
// the silence count.
bool OggFile::Rewind() {
    ClearDecoder();
    if (!stream_ || !stream_->IsOpen()) return false;
    stream_->Seek(0, IO::Stream::Begin);
    return ReadHeaders();
}

}  // namespace Audio
