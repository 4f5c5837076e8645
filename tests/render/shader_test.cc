// Effects in our text format, feature masks, shader instances with their variables and
// variations, the shader server over a shader list, and the debug text renderer.
#include <gtest/gtest.h>

#include "foundation/threading/thread.h"
#include "platform/display/effect.h"
#include "render/debug/debugtextrenderer.h"
#include "render/device/texture.h"
#include "render/shaders/shaderserver.h"
#include "render/shaders/shadervariableinstance.h"
#include "render/shaders/textrenderer.h"
#include "tests/render/renderfixture.h"
#include "tests/support/consoleenvironment.h"

namespace {

// Holds one vertex program V and one fragment program F in the {{ }} blocks of the effect format,
// and no technique. Tests append a technique that names V and F; used alone, the text is the case
// that fails with "the effect has no technique".
const char kPrograms[] = R"(
vertex V {{
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
}}
fragment F {{
out vec4 c;
void main() { c = vec4(1.0); }
}}
)";

// Returns null when parsing fails and leaves the message in error. With no pool, shared parameters
// have no pool to live in.
std::unique_ptr<Platform::Effect> Parse(const std::string& text, std::string& error,
                                        Platform::EffectPool* pool = nullptr) {
    return Platform::Effect::Parse(text.data(), text.size(), pool, error);
}

TEST(EffectFormatTest, ParsesParametersTechniquesAndPasses) {
    // Declares five parameters in this order: Tint, DiffMap0, World, Flag and S, so Flag is index
    // 3. Technique A carries a Mask annotation and B has none. B has two passes, and A's single
    // pass sets blending.
    const std::string text = std::string("// comment\nshared float4 Tint : TINT = 1 0.5 0 1;\ntexture DiffMap0 : DiffMap0;\n"
                                         "matrix World;\nbool Flag = true;\nsampler S;\n") +
                             kPrograms +
                             "technique A < string Mask = \"Alpha|Glow\"; > { pass P { VertexProgram = V; FragmentProgram = F;"
                             " AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = One; BlendOp = Max; } }\n"
                             "technique B { pass P { VertexProgram = V; FragmentProgram = F; } pass Q { VertexProgram = V;"
                             " FragmentProgram = F; } }";
    std::string error;
    Platform::EffectPool pool;
    auto effect = Parse(text, error, &pool);
    ASSERT_TRUE(effect) << error;
    ASSERT_EQ(effect->GetParameterCount(), 5);
    EXPECT_EQ(effect->GetParameter(0).semantic, "TINT");
    EXPECT_TRUE(effect->GetParameter(0).shared);
    // The second component of "1 0.5 0 1" is 0.5.
    EXPECT_FLOAT_EQ(effect->GetValue(0).floats[1], 0.5f);
    // Flag's true is stored as the integer 1.
    EXPECT_EQ(effect->GetValue(3).integer, 1);
    ASSERT_EQ(effect->GetTechniqueCount(), 2);
    EXPECT_EQ(*effect->GetAnnotation(0, "Mask"), "Alpha|Glow");
    EXPECT_EQ(effect->GetAnnotation(1, "Mask"), nullptr);
    const Platform::EffectPass& pass = effect->GetTechnique(0).passes[0];
    EXPECT_TRUE(pass.blend.enabled);
    EXPECT_EQ(pass.blend.dest, Platform::BlendFactor::One);
    EXPECT_EQ(pass.blend.op, Platform::BlendOp::Max);
    EXPECT_EQ(effect->GetTechnique(1).passes.size(), 2u);

    // Shared values are seen by every effect of the pool; clones keep their own others.
    auto other = Parse(text, error, &pool);
    // Red's second component is 0.
    const float red[4] = {1, 0, 0, 1};
    effect->SetVector(0, red);
    // The second effect parsed its own text with 0.5 there, so reading 0.0 shows that the write to
    // the shared Tint of the first effect reached it through the pool.
    EXPECT_FLOAT_EQ(other->GetValue(0).floats[1], 0.0f);
    auto clone = effect->Clone();
    // Flag is not shared, so the clone's change to index 3 must not reach the effect it was cloned
    // from.
    clone->SetBool(3, false);
    EXPECT_EQ(effect->GetValue(3).integer, 1);
}

// Closing braces of nested GLSL blocks may stand together; braces in comments do not count.
TEST(EffectFormatTest, ProgramBlocksMayHoldDoubleClosingBraces) {
    // The first program closes two nested GLSL blocks with "}}", and the second closes "{ {" the
    // same way. The second program also has a "{" in a line comment and a "}" in a block comment,
    // which the parser must not count.
    const std::string text =
        "vertex V {{\nvoid main() { if (true) { gl_Position = vec4(0.0); }}\n}}\n"
        "fragment F {{\nout vec4 c; // a { in a comment\n/* and } here */ void main() { { c = vec4(1.0); }}\n}}\n"
        "technique T { pass P { VertexProgram = V; FragmentProgram = F; } }";
    std::string error;
    EXPECT_TRUE(Parse(text, error)) << error;
    // Braces that never balance leave the block open; the error names the line it opened on.
    EXPECT_FALSE(Parse("float A;\nvertex V {{\nvoid main() { {\n}}\n", error));
    EXPECT_NE(error.find("line 2: unterminated {{"), std::string::npos) << error;
}

