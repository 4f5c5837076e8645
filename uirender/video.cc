/*
 * Plays an Ogg file holding a Theora picture stream and optionally a mask stream into a shared
 * video texture. Setup records the path and marks a restart; Restart reads the stream headers and
 * builds the decoder and frame buffers. On each update, the frames due by play time are decoded
 * and the last one is converted from YUV, given its mask and uploaded. Draw writes one textured
 * quad. At the end of the data the file rewinds when looping, and otherwise the video finishes;
 * Unload drops the decoder, the stream and this video's share of the texture.
 */
#include "uirender/video.h"

#include <algorithm>
#include <cstring>

#include "foundation/core/debug.h"
#include "io/ioserver.h"
#include "render/display/displaydevice.h"
#include "render/resources/resourcemanager.h"
#include "render/resources/sharedresourceserver.h"
#include "uirender/coreuirenderer.h"
#include "uirender/video/yuv420.h"
#include "uirender/videotexture.h"

VANTRIS_IMPLEMENT_CLASS(Video, "WVID", Resources::Resource)

namespace {

// The number of bytes asked of the stream per read and handed to the Ogg sync layer.
constexpr int32_t ChunkSize = 4096;

bool IsAlphaHeader(const ogg_packet& p) { return p.bytes == 24 && p.packet[0] == 0 && p.packet[1] == 1; }

bool IsTag(const ogg_packet& p) { return p.bytes >= 4 && std::memcmp(p.packet, "VCAA", 4) == 0; }

/// Theora header packets have the high bit of their first byte set, frame packets not.
bool IsTheoraHeader(const ogg_packet& p) { return p.bytes > 0 && (p.packet[0] & 0x80) != 0; }

}  // namespace

Video::Video()
    : playTime_(0.0), frameUploaded_(false), setUp_(false), frameDecoded_(false), restartPending_(false),
      firstFramePending_(false), width_(0), height_(0), loop_(true), alphaHeader_{}, alphaPresent_(0),
      theoraHeaders_(0), headersDone_(false), expectTag_(true), videoReady_(false), alphaReady_(false),
      decoderReady_(false), decoderInitialised_(false), playing_(false), decodedFrames_(0), uploadCount_(0),
      finished_(false), textureFailureReported_(false), maskSizeReported_(false), textureSizeReported_(false),
      barren_(false), framesAtPassStart_(0), reported_(false), reportedVisible_(false), reportedAdvancing_(false) {
    // The Ogg and Theora state structures start zeroed; Restart initialises them before use.
    std::memset(&sync_, 0, sizeof(sync_));
    std::memset(&page_, 0, sizeof(page_));
    std::memset(&theoraStream_, 0, sizeof(theoraStream_));
    std::memset(&alphaStream_, 0, sizeof(alphaStream_));
    std::memset(&info_, 0, sizeof(info_));
    std::memset(&comment_, 0, sizeof(comment_));
    std::memset(&decoder_, 0, sizeof(decoder_));
    std::memset(&packet_, 0, sizeof(packet_));
}

Video::~Video() {
    // Decoder state is cleared only when Restart has set it up.
    if (decoderInitialised_) CloseDecoders();
}

// The type "intro" gives "video:intro/intro".
void Video::SetTextureName(const String& videoType) { textureName_ = "video:" + videoType + "/" + videoType; }

bool Video::Setup(const RefPtr<IO::Stream>& stream) {
    filePath_ = stream->GetURI().AsString();
    setUp_ = true;
    // playing_ is still false here, so Play opens the stream and marks a restart; playing_ is set
    // afterwards.
    Play();
    // The texture is made only when a mapper for video textures is attached; without one,
    // videoTexture_ stays null, and frames are decoded but never uploaded.
    if (Resources::ResourceManager::HasInstance() &&
        Resources::ResourceManager::Instance()->HasMapper(CoreGraphics::VideoTexture::RTTI)) {
        RefPtr<Resources::ManagedResource> managed = Resources::ResourceManager::Instance()->CreateManagedResource(
            CoreGraphics::VideoTexture::RTTI, textureName_);
        videoTexture_ = static_cast<Resources::ManagedTexture*>(managed.Get());
    }
    playing_ = true;
    // The first frame waits for the texture (see DecodeFrame).
    firstFramePending_ = true;
    return true;
}

