// The OpenGL 3.3 core back end of the GPU layer, with functions loaded by libepoxy. One
// vertex array object holds the attribute bindings; they are applied at the draw that
// follows a change of layout or stream.
//
// Where the driver has clip control (OpenGL 4.5 or ARB_clip_control), pictures are drawn
// top row first into every framebuffer, as textures keep them: the back buffer then goes
// to the window, and render targets to their textures, without turning them over, which
// lets a software rasteriser copy the rows as they are instead of running a drawing pass.
//
// Nothing tests depth (draws come in painter's order), so framebuffers have no depth
// buffer: Mesa's llvmpipe fills a pair of triangles that make an upright rectangle as one
// rectangle, without testing triangle edges, only when the framebuffer has none.
#include <epoxy/gl.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/display/gpudevice.h"
#include "platform/display/picturefit.h"

namespace Platform {

namespace {

GLenum AsGl(BlendFactor factor) {
    switch (factor) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::SrcColor: return GL_SRC_COLOR;
    case BlendFactor::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DestAlpha: return GL_DST_ALPHA;
    case BlendFactor::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::DestColor: return GL_DST_COLOR;
    case BlendFactor::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

GLenum AsGl(BlendOp op) {
    switch (op) {
    case BlendOp::Add: return GL_FUNC_ADD;
    case BlendOp::Subtract: return GL_FUNC_SUBTRACT;
    case BlendOp::RevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOp::Min: return GL_MIN;
    case BlendOp::Max: return GL_MAX;
    }
    return GL_FUNC_ADD;
}

GLenum AsGl(Topology topology) {
    switch (topology) {
    case Topology::Points: return GL_POINTS;
    case Topology::Lines: return GL_LINES;
    case Topology::LineStrip: return GL_LINE_STRIP;
    case Topology::Triangles: return GL_TRIANGLES;
    case Topology::TriangleStrip: return GL_TRIANGLE_STRIP;
    case Topology::Quads: return GL_TRIANGLES;
    }
    return GL_TRIANGLES;
}

struct FormatInfo {
    GLint size;
    GLenum type;
    GLboolean normalized;
};

FormatInfo InfoOf(AttributeFormat format) {
    switch (format) {
    case AttributeFormat::Float1: return {1, GL_FLOAT, GL_FALSE};
    case AttributeFormat::Float2: return {2, GL_FLOAT, GL_FALSE};
    case AttributeFormat::Float3: return {3, GL_FLOAT, GL_FALSE};
    case AttributeFormat::Float4: return {4, GL_FLOAT, GL_FALSE};
    case AttributeFormat::UByte4: return {4, GL_UNSIGNED_BYTE, GL_FALSE};
    case AttributeFormat::Short2: return {2, GL_SHORT, GL_FALSE};
    case AttributeFormat::Short4: return {4, GL_SHORT, GL_FALSE};
    case AttributeFormat::UByte4N: return {4, GL_UNSIGNED_BYTE, GL_TRUE};
    case AttributeFormat::Short2N: return {2, GL_SHORT, GL_TRUE};
    case AttributeFormat::Short4N: return {4, GL_SHORT, GL_TRUE};
    // A Direct3D colour is BGRA in memory.
    case AttributeFormat::ByteColor: return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
    }
    return {4, GL_FLOAT, GL_FALSE};
}

class GlGpuDevice : public GpuDevice {
public:
    bool Open() override {
        if (epoxy_gl_version() < 33) return false;
        glGenVertexArrays(1, &vao_);
        glBindVertexArray(vao_);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        topRowFirst_ = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
        if (topRowFirst_) glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        return true;
    }
    bool SetupBackBuffer(int32_t width, int32_t height) override {
        ReleaseBackBuffer();
        glGenFramebuffers(1, &fbo_);
        // The colour is a texture made as the BGRA ones are: a driver that keeps a window's
        // pixels in BGRA order keeps these the same way, and the copy to the window needs
        // no conversion.
        glGenTextures(1, &colour_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, boundTextures_[0]);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        backWidth_ = width;
        backHeight_ = height;
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    uint32_t CreateFramebuffer(int32_t width, int32_t height) override {
        Target target;
        glGenFramebuffers(1, &target.fbo);
        glGenRenderbuffers(1, &target.colour);
        glBindRenderbuffer(GL_RENDERBUFFER, target.colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.colour);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        if (!complete) {
            DeleteTarget(target);
            return 0;
        }
        targets_.push_back(target);
        return target.fbo;
    }
    void DestroyFramebuffer(uint32_t framebuffer) override {
        for (size_t i = 0; i < targets_.size(); i++) {
            if (targets_[i].fbo == framebuffer) {
                DeleteTarget(targets_[i]);
                targets_.erase(targets_.begin() + long(i));
                break;
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    }
    void BindFramebuffer(uint32_t framebuffer) override { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer ? framebuffer : fbo_); }
    void ResolveFramebuffer(uint32_t framebuffer, uint32_t texture, int32_t width, int32_t height) override {
        GLuint target = 0;
        glGenFramebuffers(1, &target);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer ? framebuffer : fbo_);
        BlitToTopRowFirst(width, height);
        glDeleteFramebuffers(1, &target);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    }
    bool ReadFramebuffer(uint32_t framebuffer, int32_t width, int32_t height, void* bgraTopDown) override {
        if (width <= 0 || height <= 0) return false;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer ? framebuffer : fbo_);
        auto* out = static_cast<uint8_t*>(bgraTopDown);
        glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, out);
        // Without clip control the rows run bottom first, as OpenGL draws them.
        std::vector<uint8_t> row(size_t(width) * 4);
        for (int32_t y = 0; !topRowFirst_ && y < height / 2; y++) {
            uint8_t* a = out + size_t(y) * row.size();
            uint8_t* b = out + size_t(height - 1 - y) * row.size();
            std::memcpy(row.data(), a, row.size());
            std::memcpy(a, b, row.size());
            std::memcpy(b, row.data(), row.size());
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        return glGetError() == GL_NO_ERROR;
    }
    void CopyBackBufferToWindow(int32_t windowWidth, int32_t windowHeight) override {
        if (!fbo_) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The picture keeps its shape in a window of another: black bars around it.
        const PictureRect fit = FitPicture(float(backWidth_), float(backHeight_), float(windowWidth), float(windowHeight));
        const int32_t left = int32_t(std::lround(fit.x)), right = int32_t(std::lround(fit.x + fit.width));
        const int32_t low = int32_t(std::lround(fit.y)), high = int32_t(std::lround(fit.y + fit.height));
        if (left > 0 || low > 0) {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // The window shows its rows bottom first (OpenGL's way); the fit is centred, so its
        // rows are the same counted from either edge.
        const int32_t top = topRowFirst_ ? high : low, bottom = topRowFirst_ ? low : high;
        glBlitFramebuffer(0, 0, backWidth_, backHeight_, left, top, right, bottom, GL_COLOR_BUFFER_BIT,
                          backWidth_ == right - left && backHeight_ == high - low ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    }
    void Close() override {
        for (const Target& t : targets_) DeleteTarget(t);
        targets_.clear();
        ReleaseBackBuffer();
        for (GLuint t : textures_) glDeleteTextures(1, &t);
        for (GLuint b : buffers_) glDeleteBuffers(1, &b);
        for (GLuint p : programs_) glDeleteProgram(p);
        textures_.clear();
        buffers_.clear();
        programs_.clear();
        if (quadIndices_) glDeleteBuffers(1, &quadIndices_);
        quadIndices_ = 0;
        if (vao_) glDeleteVertexArrays(1, &vao_);
        vao_ = 0;
    }
    std::string GetRendererName() const override {
        const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return std::string(vendor ? vendor : "") + " " + (renderer ? renderer : "");
    }

    uint32_t CreateTexture(int32_t width, int32_t height, const void* bgra, int32_t pitch) override {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, bgra ? pitch / 4 : 0);
        // The unsized format lets the driver keep the texels in the BGRA order they come
        // in, so the upload is a copy (a sized RGBA8 makes Mesa swizzle every texel).
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        textures_.push_back(texture);
        boundTextures_[0] = texture;
        return texture;
    }
    void UpdateTexture(uint32_t texture, int32_t width, int32_t height, const void* bgra, int32_t pitch) override {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTextures_[0] = texture;
        glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    void DestroyTexture(uint32_t texture) override {
        Forget(textures_, texture);
        for (GLuint& bound : boundTextures_)
            if (bound == texture) bound = 0;
        GLuint name = texture;
        glDeleteTextures(1, &name);
    }
    uint32_t CopyBackBufferToTexture(int32_t width, int32_t height) override {
        uint32_t texture = CreateTexture(width, height, nullptr, 0);
        // A captured frame has no alpha channel: the back buffer's alpha is a by-product of
        // blending, so the copy reads as opaque in every texel (left bound by CreateTexture).
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        GLuint target = 0;
        glGenFramebuffers(1, &target);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        BlitToTopRowFirst(width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glDeleteFramebuffers(1, &target);
        return texture;
    }

    uint32_t CreateBuffer(size_t bytes, bool dynamic) override {
        GLuint buffer = 0;
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), nullptr, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        buffers_.push_back(buffer);
        bufferSizes_.push_back(bytes);
        streamsDirty_ = true;
        return buffer;
    }
    void UpdateBuffer(uint32_t buffer, const void* data, size_t bytes, bool discard) override {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        if (discard) {
            size_t size = bytes;
            for (size_t i = 0; i < buffers_.size(); i++)
                if (buffers_[i] == buffer) size = bufferSizes_[i];
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
        streamsDirty_ = true;
    }
    void DestroyBuffer(uint32_t buffer) override {
        for (size_t i = 0; i < buffers_.size(); i++) {
            if (buffers_[i] == buffer) {
                buffers_.erase(buffers_.begin() + long(i));
                bufferSizes_.erase(bufferSizes_.begin() + long(i));
                break;
            }
        }
        for (Stream& s : streams_)
            if (s.buffer == buffer) s.buffer = 0;
        GLuint name = buffer;
        glDeleteBuffers(1, &name);
        streamsDirty_ = true;
    }

    uint32_t CreateProgram(const char* vertexSource, const char* fragmentSource, std::string& log) override {
        GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, log);
        GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentSource, log) : 0;
        if (!vs || !fs) {
            if (vs) glDeleteShader(vs);
            return 0;
        }
        GLuint program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char text[2048] = {};
            glGetProgramInfoLog(program, sizeof(text), nullptr, text);
            log = text;
            glDeleteProgram(program);
            return 0;
        }
        programs_.push_back(program);
        return program;
    }
    void DestroyProgram(uint32_t program) override {
        Forget(programs_, program);
        if (currentProgram_ == program) currentProgram_ = 0;
        glDeleteProgram(program);
    }
    int32_t GetUniformLocation(uint32_t program, const char* name) override {
        return glGetUniformLocation(program, name);
    }
    void UseProgram(uint32_t program) override {
        if (program == currentProgram_) return;
        glUseProgram(program);
        currentProgram_ = program;
    }
    void SetUniformInt(int32_t location, int32_t value) override { glUniform1i(location, value); }
    void SetUniformFloats(int32_t location, int32_t count, const float* values) override {
        switch (count) {
        case 1: glUniform1fv(location, 1, values); break;
        case 2: glUniform2fv(location, 1, values); break;
        case 3: glUniform3fv(location, 1, values); break;
        default: glUniform4fv(location, 1, values); break;
        }
    }
    void SetUniformMatrix(int32_t location, const float* rowsFirst) override {
        // Row vectors times the matrix equal the transposed matrix times column vectors;
        // GLSL reads the sixteen floats column by column, which is that transpose.
        glUniformMatrix4fv(location, 1, GL_FALSE, rowsFirst);
    }
    void BindTexture(int32_t unit, uint32_t texture) override {
        if (unit < 0 || unit >= kUnits || boundTextures_[unit] == texture) return;
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTextures_[unit] = texture;
    }

    void SetVertexLayout(const VertexAttribute* attributes, int32_t count) override {
        layout_.assign(attributes, attributes + count);
        streamsDirty_ = true;
    }
    void SetStreamSource(int32_t stream, uint32_t buffer, size_t byteOffset, int32_t stride) override {
        if (stream < 0 || stream > 1) return;
        Stream& s = streams_[stream];
        if (s.buffer == buffer && s.offset == byteOffset && s.stride == stride) return;
        s = {buffer, byteOffset, stride};
        streamsDirty_ = true;
    }
    void SetBlendState(const BlendState& state) override {
        if (state.enabled) {
            glEnable(GL_BLEND);
            glBlendFunc(AsGl(state.src), AsGl(state.dest));
            glBlendEquation(AsGl(state.op));
        } else {
            glDisable(GL_BLEND);
        }
    }
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override {
        glViewport(x, y, width, height);
    }
    void Clear(bool colour, bool, const float rgba[4], float) override {
        if (!colour) return;
        glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void Draw(Topology topology, int32_t firstVertex, int32_t vertexCount) override {
        if (streamsDirty_) ApplyStreams();
        if (topology != Topology::Quads) {
            glDrawArrays(AsGl(topology), firstVertex, vertexCount);
            return;
        }
        // Runs of more than kQuadsPerDraw quads go in pieces, each with its own base vertex.
        if (!quadIndices_) CreateQuadIndices();
        for (int32_t quads = vertexCount / 4; quads > 0;) {
            const int32_t piece = quads < kQuadsPerDraw ? quads : kQuadsPerDraw;
            glDrawElementsBaseVertex(GL_TRIANGLES, piece * 6, GL_UNSIGNED_SHORT, nullptr, firstVertex);
            firstVertex += piece * 4;
            quads -= piece;
        }
    }
    void Finish() override { glFinish(); }
    bool ReadPixels(int32_t width, int32_t height, void* bgraTopDown) override {
        return fbo_ && ReadFramebuffer(0, width, height, bgraTopDown);
    }

private:
    struct Stream {
        uint32_t buffer = 0;
        size_t offset = 0;
        int32_t stride = 0;
    };
    static constexpr int kUnits = 8;
    // Mesa's draw module hands an indexed draw to its rasteriser in runs of up to 1,023
    // indices. A draw of at most 170 quads (1,020 indices) arrives in one run of whole
    // quads, which llvmpipe fills as rectangles (the same pixels as the triangles, without
    // their edge tests); a longer run splits a quad's triangles and is drawn as triangles.
    // Measured on Mesa 22.3: a frame of 30,000 small quads costs about 95 ms CPU on one
    // core in draws of 171 quads, about 60 ms in draws of 170.
    static constexpr int32_t kQuadsPerDraw = 170;

    /// The quads' shared indices (an element buffer belongs to the vertex array object,
    /// which stays bound): corners 0, 3, 1 and 3, 2, 1 of every four vertices.
    void CreateQuadIndices() {
        std::vector<uint16_t> indices(size_t(kQuadsPerDraw) * 6);
        static const uint16_t kOrder[6] = {0, 3, 1, 3, 2, 1};
        for (int32_t q = 0; q < kQuadsPerDraw; q++)
            for (int32_t k = 0; k < 6; k++) indices[size_t(q) * 6 + size_t(k)] = uint16_t(q * 4 + kOrder[k]);
        glGenBuffers(1, &quadIndices_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                     GL_STATIC_DRAW);
    }

    struct Target {
        GLuint fbo = 0;
        GLuint colour = 0;
    };
    static void DeleteTarget(const Target& t) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteRenderbuffers(1, &t.colour);
    }

    void ReleaseBackBuffer() {
        if (fbo_) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &fbo_);
            glDeleteTextures(1, &colour_);
        }
        fbo_ = colour_ = 0;
    }

