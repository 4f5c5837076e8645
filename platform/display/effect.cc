/*
 * Turns effect text into parameters, techniques and GLSL program sources, then runs them on a
 * GpuDevice. The Lexer yields tokens with line numbers. The Parser keeps one token of lookahead
 * and fills the parameter, default, technique and source lists. Effect::Parse then gives each
 * parameter a value, either its own or one from the EffectPool. The compiled programs live in a
 * Shared block that clones also hold, keyed by vertex and fragment program names and tied to one
 * device. The draw order is Begin, then BeginPass with optional CommitChanges, then EndPass and
 * End, and each BeginPass uploads every value.
 */
#include "platform/display/effect.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "foundation/math/scalar.h"

namespace Platform {

namespace {

// End is returned once the input is used up. Symbol also carries the lexer's error messages, and
// line is the line on which the token starts.
struct Token {
    enum Kind { End, Word, Text, Symbol, Raw } kind = End;
    std::string text;
    int line = 1;
};

// Scans the caller's bytes in place and counts lines as it goes. It never throws: a bad input sets
// error_, yields a Symbol token with the message, and scanning can continue.
class Lexer {
public:
    Lexer(const char* text, size_t size) : p_(text), end_(text + size) {}

    Token Next() {
        SkipSpace();
        Token t;
        t.line = line_;
        if (p_ >= end_) return t;
        const char c = *p_;
        // A "{{" opens a raw GLSL block, which is returned as one Raw token without its
        // delimiters.
        if (c == '{' && p_ + 1 < end_ && p_[1] == '{') {
            p_ += 2;
            const char* start = p_;
            // The block ends at the first "}}" outside the GLSL's own braces and comments,
            // so nested blocks may close together ("} }" or "}}").
            int depth = 0;
            // The p_ + 1 < end_ bound keeps p_[1] readable. For example, "{{ if (a) { b(); }}}"
            // ends at the last two braces: the first '}' only brings depth from 1 back to 0.
            while (p_ + 1 < end_ && !(depth == 0 && p_[0] == '}' && p_[1] == '}')) {
                // Braces inside a GLSL line comment must not change depth; the newline is left for
                // the main loop to count.
                if (p_[0] == '/' && p_[1] == '/') {
                    while (p_ + 1 < end_ && *p_ != '\n') p_++;
                    continue;
                }
                // Newlines are counted inside block comments as well. An unclosed comment jumps to
                // end_ so that the unterminated-block error follows.
                if (p_[0] == '/' && p_[1] == '*') {
                    p_ += 2;
                    while (p_ + 1 < end_ && !(p_[0] == '*' && p_[1] == '/')) {
                        if (*p_ == '\n') line_++;
                        p_++;
                    }
                    p_ = p_ + 1 < end_ ? p_ + 2 : end_;
                    continue;
                }
                if (*p_ == '{') depth++;
                else if (*p_ == '}' && depth > 0) depth--;
                else if (*p_ == '\n') line_++;
                p_++;
            }
            // No "}}" before the last byte. Moving p_ to end_ makes the next call return End.
            if (p_ + 1 >= end_) {
                t.kind = Token::Symbol;
                t.text = "unterminated {{";
                p_ = end_;
                error_ = true;
                return t;
            }
            t.kind = Token::Raw;
            t.text.assign(start, p_);
            p_ += 2;
            return t;
        }
        // Strings hold no escapes and cannot span lines; a newline or end of input before the
        // closing quote is an error.
        if (c == '"') {
            const char* start = ++p_;
            while (p_ < end_ && *p_ != '"' && *p_ != '\n') p_++;
            if (p_ >= end_ || *p_ != '"') {
                error_ = true;
                t.kind = Token::Symbol;
                t.text = "unterminated string";
                return t;
            }
            t.kind = Token::Text;
            t.text.assign(start, p_);
            p_++;
            return t;
        }
        if (std::strchr(";:={}<>", c)) {
            t.kind = Token::Symbol;
            t.text.assign(1, c);
            p_++;
            return t;
        }
        // Words cover names and numbers alike, so "-0.5" and "1e+3" each come out as a single
        // Word.
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '+') {
            const char* start = p_;
            while (p_ < end_ && (std::isalnum(static_cast<unsigned char>(*p_)) || *p_ == '_' || *p_ == '-' ||
                                 *p_ == '.' || *p_ == '+'))
                p_++;
            t.kind = Token::Word;
            t.text.assign(start, p_);
            return t;
        }
        // The bad character is consumed so that the lexer still moves forward.
        error_ = true;
        t.kind = Token::Symbol;
        t.text = std::string("unexpected character '") + c + "'";
        p_++;
        return t;
    }
    bool HadError() const { return error_; }

private:
    // Only whitespace and // comments are skipped here; outside a {{ block, a '/' that starts
    // anything else is reported as an unexpected character.
    void SkipSpace() {
        while (p_ < end_) {
            if (*p_ == '\n') {
                line_++;
                p_++;
            } else if (std::isspace(static_cast<unsigned char>(*p_))) {
                p_++;
            } else if (*p_ == '/' && p_ + 1 < end_ && p_[1] == '/') {
                while (p_ < end_ && *p_ != '\n') p_++;
            } else {
                break;
            }
        }
    }

