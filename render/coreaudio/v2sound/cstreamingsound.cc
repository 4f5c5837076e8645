/*
 * Plays one ring buffer that is refilled segment by segment from its Ogg file. Attach hands the
 * single buffer to CSound and records the segment size. RewindAll resets the write offset, the
 * guard region and the silence state, and puts the file and the play cursor back at the start. The
 * server polls NeedsRefill, which checks whether the write cursor has reached the guard segment
 * just before nextWriteOffset_. Refill then writes one segment there, advances the offset and
 * guard, and stops the buffer once silence follows a whole file's worth of played bytes.
 */
#include "render/coreaudio/v2sound/cstreamingsound.h"

#include <cstring>

VANTRIS_IMPLEMENT_CLASS(Audio::CStreamingSound, "CSTS", Audio::CSound)

namespace Audio {

CStreamingSound::CStreamingSound()
    : lastPlayPosition_(0),
      playProgress_(0),
      segmentSize_(0),
      guardStart_(0),
      nextWriteOffset_(0),
      fillWithSilence_(false),
      silentSegments_(0) {}

CStreamingSound::~CStreamingSound() {
    if (file_) file_->Close();
}

void CStreamingSound::Attach(const Buffer& buffer, uint32_t bufferSize, const RefPtr<OggFile>& file,
                             uint32_t segmentSize, uint32_t creationFlags) {
    Array<Buffer> one;
    one.Append(buffer);
    CSound::Attach(one, bufferSize, file, 1, creationFlags);
    segmentSize_ = segmentSize;
}

DsResult CStreamingSound::RewindAll() {
    if (buffers_.IsEmpty() || !file_) return CO_E_NOTINITIALIZED;
    lastPlayPosition_ = 0;
    playProgress_ = 0;
    nextWriteOffset_ = 0;
    fillWithSilence_ = false;
    silentSegments_ = 0;
    // The guard starts as the last segment of the ring. For example, a 16384-byte ring of
    // 4096-byte segments gives a guard of 12288, so the first refill is due when the write cursor
    // enters [12288, 16384).
    guardStart_ = bufferSize_ - segmentSize_;
    bool restored = false;
    DsResult result = RecoverBuffer(buffers_[0], &restored);
    if (Failed(result)) return result;
    // A lost buffer that was restored has lost its contents, so it is filled again before playing
    // resumes.
    if (restored) FillBuffer(buffers_[0], false);
    file_->Rewind();
    buffers_[0]->SetCurrentPosition(0);
    return S_OK;
}

bool CStreamingSound::IsAnyPlaying() const { return CSound::IsAnyPlaying() && silentSegments_ < 2; }

bool CStreamingSound::NeedsRefill() const {
    if (buffers_.IsEmpty()) return false;
    uint32_t play = 0;
    uint32_t write = 0;
    buffers_[0]->GetCurrentPosition(&play, &write);
    // This is the unwrapped case. With guard 4096 and next 8192, a refill is due only for a write
    // cursor in [4096, 8192).
    if (guardStart_ < nextWriteOffset_) return guardStart_ <= write && write < nextWriteOffset_;
    // The guard region wraps past the end of the ring, or it starts at the next offset, so either
    // side of the end counts.
    return write >= guardStart_ || write < nextWriteOffset_;
}

DsResult CStreamingSound::Refill(bool looped) {
    if (!file_ || buffers_.IsEmpty()) return CO_E_NOTINITIALIZED;
    const Buffer& buffer = buffers_[0];
    bool restored = false;
    DsResult result = RecoverBuffer(buffer, &restored);
    if (Failed(result)) return result;
    if (restored) return FillBuffer(buffer, false);

    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t bytes1 = 0;
    uint32_t bytes2 = 0;
    if (!buffer->Lock(nextWriteOffset_, segmentSize_, &part1, &bytes1, &part2, &bytes2)) return E_INVALIDARG;
    // The segment must be one contiguous region. A split lock is released and reported without
    // advancing any offset.
    if (part2 != nullptr) {
        buffer->Unlock();
        return E_UNEXPECTED;
    }
    auto* bytes = static_cast<uint8_t*>(part1);
    if (!fillWithSilence_) {
        // A failed read means the file ended without looping, and every later refill writes
        // silence.
        if (!ReadInto(bytes, bytes1, looped)) fillWithSilence_ = true;
    } else {
        std::memset(bytes, 0, bytes1);
        silentSegments_++;
    }
    buffer->Unlock();

    uint32_t cursor = 0;
    buffer->GetCurrentPosition(&cursor, nullptr);
    // Bytes played since the last refill, allowing for one wrap. With a 16384-byte ring, a last
    // position of 15000 and a cursor at 1000, this gives 16384 - 15000 + 1000 = 2384.
    const uint32_t played = cursor >= lastPlayPosition_ ? cursor - lastPlayPosition_ : bufferSize_ - lastPlayPosition_ + cursor;
    playProgress_ += played;
    lastPlayPosition_ = cursor;
    if (fillWithSilence_ && playProgress_ >= uint32_t(file_->GetSize())) buffer->Stop();

    nextWriteOffset_ = (nextWriteOffset_ + bytes1) % bufferSize_;
    // The new guard is the segment just written. Next 4096 in a 16384 ring with 4096-byte segments
    // gives (4096 + 16384 - 4096) % 16384 = 4096 - 4096 = 0.
    guardStart_ = (nextWriteOffset_ + bufferSize_ - segmentSize_) % bufferSize_;
    return S_OK;
}

}  // namespace Audio