    /// Copies the bound read framebuffer's width x height into the bound draw framebuffer,
    /// a texture's, whose rows run top first (as uploaded images do).
    void BlitToTopRowFirst(int32_t width, int32_t height) {
        const int32_t top = topRowFirst_ ? 0 : height, bottom = topRowFirst_ ? height : 0;
        glBlitFramebuffer(0, 0, width, height, 0, top, width, bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }

    static void Forget(std::vector<GLuint>& list, GLuint name) {
        for (size_t i = 0; i < list.size(); i++) {
            if (list[i] == name) {
                list.erase(list.begin() + long(i));
                return;
            }
        }
    }

    static GLuint Compile(GLenum kind, const char* source, std::string& log) {
        GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char text[2048] = {};
            glGetShaderInfoLog(shader, sizeof(text), nullptr, text);
            log = text;
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    }

    void ApplyStreams() {
        for (GLuint i = 0; i < 16; i++) glDisableVertexAttribArray(i);
        for (const VertexAttribute& a : layout_) {
            if (a.stream < 0 || a.stream > 1) continue;
            const Stream& s = streams_[a.stream];
            if (!s.buffer) continue;
            FormatInfo info = InfoOf(a.format);
            glBindBuffer(GL_ARRAY_BUFFER, s.buffer);
            glEnableVertexAttribArray(GLuint(a.location));
            glVertexAttribPointer(GLuint(a.location), info.size, info.type, info.normalized, s.stride,
                                  reinterpret_cast<const void*>(s.offset + size_t(a.offset)));
        }
        streamsDirty_ = false;
    }

    GLuint vao_ = 0;
    GLuint quadIndices_ = 0;
    GLuint fbo_ = 0;
    GLuint colour_ = 0;  // a texture
    // Every framebuffer holds its picture top row first (clip control).
    bool topRowFirst_ = false;
    int32_t backWidth_ = 0;
    int32_t backHeight_ = 0;
    GLuint currentProgram_ = 0;
    GLuint boundTextures_[kUnits] = {};
    std::vector<GLuint> textures_;
    std::vector<GLuint> buffers_;
    std::vector<size_t> bufferSizes_;
    std::vector<GLuint> programs_;
    std::vector<Target> targets_;
    std::vector<VertexAttribute> layout_;
    Stream streams_[2];
    bool streamsDirty_ = true;
};

class NullGpuDevice : public GpuDevice {
public:
    bool Open() override { return true; }
    bool SetupBackBuffer(int32_t, int32_t) override { return true; }
    void CopyBackBufferToWindow(int32_t, int32_t) override {}
    uint32_t CreateFramebuffer(int32_t, int32_t) override { return ++next_; }
    void DestroyFramebuffer(uint32_t) override {}
    void BindFramebuffer(uint32_t) override {}
    void ResolveFramebuffer(uint32_t, uint32_t, int32_t, int32_t) override {}
    bool ReadFramebuffer(uint32_t, int32_t width, int32_t height, void* bgra) override { return ReadPixels(width, height, bgra); }
    void Close() override {}
    std::string GetRendererName() const override { return "null"; }
    uint32_t CreateTexture(int32_t, int32_t, const void*, int32_t) override { return ++next_; }
    void UpdateTexture(uint32_t, int32_t, int32_t, const void*, int32_t) override {}
    void DestroyTexture(uint32_t) override {}
    uint32_t CopyBackBufferToTexture(int32_t, int32_t) override { return ++next_; }
    uint32_t CreateBuffer(size_t, bool) override { return ++next_; }
    void UpdateBuffer(uint32_t, const void*, size_t, bool) override {}
    void DestroyBuffer(uint32_t) override {}
    uint32_t CreateProgram(const char*, const char*, std::string&) override { return ++next_; }
    void DestroyProgram(uint32_t) override {}
    int32_t GetUniformLocation(uint32_t, const char*) override { return -1; }
    void UseProgram(uint32_t) override {}
    void SetUniformInt(int32_t, int32_t) override {}
    void SetUniformFloats(int32_t, int32_t, const float*) override {}
    void SetUniformMatrix(int32_t, const float*) override {}
    void BindTexture(int32_t, uint32_t) override {}
    void SetVertexLayout(const VertexAttribute*, int32_t) override {}
    void SetStreamSource(int32_t, uint32_t, size_t, int32_t) override {}
    void SetBlendState(const BlendState&) override {}
    void SetViewport(int32_t, int32_t, int32_t, int32_t) override {}
    void Clear(bool, bool, const float*, float) override {}
    void Draw(Topology, int32_t, int32_t) override {}
    void Finish() override {}
    bool ReadPixels(int32_t width, int32_t height, void* bgra) override {
        std::memset(bgra, 0, size_t(width) * size_t(height) * 4);
        return true;
    }

private:
    uint32_t next_ = 0;
};

}  // namespace

std::unique_ptr<GpuDevice> CreateGlGpuDevice() { return std::make_unique<GlGpuDevice>(); }

std::unique_ptr<GpuDevice> CreateNullGpuDevice() { return std::make_unique<NullGpuDevice>(); }

}  // namespace Platform