    const char* p_;
    const char* end_;
    int line_ = 1;
    bool error_ = false;
};

// The match is exact and case-sensitive. On false, type is left untouched.
bool TypeOf(const std::string& word, EffectParamType& type) {
    static const struct {
        const char* name;
        EffectParamType type;
    } kTypes[] = {{"int", EffectParamType::Int},         {"float", EffectParamType::Float},
                  {"float4", EffectParamType::Vector},   {"matrix", EffectParamType::Matrix},
                  {"bool", EffectParamType::Bool},       {"texture", EffectParamType::Texture},
                  {"texturecube", EffectParamType::TextureCube}, {"sampler", EffectParamType::Sampler},
                  {"string", EffectParamType::String}};
    for (const auto& t : kTypes) {
        if (word == t.name) {
            type = t.type;
            return true;
        }
    }
    return false;
}

// Blend factor names are matched case-sensitively. On false, factor is left untouched.
bool BlendFactorOf(const std::string& word, BlendFactor& factor) {
    static const struct {
        const char* name;
        BlendFactor factor;
    } kFactors[] = {{"Zero", BlendFactor::Zero},           {"One", BlendFactor::One},
                    {"SrcColor", BlendFactor::SrcColor},   {"InvSrcColor", BlendFactor::InvSrcColor},
                    {"SrcAlpha", BlendFactor::SrcAlpha},   {"InvSrcAlpha", BlendFactor::InvSrcAlpha},
                    {"DestAlpha", BlendFactor::DestAlpha}, {"InvDestAlpha", BlendFactor::InvDestAlpha},
                    {"DestColor", BlendFactor::DestColor}, {"InvDestColor", BlendFactor::InvDestColor}};
    for (const auto& f : kFactors) {
        if (word == f.name) {
            factor = f.factor;
            return true;
        }
    }
    return false;
}

// Blend operation names are matched case-sensitively. On false, op is left untouched.
bool BlendOpOf(const std::string& word, BlendOp& op) {
    static const struct {
        const char* name;
        BlendOp op;
    } kOps[] = {{"Add", BlendOp::Add}, {"Subtract", BlendOp::Subtract}, {"RevSubtract", BlendOp::RevSubtract},
                {"Min", BlendOp::Min}, {"Max", BlendOp::Max}};
    for (const auto& o : kOps) {
        if (word == o.name) {
            op = o.op;
            return true;
        }
    }
    return false;
}

// token_ always holds the next unconsumed token, which the constructor loads. Every parse step
// returns false right after Fail.
class Parser {
public:
    Parser(const char* text, size_t size) : lexer_(text, size) { Advance(); }

    std::string error;

    // Only the first failure is recorded, because later calls made while unwinding would otherwise
    // overwrite the real cause.
    bool Fail(const std::string& what) {
        // A lexer error explains itself better than what the parser expected instead.
        if (error.empty()) error = "line " + std::to_string(token_.line) + ": " + (lexer_.HadError() ? token_.text : what);
        return false;
    }
    void Advance() { token_ = lexer_.Next(); }
    bool Is(const char* symbol) const { return token_.kind == Token::Symbol && token_.text == symbol; }
    bool Expect(const char* symbol) {
        if (!Is(symbol)) return Fail(std::string("expected '") + symbol + "', found '" + token_.text + "'");
        Advance();
        return true;
    }
    bool Word(std::string& out, const char* what) {
        if (token_.kind != Token::Word) return Fail(std::string("expected ") + what + ", found '" + token_.text + "'");
        out = token_.text;
        Advance();
        return true;
    }