void Video::Play() {
    // A video that is already playing does not restart; a paused one is marked for restart, and
    // Restart seeks back to the start.
    if (playing_) return;
    if (!stream_) stream_ = IO::IoServer::Instance()->CreateStream(IO::URI(filePath_));
    if (!stream_->IsOpen()) {
        stream_->SetAccessMode(IO::Stream::ReadAccess);
        // A failed open only warns: the restart still happens, and ReadChunk then finds nothing to
        // read.
        if (!stream_->Open()) Warning("Video '%s' cannot be opened\n", filePath_.AsCharPtr());
    }
    playing_ = true;
    restartPending_ = true;
}

int32_t Video::ReadChunk() {
    if (!stream_ || !stream_->IsOpen() || stream_->Eof()) return 0;
    // ReadChunk returns the bytes actually read, which is 0 at the end of the data or without an
    // open stream.
    char* buffer = ogg_sync_buffer(&sync_, ChunkSize);
    const int32_t got = int32_t(stream_->Read(buffer, ChunkSize));
    ogg_sync_wrote(&sync_, got);
    return got;
}

void Video::QueuePage() {
    // Each page is offered to both streams; ogg_stream_pagein takes only pages whose serial number
    // matches the stream.
    if (theoraHeaders_ > 0) ogg_stream_pagein(&theoraStream_, &page_);
    if (alphaPresent_) ogg_stream_pagein(&alphaStream_, &page_);
}

void Video::QueueAllPages() {
    while (ogg_sync_pageout(&sync_, &page_) > 0) QueuePage();
}

void Video::CloseDecoders() {
    if (theoraHeaders_ > 0) {
        ogg_stream_clear(&theoraStream_);
        // theora_clear runs only if theora_decode_init did.
        if (decoderReady_) theora_clear(&decoder_);
        decoderReady_ = false;
        theora_comment_clear(&comment_);
        theora_info_clear(&info_);
    }
    // The sync state is cleared as well; Restart initialises it again.
    if (alphaPresent_) ogg_stream_clear(&alphaStream_);
    ogg_sync_clear(&sync_);
    theoraHeaders_ = 0;
    alphaPresent_ = 0;
    decoderInitialised_ = false;
}

