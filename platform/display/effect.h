// Effects in our own text format (grammar: docs/effect-format.md): named parameters with
// semantics, techniques with string annotations, passes with blend state and GLSL 330
// programs. One parser; parameters declared "shared" live in an EffectPool and are seen by
// every effect made with that pool. Users draw with clones, so the values one user sets
// never disturb another; clones share the compiled programs.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/display/gpudevice.h"

namespace Platform {

enum class EffectParamType { Unknown, Int, Float, Vector, Matrix, Bool, Texture, TextureCube, Sampler, String };

struct EffectValue {
    float floats[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t integer = 0;
    uint32_t texture = 0;
};

struct EffectParameter {
    std::string name;
    std::string semantic;
    EffectParamType type = EffectParamType::Unknown;
    bool shared = false;
};

struct EffectPass {
    std::string name;
    std::string vertexProgram;
    std::string fragmentProgram;
    BlendState blend;
};

struct EffectTechnique {
    std::string name;
    std::map<std::string, std::string> annotations;
    std::vector<EffectPass> passes;
};

/// Values of the parameters declared "shared", by name.
class EffectPool {
public:
    /// The shared value of the name; a new one starts as `initial`. Null when the name is
    /// already shared with another type.
    std::shared_ptr<EffectValue> Find(const std::string& name, EffectParamType type, const EffectValue& initial);

private:
    std::map<std::string, std::pair<EffectParamType, std::shared_ptr<EffectValue>>> values_;
};

class Effect {
public:
    /// Parses effect text; null and `error` (with a line number) on bad input.
    static std::unique_ptr<Effect> Parse(const char* text, size_t size, EffectPool* pool, std::string& error);
    /// Compiles every pass's program on the device; false and `error` when one fails.
    bool Compile(GpuDevice& device, std::string& error);
    /// A copy with its own parameter values (shared ones stay shared) and the same programs.
    std::unique_ptr<Effect> Clone() const;

    int32_t GetParameterCount() const { return int32_t(parameters_.size()); }
    const EffectParameter& GetParameter(int32_t index) const { return parameters_[size_t(index)]; }
    int32_t GetTechniqueCount() const { return int32_t(techniques_.size()); }
    const EffectTechnique& GetTechnique(int32_t index) const { return techniques_[size_t(index)]; }
    /// Null when the technique has no annotation of that name.
    const std::string* GetAnnotation(int32_t technique, const std::string& name) const;

    void SetInt(int32_t parameter, int32_t value);
    void SetFloat(int32_t parameter, float value);
    void SetBool(int32_t parameter, bool value);
    void SetVector(int32_t parameter, const float value[4]);
    void SetMatrix(int32_t parameter, const float value[16]);
    void SetTexture(int32_t parameter, uint32_t texture);
    const EffectValue& GetValue(int32_t parameter) const { return *values_[size_t(parameter)]; }

    void SetTechnique(int32_t technique);
    int32_t GetCurrentTechnique() const { return technique_; }
    /// The pass protocol: Begin answers the current technique's pass count.
    uint32_t Begin();
    /// Binds the pass's program and blend state and uploads every value.
    bool BeginPass(GpuDevice& device, uint32_t pass);
    /// Uploads the values changed since the pass began.
    void CommitChanges(GpuDevice& device);
    void EndPass();
    void End();

    /// Programs are dropped with the device and made again on the next pass.
    void OnLostDevice();
    void OnResetDevice() {}

private:
    struct Program {
        uint32_t handle = 0;
        std::vector<int32_t> locations;  // per parameter, -1 when unused
    };
    // Programs by their vertex and fragment program names. Looked up on every pass with
    // views of the pass's names, so a pass builds no key.
    using ProgramKey = std::pair<std::string, std::string>;
    using ProgramKeyView = std::pair<std::string_view, std::string_view>;
    struct ProgramKeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return ProgramKeyView(a.first, a.second) < ProgramKeyView(b.first, b.second);
        }
    };
    struct Shared {
        std::map<std::string, std::string> vertexSources;
        std::map<std::string, std::string> fragmentSources;
        std::map<ProgramKey, Program, ProgramKeyLess> programs;
        GpuDevice* device = nullptr;
    };

    Program* FindProgram(GpuDevice& device, const EffectPass& pass, std::string& error);
    void Upload(GpuDevice& device, const Program& program);

    std::vector<EffectParameter> parameters_;
    std::vector<std::shared_ptr<EffectValue>> values_;
    std::vector<EffectTechnique> techniques_;
    std::shared_ptr<Shared> shared_;
    int32_t technique_ = 0;
    const Program* activeProgram_ = nullptr;
    bool dirty_ = false;
};

}  // namespace Platform