    // Declarations may come in any order. A program name declared twice keeps its last source.
    // Pass program names are checked only after the whole file is read, so programs may follow the
    // techniques that use them.
    bool ParseFile(std::vector<EffectParameter>& params, std::vector<EffectValue>& defaults,
                   std::vector<EffectTechnique>& techniques, std::map<std::string, std::string>& vertex,
                   std::map<std::string, std::string>& fragment) {
        while (token_.kind != Token::End) {
            // After a lexer error, the lexer's own message is reported.
            if (lexer_.HadError()) return Fail(token_.text);
            if (token_.kind != Token::Word) return Fail("expected a declaration, found '" + token_.text + "'");
            if (token_.text == "technique") {
                if (!ParseTechnique(techniques)) return false;
            } else if (token_.text == "vertex" || token_.text == "fragment") {
                const bool isVertex = token_.text == "vertex";
                Advance();
                std::string name;
                if (!Word(name, "a program name")) return false;
                if (token_.kind != Token::Raw) return Fail("expected '{{' with the program's GLSL");
                (isVertex ? vertex : fragment)[name] = token_.text;
                Advance();
            } else {
                if (!ParseParameter(params, defaults)) return false;
            }
        }
        if (lexer_.HadError()) return Fail(token_.text);
        if (techniques.empty()) return Fail("the effect has no technique");
        for (const EffectTechnique& t : techniques) {
            for (const EffectPass& p : t.passes) {
                if (!vertex.count(p.vertexProgram))
                    return Fail("pass '" + p.name + "' names no known vertex program '" + p.vertexProgram + "'");
                if (!fragment.count(p.fragmentProgram))
                    return Fail("pass '" + p.name + "' names no known fragment program '" + p.fragmentProgram + "'");
            }
        }
        return true;
    }

private:
    // Handles "[shared] type name [: semantic] [= values] ;". For example, "float4 tint = 1 0.5 0
    // 1;" fills floats[0..3], while floats[4..15] keep the identity-matrix defaults of
    // EffectValue.
    bool ParseParameter(std::vector<EffectParameter>& params, std::vector<EffectValue>& defaults) {
        EffectParameter p;
        if (token_.text == "shared") {
            p.shared = true;
            Advance();
        }
        std::string typeName;
        if (!Word(typeName, "a type")) return false;
        if (!TypeOf(typeName, p.type)) return Fail("unknown parameter type '" + typeName + "'");
        if (!Word(p.name, "a parameter name")) return false;
        // Names are compared against every earlier parameter, so a duplicate fails even if its
        // type differs.
        for (const EffectParameter& other : params)
            if (other.name == p.name) return Fail("parameter '" + p.name + "' declared twice");
        if (Is(":")) {
            Advance();
            if (!Word(p.semantic, "a semantic")) return false;
        }
        EffectValue value;
        if (Is("=")) {
            Advance();
            int count = 0;
            // Values are separated by spaces only, and any symbol ends the list. For Bool and Int
            // the last value wins; floats past the sixteenth are counted but dropped.
            while (token_.kind == Token::Word || token_.kind == Token::Text) {
                const std::string& v = token_.text;
                if (p.type == EffectParamType::Bool) value.integer = v == "true" || v == "1";
                else if (p.type == EffectParamType::Int) value.integer = std::atoi(v.c_str());
                else if (count < 16) value.floats[count] = float(std::atof(v.c_str()));
                count++;
                Advance();
            }
            if (p.type == EffectParamType::Float || p.type == EffectParamType::Vector) {
                if (count == 0) return Fail("parameter '" + p.name + "' has '=' but no value");
            }
        } else if (p.type == EffectParamType::Vector || p.type == EffectParamType::Float) {
            std::memset(value.floats, 0, sizeof(value.floats));
        }
        if (!Expect(";")) return false;
        params.push_back(p);
        defaults.push_back(value);
        return true;
    }

