// One video: an Ogg file with a Theora stream and an optional alpha stream (one greyscale
// PNG mask per frame). While its element is visible the renderer advances its play time;
// the video decodes the frames that became due, converts the last one to 32-bit pixels,
// merges its mask, uploads it into the video texture shared by its video type and draws it
// as one quad. It loops or finishes. Main thread only.
#pragma once

#include <ogg/ogg.h>
#include <theora/theora.h>

#include <cstdint>
#include <vector>

#include "foundation/math/float4.h"
#include "foundation/math/matrix44.h"
#include "io/stream.h"
#include "render/resources/managedtexture.h"
#include "render/resources/resource.h"
#include "uirender/uivertexstream.h"
#include "uirender/video/alphamaskdecoder.h"

class Video : public Resources::Resource {
    VANTRIS_DECLARE_CLASS(Video)

public:
    /// Frames larger than this (either side) are refused.
    static constexpr int32_t MaxFrameSide = 4096;

    Video();
    ~Video() override;

    void SetTextureName(const String& videoType);
    const String& GetTextureName() const { return textureName_; }
    /// Called by the loader with the file's stream; the file is opened by Play.
    bool Setup(const RefPtr<IO::Stream>& stream);
    void Play();
    void Pause() { playing_ = false; }
    void Update(double step);
    void Restart();
    int32_t Draw(UIVertexStream& stream, const float4 corners[4], const float4& colour, const matrix44& transform,
                 bool loop);
    void Unload() override;

    /// Records that show this video report in during the renderer's frame; StepReported
    /// then plays (any visible) or pauses it and advances it once (any visible, unfrozen),
    /// however many records show it.
    void ReportRecord(bool visible, bool advancing) {
        reported_ = true;
        reportedVisible_ = reportedVisible_ || visible;
        reportedAdvancing_ = reportedAdvancing_ || advancing;
    }
    void StepReported(double step);

    void AddPlayTime(double step) { playTime_ += step; }
    double GetPlayTime() const { return playTime_; }
    bool IsFrameUploaded() const { return frameUploaded_; }
    bool IsFinished() const { return finished_; }
    bool IsPlaying() const { return playing_; }
    bool HasAlpha() const { return alphaPresent_ != 0; }
    int32_t GetDecodedFrames() const { return decodedFrames_; }
    int32_t GetUploadCount() const { return uploadCount_; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    const RefPtr<Resources::ManagedTexture>& GetVideoTexture() const { return videoTexture_; }
    const std::vector<uint8_t>& GetFrameBuffer() const { return frameBuffer_; }
    const std::vector<uint8_t>& GetAlphaBuffer() const { return alphaBuffer_; }

private:
    int32_t ReadChunk();
    void QueuePage();
    void QueueAllPages();
    void CloseDecoders();
    void DecodeFrame();
    bool DecodeNextFrame();
    void UploadFrame();
    void ConvertFrame(const yuv_buffer& yuv);
    void TakeMask();
    bool TextureFailed() const;
    void ReleaseStream();
    void RewindForLoop();

    double playTime_;
    bool frameUploaded_;
    String filePath_;
    RefPtr<Resources::ManagedTexture> videoTexture_;
    bool setUp_;
    bool frameDecoded_;
    bool restartPending_;
    bool firstFramePending_;
    RefPtr<IO::Stream> stream_;
    int32_t width_;
    int32_t height_;
    bool loop_;
    ogg_sync_state sync_;
    ogg_page page_;
    ogg_stream_state theoraStream_;
    ogg_stream_state alphaStream_;
    theora_info info_;
    theora_comment comment_;
    theora_state decoder_;
    ogg_packet packet_;
    uint8_t alphaHeader_[24];
    int32_t alphaPresent_;
    int32_t theoraHeaders_;
    bool headersDone_;
    bool expectTag_;
    bool videoReady_;
    bool alphaReady_;
    bool decoderReady_;  // theora_decode_init ran
    std::vector<uint8_t> frameBuffer_;
    std::vector<uint8_t> alphaBuffer_;
    bool decoderInitialised_;
    bool playing_;
    int32_t decodedFrames_;
    int32_t uploadCount_;
    String textureName_;
    bool finished_;
    bool textureFailureReported_;
    bool maskSizeReported_;
    bool textureSizeReported_;
    bool barren_;                // a whole pass through the file completed no frame
    int32_t framesAtPassStart_;  // decoded frames when the current pass began
    bool reported_;
    bool reportedVisible_;
    bool reportedAdvancing_;
    QuarvelVideo::AlphaMaskDecoder maskDecoder_;
};

VANTRIS_REGISTER_CLASS(Video);