// Each text must be refused, and the error must contain its fragment. The first and the duplicate
// cases also check the line number in the message.
TEST(EffectFormatTest, RefusesBrokenTextWithTheLine) {
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"float4 X", "line 1: expected ';'"},
        {"quaternion Q;", "unknown parameter type 'quaternion'"},
        {std::string(kPrograms), "the effect has no technique"},
        {std::string(kPrograms) + "technique T { pass P { VertexProgram = V; } }", "needs a VertexProgram and a FragmentProgram"},
        {std::string(kPrograms) + "technique T { pass P { VertexProgram = W; FragmentProgram = F; } }", "no known vertex program 'W'"},
        {std::string(kPrograms) + "technique T { pass P { Colour = red; } }", "unknown pass state 'Colour'"},
        {std::string(kPrograms) + "technique T { pass P { VertexProgram = V; FragmentProgram = F; SrcBlend = Two; } }",
         "unknown blend factor 'Two'"},
        {"vertex V {{ never closed", "unterminated {{"},
        {"technique T < string Mask = \"open; > {}", "unterminated string"},
        {"float A;\nfloat A;", "line 2: parameter 'A' declared twice"},
        {"technique T { pass P { VertexProgram = V; FragmentProgram = F; }", "not closed"},
    };
    // A fresh error string for each case keeps an earlier message from satisfying a later check.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.message << " / " << error;
    }
}

TEST(ShaderFeatureTest, MasksFromNamesInOrderOfFirstSight) {
    CoreGraphics::ShaderFeature features;
    // An empty string names no feature and gives mask 0.
    EXPECT_EQ(features.StringToMask(""), 0u);
    // Names get bits in the order they are first seen: A gets 1 and B gets 2, so "A|B" is 3.
    const uint32_t ab = features.StringToMask("A|B");
    EXPECT_EQ(ab, 3u);
    // Spaces, tabs and '|' all separate names, and order does not matter once a name has its bit.
    EXPECT_EQ(features.StringToMask("B A"), ab);
    EXPECT_EQ(features.StringToMask("A\t| |B"), ab);
    // C is the third new name and gets bit 2, which is 4. Mask 7 then turns back into all three
    // names in bit order.
    EXPECT_EQ(features.StringToMask("C"), 4u);
    EXPECT_EQ(features.MaskToString(7), "A|B|C");
    // F3 to F31 add 29 names, so A, B, C and these fill all 32 bits. The next new name ends the
    // process.
    for (int i = 3; i < 32; i++) features.StringToMask(("F" + std::to_string(i)).c_str());
    EXPECT_DEATH(features.StringToMask("OneTooMany"), "ShaderFeature: more then 32 unqiue shader features requested!");
}

// Shader files go under the temporary root where the server looks for them. Open reads
// shaders.dic, so the list and every shader it names must be written before Open is called.
class ShaderServerTest : public RenderTest::NullDisplayTest {
protected:
    void WriteShader(const std::string& name, const std::string& text) {
        TestSupport::WriteBytes(temp.File("export_win32/system/shaders/" + name), text);
    }
    void WriteList(const std::string& list) { WriteShader("shaders.dic", list); }
    void Open() {
        SetDesktop(1920, 1080);
        OpenGraphics(false);
    }
};

