// CStreamingSound: a sound played from one ring buffer of a few segments that is refilled
// from its Ogg file while it plays. The sound server polls it (NeedsRefill) and refills
// one segment at a time; after the file's end it loops or writes silence, and two silent
// segments after the end it reports that it no longer plays.
#pragma once

#include "render/coreaudio/v2sound/csound.h"

namespace Audio {

class CStreamingSound : public CSound {
    VANTRIS_DECLARE_CLASS(CStreamingSound)

    CStreamingSound();
    /// Closes the file.
    ~CStreamingSound() override;

    DsResult RewindAll() override;
    /// Playing, and fewer than two silent segments written since the end.
    bool IsAnyPlaying() const override;

    /// Keeps the one buffer and fills the whole ring from the file.
    virtual void Attach(const Buffer& buffer, uint32_t bufferSize, const RefPtr<OggFile>& file, uint32_t segmentSize,
                        uint32_t creationFlags);
    /// Writes the next segment: file data (from the start again when `looped`) or silence.
    virtual DsResult Refill(bool looped);
    /// Whether the write cursor lies in the segment written last (circularly).
    bool NeedsRefill() const;

    uint32_t GetSegmentSize() const { return segmentSize_; }
    int32_t GetSilentSegments() const { return silentSegments_; }

private:
    uint32_t lastPlayPosition_;
    uint32_t playProgress_;
    uint32_t segmentSize_;
    uint32_t guardStart_;
    uint32_t nextWriteOffset_;
    bool fillWithSilence_;
    int32_t silentSegments_;
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::CStreamingSound);