void Video::Restart() {
    // Runs once per Play or Setup; later calls return at once.
    if (!restartPending_) return;
    if (decoderInitialised_) CloseDecoders();
    if (stream_ && stream_->IsOpen()) stream_->Seek(0, IO::Stream::Begin);
    playTime_ = 0.0;
    decodedFrames_ = 0;
    framesAtPassStart_ = 0;
    barren_ = false;
    alphaPresent_ = 0;
    theoraHeaders_ = 0;
    headersDone_ = false;
    videoReady_ = false;
    ogg_sync_init(&sync_);
    theora_comment_init(&comment_);
    theora_info_init(&info_);

    bool theoraFound = false;
    // Each beginning-of-stream page is tried in a trial stream. The first page without that mark
    // means every stream has started; that page is queued and the search ends.
    while (!headersDone_) {
        if (ReadChunk() == 0) break;
        while (ogg_sync_pageout(&sync_, &page_) > 0) {
            if (!ogg_page_bos(&page_)) {
                QueuePage();
                headersDone_ = true;
                break;
            }
            ogg_stream_state trial;
            ogg_stream_init(&trial, ogg_page_serialno(&page_));
            ogg_stream_pagein(&trial, &page_);
            ogg_packet first;
            const bool hasPacket = ogg_stream_packetout(&trial, &first) > 0;
            // The first stream whose first packet Theora accepts becomes the picture stream. Its
            // state is copied bitwise, so the trial's buffers now belong to theoraStream_ and the
            // trial is not cleared.
            if (hasPacket && !theoraFound && theora_decode_header(&info_, &comment_, &first) >= 0) {
                std::memcpy(&theoraStream_, &trial, sizeof(trial));
                theoraHeaders_ = 1;
                theoraFound = true;
            } else if (hasPacket && !alphaPresent_ && IsAlphaHeader(first)) {
                std::memcpy(alphaHeader_, first.packet, 24);
                std::memcpy(&alphaStream_, &trial, sizeof(trial));
                alphaPresent_ = 1;
            } else {
                // Streams of any other kind are dropped, and their later pages match no stream's
                // serial number.
                ogg_stream_clear(&trial);
            }
        }
    }
    // The remaining header packets; a file that ends before them has no usable stream.
    while (theoraHeaders_ >= 1 && theoraHeaders_ < 3) {
        ogg_packet header;
        const int result = ogg_stream_packetout(&theoraStream_, &header);
        if (result > 0) {
            if (theora_decode_header(&info_, &comment_, &header) < 0) break;
            theoraHeaders_++;
        } else if (ogg_sync_pageout(&sync_, &page_) > 0) {
            QueuePage();
        } else if (ReadChunk() == 0) {
            break;
        }
    }
    bool usable = theoraHeaders_ == 3;
    // Refused sizes are: either side zero, either side above MaxFrameSide, or larger than the
    // encoded picture.
    if (usable && (info_.frame_width == 0 || info_.frame_height == 0 || info_.frame_width > uint32_t(MaxFrameSide) ||
                   info_.frame_height > uint32_t(MaxFrameSide) || info_.frame_width > info_.width ||
                   info_.frame_height > info_.height)) {
        Warning("Video '%s': frame size %ux%u refused\n", filePath_.AsCharPtr(), info_.frame_width,
                info_.frame_height);
        usable = false;
    }
    // Once theoraHeaders_ is 0, DecodeFrame only walks the data as a stream without pictures.
    if (theoraHeaders_ > 0 && !usable) {
        Warning("Video '%s' has no complete Theora stream\n", filePath_.AsCharPtr());
        ogg_stream_clear(&theoraStream_);
        theoraHeaders_ = 0;
    }
    if (usable) {
        theora_decode_init(&decoder_, &info_);
        decoderReady_ = true;
        // The frame buffers are made for the first size seen and kept until unload.
        if (frameBuffer_.empty()) {
            width_ = int32_t(info_.frame_width);
            height_ = int32_t(info_.frame_height);
        }
    } else {
        theora_info_clear(&info_);
        theora_comment_clear(&comment_);
    }
    // Pages already in the sync buffer reach the streams, so the first frames are not lost.
    QueueAllPages();
    decoderInitialised_ = true;
    playing_ = true;
    // The buffers start at 255: a frame shown before any mask arrives is opaque. A 320 x 240 video
    // gets 307200 and 76800 bytes.
    if (frameBuffer_.empty() && width_ > 0) {
        frameBuffer_.assign(size_t(width_) * size_t(height_) * 4, 255);
        alphaBuffer_.assign(size_t(width_) * size_t(height_), 255);
    }
    restartPending_ = false;
}

// Applies this update's report: play or pause, then advance only when advancing was reported and
// the video has not finished. The closing Restart prepares the next update after a Play. A video
// with no report is left as it is.
void Video::StepReported(double step) {
    if (!reported_) return;
    if (reportedVisible_)
        Play();
    else
        Pause();
    if (reportedAdvancing_ && !finished_) {
        AddPlayTime(step);
        Update(step);
        Restart();
    }
    reported_ = reportedVisible_ = reportedAdvancing_ = false;
}

void Video::Update(double) {
    // Nothing is decoded until Restart has read the headers.
    if (restartPending_) return;
    if (playing_) DecodeFrame();
}