TEST_F(ShaderServerTest, InstancesVariablesAndVariations) {
    // Seven parameters, one of each variable type the test checks. The three techniques give three
    // variations: Glow has mask "Glow", Plain has an empty mask and Bare has no Mask annotation.
    // Both Plain and Bare end up with mask 0.
    WriteShader("test", std::string("texture DiffMap0 : DiffMap0;\nfloat4 Colour;\nfloat Scale : SCALE;\nint Count;\n"
                                     "texturecube Sky;\nmatrix M : WORLD;\nbool On;\n") +
                            kPrograms +
                            "technique Glow < string Mask = \"Glow\"; > { pass P { VertexProgram = V; FragmentProgram = F; } }\n"
                            "technique Plain < string Mask = \"\"; > { pass P { VertexProgram = V; FragmentProgram = F; } }\n"
                            "technique Bare { pass P { VertexProgram = V; FragmentProgram = F; } }\n");
    WriteList("shd:test\n");
    Open();
    CoreGraphics::ShaderServer* server = CoreGraphics::ShaderServer::Instance();
    EXPECT_TRUE(server->HasShader("shd:test"));
    // With only shd:test in the list, there is no valid shared shader instance.
    EXPECT_FALSE(server->GetSharedShaderInstance().IsValid());
    RefPtr<CoreGraphics::ShaderInstance> instance = server->CreateShaderInstance("shd:test");
    ASSERT_TRUE(instance->IsValid());
    // Mask 0 first: one of the two mask-0 techniques is active.
    EXPECT_EQ(instance->GetActiveVariation()->GetFeatureMask(), 0u);
    EXPECT_EQ(instance->GetNumVariations(), 3);
    EXPECT_FALSE(instance->SelectVariation(0));
    EXPECT_TRUE(instance->SelectVariation(server->FeatureStringToMask("Glow")));
    EXPECT_EQ(instance->GetActiveVariation()->GetName(), "Glow");
    // "Missing" gets a fresh feature bit that no technique carries. Selecting it ends the process
    // with a message that names the feature and the shader.
    EXPECT_DEATH(instance->SelectVariation(server->FeatureStringToMask("Missing")),
                 "Unknown shader variation 'Missing' in shader 'shd:test'");

    using Type = CoreGraphics::ShaderVariable::Type;
    // Each declared type must map to its variable type. texturecube has no variable type of its
    // own and comes out as UnknownType.
    const struct {
        const char* name;
        Type type;
    } types[] = {{"DiffMap0", Type::TextureType}, {"Colour", Type::VectorType}, {"Scale", Type::FloatType},
                 {"Count", Type::IntType},        {"Sky", Type::UnknownType},   {"M", Type::MatrixType},
                 {"On", Type::BoolType}};
    for (const auto& t : types) {
        RefPtr<CoreGraphics::ShaderVariable> v = instance->GetVariableByName(InternedString(t.name));
        ASSERT_TRUE(v.IsValid()) << t.name;
        EXPECT_EQ(v->GetType(), t.type) << t.name;
    }
    // Here the semantic and the name are both DiffMap0, so either lookup finds the same variable.
    RefPtr<CoreGraphics::ShaderVariable> diff = instance->GetVariableBySemantic(InternedString("DiffMap0"));
    ASSERT_TRUE(diff.IsValid());
    EXPECT_EQ(diff->GetName(), "DiffMap0");
    EXPECT_FALSE(instance->GetVariableByName(InternedString("Nothing")).IsValid());

    // Variable instances: values of the variable's type; an empty texture writes nothing.
    Platform::Effect* effect = instance->GetEffect();
    const int32_t diffIndex = diff->GetParameterHandle();
    // Puts a texture handle straight into the effect, so the next check can show whether Apply
    // overwrites it.
    effect->SetTexture(diffIndex, 77);
    RefPtr<CoreGraphics::ShaderVariableInstance> texValue = diff->CreateVariableInstance();
    EXPECT_EQ(texValue->GetValue().GetType(), Variant::Object);
    texValue->Apply();
    // The instance holds an empty texture object, so Apply leaves the effect's 77 alone.
    EXPECT_EQ(effect->GetValue(diffIndex).texture, 77u);
    diff->SetTexture(nullptr);
    // Setting a null texture through the variable does clear the slot, to 0.
    EXPECT_EQ(effect->GetValue(diffIndex).texture, 0u);
    RefPtr<CoreGraphics::ShaderVariable> scale = instance->GetVariableBySemantic(InternedString("SCALE"));
    RefPtr<CoreGraphics::ShaderVariableInstance> scaleValue = scale->CreateVariableInstance();
    // A float variable's instance takes a float Variant. Apply writes it into the first float of
    // the parameter.
    scaleValue->GetValue() = Variant(2.5f);
    scaleValue->Apply();
    EXPECT_FLOAT_EQ(effect->GetValue(scale->GetParameterHandle()).floats[0], 2.5f);
    // Sky's UnknownType has no instance value type, so creating an instance for it ends in the
    // type switch's error.
    EXPECT_DEATH(instance->GetVariableByName(InternedString("Sky"))->CreateVariableInstance(),
                 "Invalid ShaderVariable::Type in switch");
    EXPECT_EQ(CoreGraphics::ShaderVariable::StringToType("texture"), Type::TextureType);
    EXPECT_EQ(Base::ShaderVariableBase::TypeToString(Type::TextureType), "texture");
    // Type names are matched case-sensitively: "texture" is known and "Texture" ends the process.
    EXPECT_DEATH(CoreGraphics::ShaderVariable::StringToType("Texture"), "invalid string 'Texture'");

    // After Discard, the instance is invalid and holds no variables or variations.
    instance->Discard();
    EXPECT_FALSE(instance->IsValid());
    EXPECT_EQ(instance->GetNumVariables(), 0);
    EXPECT_EQ(instance->GetNumVariations(), 0);
}