    // Handles "technique name [< string key = "value"; ... >] { pass name { State = Value; ... }
    // ... }". A repeated annotation key keeps its last value.
    bool ParseTechnique(std::vector<EffectTechnique>& techniques) {
        Advance();
        EffectTechnique t;
        if (!Word(t.name, "a technique name")) return false;
        if (Is("<")) {
            Advance();
            while (!Is(">")) {
                std::string kind, name;
                if (!Word(kind, "'string'")) return false;
                if (kind != "string") return Fail("annotations are strings");
                if (!Word(name, "an annotation name") || !Expect("=")) return false;
                if (token_.kind != Token::Text) return Fail("expected a quoted annotation value");
                t.annotations[name] = token_.text;
                Advance();
                if (!Expect(";")) return false;
            }
            Advance();
        }
        if (!Expect("{")) return false;
        while (!Is("}")) {
            // Without this check the loop would never end at end of input, because Is("}") never
            // matches an End token.
            if (token_.kind == Token::End) return Fail("technique '" + t.name + "' not closed");
            std::string keyword;
            if (!Word(keyword, "'pass'")) return false;
            if (keyword != "pass") return Fail("expected 'pass', found '" + keyword + "'");
            EffectPass pass;
            if (!Word(pass.name, "a pass name") || !Expect("{")) return false;
            while (!Is("}")) {
                std::string key, value;
                if (!Word(key, "a pass state") || !Expect("=") || !Word(value, "a state value") || !Expect(";"))
                    return false;
                // Only the exact word "true" enables blending; any other value disables it. Keys
                // are case-sensitive, and unknown keys fail.
                if (key == "VertexProgram") pass.vertexProgram = value;
                else if (key == "FragmentProgram") pass.fragmentProgram = value;
                else if (key == "AlphaBlendEnable") pass.blend.enabled = value == "true";
                else if (key == "SrcBlend") {
                    if (!BlendFactorOf(value, pass.blend.src)) return Fail("unknown blend factor '" + value + "'");
                } else if (key == "DestBlend") {
                    if (!BlendFactorOf(value, pass.blend.dest)) return Fail("unknown blend factor '" + value + "'");
                } else if (key == "BlendOp") {
                    if (!BlendOpOf(value, pass.blend.op)) return Fail("unknown blend operation '" + value + "'");
                } else {
                    return Fail("unknown pass state '" + key + "'");
                }
            }
            Advance();
            // Both programs are required here; ParseFile checks that the names exist once every
            // declaration has been read.
            if (pass.vertexProgram.empty() || pass.fragmentProgram.empty())
                return Fail("pass '" + pass.name + "' needs a VertexProgram and a FragmentProgram");
            t.passes.push_back(pass);
        }
        Advance();
        techniques.push_back(t);
        return true;
    }

    Lexer lexer_;
    Token token_;
};

}  // namespace

// The first Find of a name fixes its type and starts the value at initial. Later Finds with the
// same type return that same object and ignore their own initial, so the first effect's default
// wins.
std::shared_ptr<EffectValue> EffectPool::Find(const std::string& name, EffectParamType type,
                                              const EffectValue& initial) {
    auto it = values_.find(name);
    if (it != values_.end()) return it->second.first == type ? it->second.second : nullptr;
    auto value = std::make_shared<EffectValue>(initial);
    values_[name] = {type, value};
    return value;
}

// parameters_ and values_ stay index-aligned. A shared parameter parsed without a pool gets a
// private value. On failure the partial effect is dropped and only error is set.
std::unique_ptr<Effect> Effect::Parse(const char* text, size_t size, EffectPool* pool, std::string& error) {
    auto effect = std::unique_ptr<Effect>(new Effect);
    effect->shared_ = std::make_shared<Shared>();
    std::vector<EffectValue> defaults;
    Parser parser(text, size);
    if (!parser.ParseFile(effect->parameters_, defaults, effect->techniques_, effect->shared_->vertexSources,
                          effect->shared_->fragmentSources)) {
        error = parser.error;
        return nullptr;
    }
    for (size_t i = 0; i < effect->parameters_.size(); i++) {
        const EffectParameter& p = effect->parameters_[i];
        std::shared_ptr<EffectValue> value;
        if (p.shared && pool) {
            value = pool->Find(p.name, p.type, defaults[i]);
            if (!value) {
                error = "shared parameter '" + p.name + "' has another type in the pool";
                return nullptr;
            }
        } else {
            value = std::make_shared<EffectValue>(defaults[i]);
        }
        effect->values_.push_back(value);
    }
    return effect;
}