void Video::DecodeFrame() {
    frameDecoded_ = false;
    const bool textureFailed = TextureFailed();
    if (textureFailed) {
        // Without its texture the video can never show: it ends instead of stalling.
        if (!textureFailureReported_)
            Warning("Video '%s': its texture '%s' could not be made; the video ends\n", filePath_.AsCharPtr(),
                    textureName_.AsCharPtr());
        textureFailureReported_ = true;
        finished_ = true;
        playing_ = false;
        return;
    }
    // The first frame is decoded only once the texture has loaded, or at once when there is no
    // texture.
    if (firstFramePending_) {
        if (!videoTexture_ || videoTexture_->GetTexture()) {
            firstFramePending_ = false;
            DecodeNextFrame();
        }
        return;
    }
    // A pass through the file that completed no frame never will: reading it again every
    // update would only cost time.
    if (barren_) return;
    if (theoraHeaders_ == 0 || info_.fps_denominator == 0) {
        // No picture stream: run to the end of the data (or loop there).
        DecodeNextFrame();
        return;
    }
    // Frames due from play time: 2.5 s at 30000/1001 fps gives 74; with 70 decoded, 4 are decoded
    // now. decodedFrames_ and playTime_ both carry on across loops.
    const int64_t due = int64_t(playTime_ * double(info_.fps_numerator) / double(info_.fps_denominator));
    const int64_t n = due > decodedFrames_ ? due - decodedFrames_ : 0;
    // A rewind at the end of the data ends this update's decoding: the frames still due
    // follow next update, so no update reads the file more than once.
    for (int64_t i = 0; i < n && playing_; i++)
        if (!DecodeNextFrame()) break;
    // Only the newest decoded frame is uploaded; frames decoded before it in this update never
    // reach the texture.
    if (frameDecoded_) UploadFrame();
}

bool Video::TextureFailed() const {
    // A video without a texture is never treated as failed.
    if (!videoTexture_) return false;
    // A texture that failed (its size file is missing or refused) is a failed resource or
    // has the placeholder standing in for it.
    if (const Resources::Resource* resource = videoTexture_->GetResource().Get())
        return resource->GetState() == Resources::Resource::Failed ||
               resource->GetResourceId() != videoTexture_->GetResourceId();
    // No resource yet: still loading, unless an asynchronous load has ended without one
    // (it failed and no placeholder stands in).
    if (!Resources::SharedResourceServer::HasInstance()) return false;
    const RefPtr<Resources::Resource> shared =
        Resources::SharedResourceServer::Instance()->LookupSharedResource(videoTexture_->GetResourceId());
    return !shared || shared->GetState() == Resources::Resource::Failed;
}

// Headers met again after the rewind are skipped in DecodeNextFrame. framesAtPassStart_ marks
// where this pass began for the barren check.
void Video::RewindForLoop() {
    stream_->Seek(0, IO::Stream::Begin);
    if (theoraHeaders_ > 0) ogg_stream_reset(&theoraStream_);
    if (alphaPresent_) ogg_stream_reset(&alphaStream_);
    ogg_sync_reset(&sync_);
    ReadChunk();
    QueueAllPages();
    expectTag_ = true;
    framesAtPassStart_ = decodedFrames_;
}

bool Video::DecodeNextFrame() {
    videoReady_ = false;
    alphaReady_ = false;
    expectTag_ = true;
    const bool hasTheora = theoraHeaders_ == 3;
    // Bounds the walk over a file that never completes a frame (one pass per chunk).
    while (true) {
        while (hasTheora && !videoReady_ && ogg_stream_packetout(&theoraStream_, &packet_) > 0) {
            // Header packets met again after a loop are not frames.
            if (IsTheoraHeader(packet_)) continue;
            theora_decode_packetin(&decoder_, &packet_);
            videoReady_ = true;
        }
        while (alphaPresent_ && !alphaReady_ && ogg_stream_packetout(&alphaStream_, &packet_) > 0) {
            if (IsAlphaHeader(packet_)) continue;
            if (expectTag_ && IsTag(packet_)) {
                expectTag_ = false;
                continue;
            }
            expectTag_ = true;
            // The image after the tag is this frame's mask whatever it holds: a bad one
            // must not take the next frame's mask and shift every later one.
            TakeMask();
            alphaReady_ = true;
        }
        // With a mask stream, a frame is complete only once its mask has been taken.
        if (videoReady_ && (!alphaPresent_ || alphaReady_)) break;
        if (!stream_ || !stream_->IsOpen() || stream_->Eof()) {
            // The last frame shows even when the data ends before its mask.
            if (videoReady_) break;
            if (loop_ || !decoderInitialised_) {
                // A whole pass that added no frame is warned about once and marks the video
                // barren, which stops DecodeFrame's later passes.
                if (decodedFrames_ == framesAtPassStart_ && decoderInitialised_ && !barren_) {
                    Warning("Video '%s' completes no frame\n", filePath_.AsCharPtr());
                    barren_ = true;
                }
                if (stream_ && stream_->IsOpen()) RewindForLoop();
                return false;
            }
            // Without looping, the end of the data finishes the video, and StepReported no longer
            // advances it.
            finished_ = true;
            playing_ = false;
            return false;
        }
        ReadChunk();
        QueueAllPages();
    }
    decodedFrames_++;
    frameDecoded_ = true;
    return true;
}

