/*
 * Ties the UI renderer and its servers to the graphics handler's lifecycle. Servers and renderers
 * are created first, the video texture mapper is attached, then the remaining servers open. Each
 * frame flushes pending interface work before the renderer steps, and rendering follows. Shutdown
 * closes the renderer and particles, then fonts, and finally closes the video server and handler
 * and drops every reference. The frame-repeat, device-loss and message methods accept a null
 * renderer or handler; Update, Render and the remaining calls use their servers directly, so the
 * create steps must have run first.
 */
#include "uirender/uirenderextension.h"

#include "coreui/render/uirenderer.h"
#include "render/resources/managedtexture.h"
#include "render/resources/resourcemanager.h"
#include "render/resources/simpleresourcemapper.h"
#include "uirender/streamvideoloader.h"
#include "uirender/videotexture.h"

void UIRenderExtension::CreateServers() {
    fontServer_ = QuarvelText::FontServer::Create();
    magicServer_ = Magic::MagicServer::Create();
    videoServer_ = QuarvelVideo::VideoServer::Create();
    // The video server opens as soon as it is made, while the font and particle servers wait for
    // OpenServers.
    videoServer_->Open();
}

void UIRenderExtension::CreateRenderers() {
    renderer_ = CoreUI::CoreUIRenderer::Create();
    handler_ = CoreUIGraphicsHandler::Create();
    handler_->Open();
}

void UIRenderExtension::AttachMappers(Resources::ResourceManager& manager) {
    RefPtr<Resources::SimpleResourceMapper> mapper = Resources::SimpleResourceMapper::Create();
    // Resources of the video texture class are loaded through the stream video loader, with this
    // placeholder able to stand in for them.
    mapper->SetPlaceholderResourceId("tex:system/placeholder.dds");
    mapper->SetResourceClass(CoreGraphics::VideoTexture::RTTI);
    mapper->SetResourceLoaderClass(CoreGraphics::StreamVideoLoader::RTTI);
    mapper->SetManagedResourceClass(Resources::ManagedTexture::RTTI);
    manager.AttachMapper(mapper.Get());
}

void UIRenderExtension::OpenServers() {
    magicServer_->Open();
    fontServer_->Open();
    renderer_->Open();
}

void UIRenderExtension::CloseRenderers() {
    if (renderer_->IsOpen()) renderer_->Close();
    if (magicServer_->IsOpen()) magicServer_->Close();
}

void UIRenderExtension::CloseFonts() {
    if (fontServer_->IsOpen()) fontServer_->Close();
}

void UIRenderExtension::ReleaseServers() {
    if (videoServer_ && videoServer_->IsOpen()) videoServer_->Close();
    if (handler_) handler_->Close();
    handler_ = nullptr;
    renderer_ = nullptr;
    videoServer_ = nullptr;
    magicServer_ = nullptr;
    fontServer_ = nullptr;
}

void UIRenderExtension::Update(double time) {
    // The frame rate is the inverse of the time since the last call: times 1.00 and 1.02 give 50.
    // A zero or backward step keeps the last rate.
    const double step = time - lastTime_;
    if (step > 0.0) framesPerSecond_ = float(1.0 / step);
    lastTime_ = time;
    // What the interface layer and the scene collected this frame reaches the renderer
    // before it steps and draws.
    if (CoreUI::UIRenderer::HasInstance()) CoreUI::UIRenderer::Instance()->Flush();
    // The renderer is stepped only after the flush, so it sees this frame's work.
    renderer_->Update(0, time);
}

void UIRenderExtension::Render() { renderer_->Render(); }

// Without a renderer nothing counts as repeated.
bool UIRenderExtension::RepeatedLastFrame() const { return renderer_ && renderer_->RepeatedLastFrame(); }

void UIRenderExtension::ForgetLastFrame() {
    if (renderer_) renderer_->ForgetLastFrame();
}

void UIRenderExtension::OnLostDevice() {
    if (renderer_) renderer_->OnLostDevice();
}

void UIRenderExtension::OnResetDevice() {
    if (renderer_) renderer_->OnResetDevice();
}

bool UIRenderExtension::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    return handler_ && handler_->HandleMessage(msg);
}

float UIRenderExtension::GetFramesPerSecond() { return framesPerSecond_; }

void UIRenderExtension::ChangeEmitterImage(const int32_t values[5]) {
    // The first value is passed on its own, and the remaining four are passed as a pointer.
    renderer_->ChangeEmitterImage(values[0], values + 1);
}

void UIRenderExtension::ClearTextCache() { fontServer_->ClearTextCache(); }

void RegisterUIRenderExtension() {
    // Each call of the factory makes a new extension.
    Graphics::RegisterRenderExtension([]() -> std::unique_ptr<Graphics::RenderExtension> {
        return std::make_unique<UIRenderExtension>();
    });
}