// Builds programs ahead of time instead of at the first BeginPass. It stops at the first failure,
// and programs built before that stay cached.
bool Effect::Compile(GpuDevice& device, std::string& error) {
    for (const EffectTechnique& t : techniques_)
        for (const EffectPass& p : t.passes)
            if (!FindProgram(device, p, error)) return false;
    return true;
}

// The copy shares shared_, so it reuses the sources and compiled programs. Non-shared values are
// copied so that setting them leaves the original alone. technique_ is not copied and starts at 0.
std::unique_ptr<Effect> Effect::Clone() const {
    auto copy = std::unique_ptr<Effect>(new Effect);
    copy->parameters_ = parameters_;
    copy->techniques_ = techniques_;
    copy->shared_ = shared_;
    for (size_t i = 0; i < values_.size(); i++)
        copy->values_.push_back(parameters_[i].shared ? values_[i] : std::make_shared<EffectValue>(*values_[i]));
    return copy;
}

const std::string* Effect::GetAnnotation(int32_t technique, const std::string& name) const {
    if (technique < 0 || technique >= GetTechniqueCount()) return nullptr;
    const auto& annotations = techniques_[size_t(technique)].annotations;
    auto it = annotations.find(name);
    return it == annotations.end() ? nullptr : &it->second;
}

// Writes both the integer and floats[0], so the value holds the same number whichever form Upload
// reads. Indices out of range are ignored, as in every setter.
void Effect::SetInt(int32_t parameter, int32_t value) {
    if (parameter < 0 || parameter >= GetParameterCount()) return;
    values_[size_t(parameter)]->integer = value;
    values_[size_t(parameter)]->floats[0] = float(value);
    dirty_ = true;
}

// The integer form is produced by ClampToInt.
void Effect::SetFloat(int32_t parameter, float value) {
    if (parameter < 0 || parameter >= GetParameterCount()) return;
    values_[size_t(parameter)]->floats[0] = value;
    values_[size_t(parameter)]->integer = ClampToInt(value);
    dirty_ = true;
}

void Effect::SetBool(int32_t parameter, bool value) { SetInt(parameter, value ? 1 : 0); }

// Only floats[0..3] change; the rest keep their earlier contents.
void Effect::SetVector(int32_t parameter, const float value[4]) {
    if (parameter < 0 || parameter >= GetParameterCount()) return;
    std::memcpy(values_[size_t(parameter)]->floats, value, 4 * sizeof(float));
    dirty_ = true;
}

void Effect::SetMatrix(int32_t parameter, const float value[16]) {
    if (parameter < 0 || parameter >= GetParameterCount()) return;
    std::memcpy(values_[size_t(parameter)]->floats, value, 16 * sizeof(float));
    dirty_ = true;
}

void Effect::SetTexture(int32_t parameter, uint32_t texture) {
    if (parameter < 0 || parameter >= GetParameterCount()) return;
    values_[size_t(parameter)]->texture = texture;
    dirty_ = true;
}

// An index out of range leaves the current technique unchanged.
void Effect::SetTechnique(int32_t technique) {
    if (technique >= 0 && technique < GetTechniqueCount()) technique_ = technique;
}

// Changes no state and only reports the current technique's pass count, which is 0 when there are
// no techniques.
uint32_t Effect::Begin() {
    if (techniques_.empty()) return 0;
    return uint32_t(techniques_[size_t(technique_)].passes.size());
}