void Video::TakeMask() {
    if (alphaBuffer_.empty()) return;
    // A damaged mask is dropped (the previous one stays); one of another size is scaled.
    const QuarvelVideo::AlphaMaskDecoder::Result result =
        maskDecoder_.Decode(packet_.packet, size_t(packet_.bytes), width_, height_, alphaBuffer_.data());
    // This warning is given once per video.
    if (result == QuarvelVideo::AlphaMaskDecoder::Result::Scaled && !maskSizeReported_) {
        Warning("Video '%s': an alpha mask is not of the %d x %d frame size; masks are scaled to it\n",
                filePath_.AsCharPtr(), width_, height_);
        maskSizeReported_ = true;
    }
}

void Video::ConvertFrame(const yuv_buffer& yuv) {
    // Never more rows or columns than the decoder's planes hold.
    const int32_t rows = std::min(height_, int32_t(yuv.y_height));
    const int32_t columns = std::min(width_, int32_t(yuv.y_width));
    QuarvelVideo::ConvertYuv420(frameBuffer_.data(), ptrdiff_t(width_) * 4, yuv.y, yuv.y_stride, yuv.v, yuv.u,
                                yuv.uv_stride, columns, rows);
}

void Video::UploadFrame() {
    // decoderReady_ is set only for a usable picture stream.
    if (!decoderReady_ || frameBuffer_.empty()) return;
    yuv_buffer yuv;
    if (theora_decode_YUVout(&decoder_, &yuv) != 0) return;
    ConvertFrame(yuv);
    if (!videoTexture_) return;
    RefPtr<CoreGraphics::Texture> texture = videoTexture_->GetTexture();
    if (!texture) return;
    // A texture smaller than the frame on either side gets no upload. The warning names the
    // video's own texture only, not the placeholder.
    if (texture->GetWidth() < width_ || texture->GetHeight() < height_) {
        // The placeholder may stand in while loading; the video's own texture that is too
        // small is the size file's fault.
        if (!textureSizeReported_ && texture.Get() == videoTexture_->GetResource().Get() &&
            texture->GetResourceId() == videoTexture_->GetResourceId()) {
            Warning("Video '%s': its size file '%s' gives a %d x %d texture, smaller than the %d x %d frame; "
                    "the video is not shown\n",
                    filePath_.AsCharPtr(), textureName_.AsCharPtr(), texture->GetWidth(), texture->GetHeight(),
                    width_, height_);
            textureSizeReported_ = true;
        }
        return;
    }
    int32_t pitch = 0;
    uint8_t* target = texture->Lock(pitch);
    if (!target) {
        Print("Can't lock texture for resource %s\n", GetResourceId().AsCharPtr());
        return;
    }
    // Rows are copied one at a time because the locked pitch may exceed width times 4. Each row
    // first gets its alpha byte, from the mask or 255.
    for (int32_t i = 0; i < height_; i++) {
        uint8_t* row = frameBuffer_.data() + size_t(i) * size_t(width_) * 4;
        const uint8_t* alpha = alphaBuffer_.data() + size_t(i) * size_t(width_);
        for (int32_t x = 0; x < width_; x++) row[4 * x + 3] = alphaPresent_ ? alpha[x] : 255;
        std::memcpy(target + size_t(i) * size_t(pitch), row, size_t(width_) * 4);
    }
    texture->Unlock();
    // The count of frames written to the texture.
    frameUploaded_ = true;
    uploadCount_++;
}

