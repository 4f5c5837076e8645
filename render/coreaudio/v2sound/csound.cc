/*
 * Keeps a set of mixer buffers for one decoded Ogg file and plays, stops, pauses and rewinds them
 * by index. Attach stores the buffers and decodes the file into buffer 0. FillBuffer rewinds the
 * file and reads through ReadInto, which pads with silence. Playing goes through
 * PrepareBufferToPlay, which picks a free buffer, or a random one when all play. It then calls
 * RecoverBuffer, which never reports a lost buffer here, so no refill happens on play. paused_ is
 * one flag for the whole sound: Pause sets it, and Play, StopAll, Rewind, RewindAll and Resume
 * clear it.
 */
#include "render/coreaudio/v2sound/csound.h"

#include <cstring>


VANTRIS_IMPLEMENT_CLASS(Audio::CSound, "CSND", Core::RefCounted)

namespace Audio {

namespace {

// The C runtime's 15-bit generator (0 to 32767), with its own state on each thread, so the
// audio thread's picks leave the main thread's sequence alone.
int32_t Rand15() {
    // The state is seeded with 1 on each thread, so every thread's sequence starts the same way.
    thread_local uint32_t state = 1;
    state = state * 214013u + 2531011u;
    // Keeps bits 16 to 30 of the state, which gives 0 to 32767.
    return int32_t((state >> 16) & 0x7fff);
}

}  // namespace

CSound::CSound() : bufferSize_(0), bufferCount_(0), creationFlags_(0), paused_(false) {}

CSound::~CSound() {
    buffers_.Clear();
    file_ = nullptr;
}

void CSound::Attach(const Array<Buffer>& buffers, uint32_t bufferSize, const RefPtr<OggFile>& file,
                    uint32_t bufferCount, uint32_t creationFlags) {
    // With no buffers nothing is stored, so every index lookup later returns null.
    if (buffers.IsEmpty()) return;
    buffers_ = buffers;
    bufferSize_ = bufferSize;
    file_ = file;
    bufferCount_ = bufferCount;
    creationFlags_ = creationFlags;
    // Only buffer 0 is filled here.
    FillBuffer(buffers_[0], false);
}

DsResult CSound::RecoverBuffer(const Buffer& buffer, bool* restored) const {
    if (!buffer) return CO_E_NOTINITIALIZED;
    // A buffer is never reported restored, so callers that refill only after a restore do nothing
    // more.
    if (restored) *restored = false;
    return S_FALSE;
}

bool CSound::ReadInto(uint8_t* bytes, uint32_t size, bool repeat) {
    // A negative read counts as nothing read.
    const int32_t first = file_->Read(bytes, int32_t(size));
    uint32_t filled = first > 0 ? uint32_t(first) : 0;
    // With size 100 and a file that gives 60 bytes: with repeat the file is rewound and the next
    // 40 bytes are read; without repeat the last 40 bytes are zeroed and false is returned.
    while (filled < size) {
        // The file ended: start it again, or leave the rest silent. A file that gives
        // nothing after a rewind would never fill the region.
        if (!repeat || !file_->Rewind()) {
            std::memset(bytes + filled, 0, size - filled);
            return false;
        }
        const int32_t read = file_->Read(bytes + filled, int32_t(size - filled));
        if (read <= 0) {
            std::memset(bytes + filled, 0, size - filled);
            return false;
        }
        filled += uint32_t(read);
    }
    return true;
}

DsResult CSound::FillBuffer(const Buffer& buffer, bool repeat) {
    if (!file_ || !buffer) return CO_E_NOTINITIALIZED;
    bool restored = false;
    DsResult result = RecoverBuffer(buffer, &restored);
    if (Failed(result)) return result;
    void* region = nullptr;
    uint32_t regionBytes = 0;
    // The whole buffer is locked from offset 0, and regionBytes, which may differ from
    // bufferSize_, is the amount filled.
    if (!buffer->Lock(0, bufferSize_, &region, &regionBytes, nullptr, nullptr)) return E_INVALIDARG;
    auto* bytes = static_cast<uint8_t*>(region);
    // A file that cannot rewind leaves the buffer all silence, and the call still returns S_OK.
    if (!file_->Rewind()) {
        std::memset(bytes, 0, regionBytes);
    } else {
        // The end-of-file result is not passed on, so a short file still gives S_OK.
        ReadInto(bytes, regionBytes, repeat);
    }
    buffer->Unlock();
    return S_OK;
}

CSound::Buffer CSound::PickBuffer(uint32_t* index) {
    if (buffers_.IsEmpty()) return nullptr;
    // Only the first bufferCount_ buffers are scanned. With 3 buffers all playing, a random index
    // from 0 to 2 is taken, and Play restarts that buffer from the start.
    for (uint32_t i = 0; i < bufferCount_; i++) {
        if (!(buffers_[int32_t(i)]->GetStatus() & Platform::kAudioBufferPlaying)) {
            if (index) *index = i;
            return buffers_[int32_t(i)];
        }
    }
    const uint32_t pick = uint32_t(Rand15()) % bufferCount_;
    if (index) *index = pick;
    return buffers_[int32_t(pick)];
}

CSound::Buffer CSound::GetBuffer(uint32_t index) const {
    // Both the count and the array size are checked, because they are stored separately.
    if (index >= bufferCount_ || int32_t(index) >= buffers_.Size()) return nullptr;
    return buffers_[int32_t(index)];
}

DsResult CSound::Get3DBuffer(uint32_t index, Sound3DParams** out) {
    if (!out || !GetBuffer(index)) return E_INVALIDARG;
    *out = nullptr;
    return E_NOINTERFACE;
}

DsResult CSound::PrepareBufferToPlay(int32_t* index, Buffer& buffer) {
    uint32_t picked = 0;
    buffer = PickBuffer(&picked);
    if (!buffer) return E_FAIL;
    if (index) *index = int32_t(picked);
    bool restored = false;
    DsResult result = RecoverBuffer(buffer, &restored);
    // The recover result is returned unless the buffer was restored, which never happens here.
    // That result is S_FALSE, a success code, so Play goes on.
    if (Failed(result) || !restored) return result;
    return FillBuffer(buffer, false);
}

DsResult CSound::Play(uint32_t priority, uint32_t playFlags, int32_t volume, int32_t frequency, int32_t pan,
                      int32_t* index) {
    (void)priority;
    Buffer buffer;
    DsResult result = PrepareBufferToPlay(index, buffer);
    if (Failed(result)) return result;
    // Each setting is applied only when the creation flags allow that control. A frequency of -1
    // keeps the buffer's current rate.
    if (creationFlags_ & DSBCAPS_CTRLVOLUME) buffer->SetVolume(volume);
    if (frequency != -1 && (creationFlags_ & DSBCAPS_CTRLFREQUENCY)) buffer->SetFrequency(uint32_t(frequency));
    if (creationFlags_ & DSBCAPS_CTRLPAN) buffer->SetPan(pan);
    // Playback restarts from the beginning even if the picked buffer was already playing.
    buffer->SetCurrentPosition(0);
    paused_ = false;
    buffer->Play((playFlags & DSBPLAY_LOOPING) != 0);
    return S_OK;
}

DsResult CSound::Play3D(const Sound3DParams& params, uint32_t priority, uint32_t playFlags, int32_t volume,
                        int32_t frequencyOffset, int32_t* index) {
    (void)params;
    (void)priority;
    Buffer buffer;
    DsResult result = PrepareBufferToPlay(index, buffer);
    if (Failed(result)) return result;
    // The frequency becomes the buffer's current rate plus the offset, so 44100 with -100 gives
    // 44000. The listener params are not used.
    if (creationFlags_ & DSBCAPS_CTRLFREQUENCY) buffer->SetFrequency(uint32_t(int32_t(buffer->GetFrequency()) + frequencyOffset));
    if (creationFlags_ & DSBCAPS_CTRLVOLUME) buffer->SetVolume(volume);
    buffer->SetCurrentPosition(0);
    buffer->Play((playFlags & DSBPLAY_LOOPING) != 0);
    return S_OK;
}

DsResult CSound::Stop(uint32_t index) {
    Buffer buffer = GetBuffer(index);
    if (!buffer) return E_INVALIDARG;
    buffer->Stop();
    return S_OK;
}

DsResult CSound::StopAll() {
    // Stops every buffer in the array, not only the first bufferCount_.
    for (int32_t i = 0; i < buffers_.Size(); i++) buffers_[i]->Stop();
    paused_ = false;
    return S_OK;
}

DsResult CSound::Rewind(uint32_t index) {
    Buffer buffer = GetBuffer(index);
    if (!buffer) return E_INVALIDARG;
    buffer->SetCurrentPosition(0);
    paused_ = false;
    return S_OK;
}

DsResult CSound::RewindAll() {
    for (int32_t i = 0; i < buffers_.Size(); i++) {
        bool restored = false;
        DsResult result = RecoverBuffer(buffers_[i], &restored);
        if (Failed(result)) return result;
        // A refill happens only after a restore, which RecoverBuffer never reports here.
        if (restored) FillBuffer(buffers_[i], false);
        buffers_[i]->SetCurrentPosition(0);
    }
    paused_ = false;
    return S_OK;
}

bool CSound::IsPlaying(uint32_t index) const {
    Buffer buffer = GetBuffer(index);
    return buffer && (buffer->GetStatus() & Platform::kAudioBufferPlaying);
}

bool CSound::IsAnyPlaying() const {
    for (int32_t i = 0; i < buffers_.Size(); i++) {
        if (buffers_[i]->GetStatus() & Platform::kAudioBufferPlaying) return true;
    }
    return false;
}

DsResult CSound::Pause(uint32_t index) {
    Buffer buffer = GetBuffer(index);
    if (!buffer) return E_INVALIDARG;
    buffer->Stop();
    // Pausing one buffer marks the whole sound as paused.
    paused_ = true;
    return S_OK;
}

DsResult CSound::Resume(uint32_t index, uint32_t priority, uint32_t playFlags) {
    (void)priority;
    Buffer buffer = GetBuffer(index);
    if (!buffer) return E_INVALIDARG;
    // Plays from the buffer's current position; nothing rewinds the buffer here.
    buffer->Play((playFlags & DSBPLAY_LOOPING) != 0);
    paused_ = false;
    return S_OK;
}

}  // namespace Audio