// Every broken list ends the process while graphics opens. Each EXPECT_DEATH runs Open in a child,
// so the next case starts unopened.
TEST_F(ShaderServerTest, ListFailuresAreFatal) {
    WriteShader("good", std::string(kPrograms) + "technique T { pass P { VertexProgram = V; FragmentProgram = F; } }");
    WriteShader("bad", "float4 broken");
    const struct {
        const char* list;
        const char* message;
    } cases[] = {{"shd:good\n\n", "Failed to load shader ''!"},
                 {"shd:good\r\n", "Failed to load shader 'shd:good\r'!"},
                 {"shd:bad\n", "D3D9StreamShaderLoader: failed to load shader 'shd:bad'!"}};
    for (const auto& c : cases) {
        WriteList(c.list);
        EXPECT_DEATH(Open(), c.message) << c.list;
    }
    // Without shaders.dic the server cannot open its dictionary at all.
    std::filesystem::remove(temp.File("export_win32/system/shaders/shaders.dic"));
    EXPECT_DEATH(Open(), "ShaderServerBase: Failed to open shader dictionary!");
    // An empty list is valid and loads no shaders. Asking for any shader afterwards ends with "not
    // found".
    WriteList("");
    Open();
    EXPECT_EQ(CoreGraphics::ShaderServer::Instance()->GetNumShaders(), 0);
    EXPECT_DEATH(CoreGraphics::ShaderServer::Instance()->CreateShaderInstance("shd:good"),
                 "ShaderServer: shader 'shd:good' not found!");
}

// Loads the shaders of the real content tree instead of the temporary one. Each listed demo effect
// must expose a DiffMap0 semantic.
TEST_F(ShaderServerTest, DemoEffectsLoad) {
    SetRoot(RenderTest::ContentHome().string());
    Open();
    for (const char* id : {"shd:gui", "shd:quad", "shd:fullscreen", "shd:q2dparticle_norm", "shd:q2dparticle_intense"}) {
        RefPtr<CoreGraphics::ShaderInstance> instance = CoreGraphics::ShaderServer::Instance()->CreateShaderInstance(id);
        EXPECT_TRUE(instance->GetVariableBySemantic(InternedString("DiffMap0")).IsValid()) << id;
        instance->Discard();
    }
}

TEST_F(ShaderServerTest, DebugTextLinesLastOneFrame) {
    Open();
    CoreGraphics::TextRenderer* text = CoreGraphics::TextRenderer::Instance();
    ASSERT_TRUE(text->IsOpen());
    // A frame with no queued lines must not begin a sprite batch.
    graphics->DoWork();
    EXPECT_EQ(text->GetSpriteBeginCount(), 0);  // no lines: no sprite batch

    CoreGraphics::DebugTextLine mine;
    mine.threadId = Threading::Thread::GetMyThreadId();
    mine.text = "here";
    CoreGraphics::DebugTextLine foreign = mine;
    // Gives the second line another thread's id, so the two lines differ only by owner.
    foreign.threadId = mine.threadId + 1;
    text->AddTextLine(mine);
    text->AddTextLine(foreign);
    graphics->DoWork();
    // The frame begins one sprite batch. Only the other thread's line stays queued, and the
    // calling thread's line is gone after the frame.
    EXPECT_EQ(text->GetSpriteBeginCount(), 1);
    ASSERT_EQ(text->GetTextLines().Size(), 1);
    EXPECT_EQ(text->GetTextLines()[0].threadId, foreign.threadId);
    // The result is ARGB: alpha 1 and red 1 become 0xFF, and blue 0 becomes 0x00. Green 0.5 × 255
    // = 127.5 comes out as 0x7F.
    EXPECT_EQ(Direct3D9::D3D9TextRenderer::PackColour(float4(1, 0.5f, 0, 1)), 0xFFFF7F00u);
    int32_t x = 0, y = 0;
    // The position is the fraction times the screen size: 0.5 × 1024 = 512 and 0.5 × 768 = 384.
    Direct3D9::D3D9TextRenderer::PixelPosition(1024, 768, float2(0.5f, 0.5f), x, y);
    EXPECT_EQ(x, 512);
    EXPECT_EQ(y, 384);

    // The collector sends even an empty queue, and empties it.
    RefPtr<Debug::DebugTextRenderer> collector = Debug::DebugTextRenderer::Create();
    // Sending with an empty queue must work. Sending after one AddText must leave the queue empty
    // again.
    collector->SendTexts();
    collector->AddText("x", float4(1, 1, 1, 1), float2(0, 0));
    collector->SendTexts();
    EXPECT_EQ(collector->GetNumQueuedLines(), 0);
}

}  // namespace