int32_t Video::Draw(UIVertexStream& stream, const float4 corners[4], const float4& colour,
                    const matrix44& transform, bool loop) {
    // The loop flag comes from each draw, so the next end of data follows the latest setting.
    loop_ = loop;
    const float z = corners[0].z();
    float texW = float(width_), texH = float(height_);
    if (videoTexture_) {
        if (RefPtr<CoreGraphics::Texture> texture = videoTexture_->GetTexture()) {
            texW = float(texture->GetWidth());
            texH = float(texture->GetHeight());
        }
    }
    // The coordinates cover only the frame's part of the texture: a 320 x 240 frame on a 512 x 256
    // texture gives u 0.625 and v 0.9375.
    const float u = texW > 0 ? float(width_) / texW : 1.0f;
    const float v = texH > 0 ? float(height_) / texH : 1.0f;
    const float2 uv[4] = {float2(0, 0), float2(0, v), float2(u, v), float2(u, 0)};

    RefPtr<CoreGraphics::ShaderInstance> shader;
    if (CoreUI::CoreUIRenderer::HasInstance()) {
        // The fullscreen shader is used unless a fullscreen display mode is smaller than 1024 x
        // 768 on either side.
        bool large = true;
        if (CoreGraphics::DisplayDevice::HasInstance() && CoreGraphics::DisplayDevice::Instance()->IsFullscreen()) {
            const CoreGraphics::DisplayMode& mode = CoreGraphics::DisplayDevice::Instance()->GetDisplayMode();
            large = mode.GetWidth() >= 1024 && mode.GetHeight() >= 768;
        }
        shader = large ? CoreUI::CoreUIRenderer::Instance()->GetFullscreenShader()
                       : CoreUI::CoreUIRenderer::Instance()->GetGuiShader();
    }
    float4 p[4];
    for (int32_t i = 0; i < 4; i++) p[i] = UIPixelToClip(corners[i].x(), corners[i].y(), z, transform);
    // Two triangles, 0-3-1 and 3-2-1, are written as six plain vertices rather than a quad batch.
    static const int32_t order[6] = {0, 3, 1, 3, 2, 1};
    // Each video starts its own batch, even after another video with the same texture.
    stream.BreakBatch();
    UIVertex* out = stream.Reserve(6, videoTexture_, shader);
    for (int32_t k = 0; k < 6; k++) {
        const int32_t c = order[k];
        out[k].Set(p[c].x(), p[c].y(), z, colour, uv[c].x(), uv[c].y());
    }
    return 6;
}

void Video::ReleaseStream() {
    if (stream_ && stream_->IsOpen()) stream_->Close();
    stream_ = nullptr;
    // The buffers are freed. Restart sizes them again from the next headers, because it refills
    // them only when they are empty.
    frameBuffer_.clear();
    frameBuffer_.shrink_to_fit();
    alphaBuffer_.clear();
    alphaBuffer_.shrink_to_fit();
    setUp_ = false;
}

void Video::Unload() {
    if (decoderInitialised_) CloseDecoders();
    // setUp_ limits the texture and stream release to a video that Setup prepared and that has not
    // been unloaded since.
    if (setUp_) {
        // Only this video's share goes: the texture stays while another video of its type lives.
        if (videoTexture_ && Resources::ResourceManager::HasInstance() &&
            Resources::ResourceManager::Instance()->HasManagedResource(videoTexture_->GetResourceId()))
            Resources::ResourceManager::Instance()->DiscardManagedResource(videoTexture_.Get());
        videoTexture_ = nullptr;
        ReleaseStream();
        Resources::Resource::Unload();
    }
    frameUploaded_ = false;
}