// The cache belongs to one device: a different device empties it before any lookup. The lookup
// builds views of the pass's names, and ProgramKeyLess compares them against the stored string
// pairs without building a key.
Effect::Program* Effect::FindProgram(GpuDevice& device, const EffectPass& pass, std::string& error) {
    if (shared_->device != &device) {
        shared_->programs.clear();
        shared_->device = &device;
    }
    auto it = shared_->programs.find(ProgramKeyView(pass.vertexProgram, pass.fragmentProgram));
    if (it != shared_->programs.end()) return &it->second;
    // Every GLSL block is compiled with this version line put in front of it.
    static const char kHeader[] = "#version 330 core\n";
    // ParseFile has already checked that both names exist, so operator[] finds sources and adds no
    // entries.
    const std::string vs = kHeader + shared_->vertexSources[pass.vertexProgram];
    const std::string fs = kHeader + shared_->fragmentSources[pass.fragmentProgram];
    std::string log;
    Program program;
    program.handle = device.CreateProgram(vs.c_str(), fs.c_str(), log);
    if (!program.handle) {
        error = "pass '" + pass.name + "': " + log;
        return nullptr;
    }
    // SetUniformInt takes no program, so this program is bound first for the sampler unit
    // assignments below.
    device.UseProgram(program.handle);
    int32_t unit = 0;
    // locations gets one entry per parameter, in declaration order, so Upload can index it like
    // parameters_.
    for (const EffectParameter& p : parameters_) {
        int32_t location = device.GetUniformLocation(program.handle, p.name.c_str());
        // The unit counter advances for every Texture parameter, used or not, so units match
        // across all programs of the effect. For example, if texture A is unused and B is used, B
        // is on unit 1. For textures the entry stores the unit, not the uniform location.
        if (p.type == EffectParamType::Texture) {
            // Textures take units in declaration order; the sampler uniform names the unit.
            if (location >= 0) device.SetUniformInt(location, unit);
            program.locations.push_back(location >= 0 ? unit : -1);
            unit++;
            continue;
        }
        program.locations.push_back(location);
    }
    // std::map keeps element addresses stable across later insertions, so the returned pointer
    // stays valid until the cache is cleared.
    return &(shared_->programs[ProgramKey(pass.vertexProgram, pass.fragmentProgram)] = program);
}

// Sends every value each time; dirty_ is cleared but not consulted. Float sends one float, and the
// texture entry gives BindTexture its unit. TextureCube, Sampler and String parameters are not
// uploaded.
void Effect::Upload(GpuDevice& device, const Program& program) {
    for (size_t i = 0; i < parameters_.size(); i++) {
        const int32_t location = program.locations[i];
        if (location < 0) continue;
        const EffectValue& v = *values_[i];
        switch (parameters_[i].type) {
        case EffectParamType::Int:
        case EffectParamType::Bool: device.SetUniformInt(location, v.integer); break;
        case EffectParamType::Float: device.SetUniformFloats(location, 1, v.floats); break;
        case EffectParamType::Vector: device.SetUniformFloats(location, 4, v.floats); break;
        case EffectParamType::Matrix: device.SetUniformMatrix(location, v.floats); break;
        case EffectParamType::Texture: device.BindTexture(location, v.texture); break;
        default: break;
        }
    }
    dirty_ = false;
}

// Returns false when the pass index is out of range or its program fails to build; the build error
// text is discarded here.
bool Effect::BeginPass(GpuDevice& device, uint32_t pass) {
    if (techniques_.empty()) return false;
    const EffectTechnique& t = techniques_[size_t(technique_)];
    if (pass >= t.passes.size()) return false;
    std::string error;
    Program* program = FindProgram(device, t.passes[pass], error);
    if (!program) return false;
    device.UseProgram(program->handle);
    device.SetBlendState(t.passes[pass].blend);
    activeProgram_ = program;
    Upload(device, *program);
    return true;
}

void Effect::CommitChanges(GpuDevice& device) {
    // Shared values may have changed through another effect: upload whenever a pass runs.
    if (activeProgram_) Upload(device, *activeProgram_);
}

void Effect::EndPass() { activeProgram_ = nullptr; }

void Effect::End() { activeProgram_ = nullptr; }

// Destroys each cached program on the device that built it and empties the cache. Clones hold the
// same Shared block, so they lose the programs too, and the next BeginPass rebuilds them.
void Effect::OnLostDevice() {
    activeProgram_ = nullptr;
    if (shared_->device) {
        for (auto& entry : shared_->programs) shared_->device->DestroyProgram(entry.second.handle);
    }
    shared_->programs.clear();
}

}  // namespace Platform
