/*
 * Runs the render side on the calling thread. Open creates the frame timer, devices, servers and,
 * if a factory is given, the render extension. A SetupGraphics message copies the settings into
 * the display device and opens everything. Each DoWork then pumps window messages, loads
 * resources, and draws and presents one frame. The setUp_ flag ties these together: DoWork does
 * nothing until setup has run, and Close shuts graphics down only when it has. Messages not
 * matched here go to the extension, if there is one.
 */
#include "render/display/graphicshandler.h"

#include "foundation/core/debug.h"
#include "foundation/core/factory.h"
#include "io/ioserver.h"
#include "render/device/grayscaletexture.h"
#include "render/device/imagefileformat.h"
#include "render/device/streamtextureloader.h"
#include "render/device/texture.h"
#include "render/display/messages/audioinit.h"
#include "render/display/messages/getadapterinfo.h"
#include "render/display/messages/getcurrentadapterdisplaymode.h"
#include "render/display/messages/getcurrentdisplaymode.h"
#include "render/display/messages/getfps.h"
#include "render/display/messages/hidewindow.h"
#include "render/display/messages/magicchangeimage.h"
#include "render/display/messages/savescreenshot.h"
#include "render/display/messages/setfullscreen.h"
#include "render/display/messages/setsystemcursor.h"
#include "render/display/messages/setupgraphics.h"
#include "render/resources/managedtexture.h"
#include "render/resources/simpleresourcemapper.h"

// The class record names Messaging::Handler as the parent.
VANTRIS_IMPLEMENT_CLASS(Graphics::GraphicsHandler, "GHDL", Messaging::Handler)

namespace Graphics {

GraphicsHandler::GraphicsHandler() : setUp_(false) {}

// Closing here means a handler released while still open still releases its servers.
GraphicsHandler::~GraphicsHandler() {
    if (IsOpen()) Close();
}

void GraphicsHandler::Open() {
    Messaging::Handler::Open();
    frameTimer_ = FrameSync::FrameSyncTimer::Create();
    frameTimer_->Start();
    renderDevice_ = CoreGraphics::RenderDevice::Create();
    displayDevice_ = CoreGraphics::DisplayDevice::Create();
    shaderServer_ = CoreGraphics::ShaderServer::Create();
    resourceManager_ = Resources::ResourceManager::Create();
    sharedResourceServer_ = Resources::SharedResourceServer::Create();
    // When no factory is returned, every extension step below is skipped and each frame is only a
    // cleared back buffer.
    if (RenderExtensionFactory factory = GetRenderExtensionFactory()) {
        extension_ = factory();
        // The extension is made active before its servers are created, and is cleared only in
        // Close after they have been released.
        SetActiveRenderExtension(extension_.get());
        extension_->CreateServers();
    }
    textRenderer_ = CoreGraphics::TextRenderer::Create();
    if (extension_) extension_->CreateRenderers();
}

void GraphicsHandler::Close() {
    // Shutdown runs before the extension releases its servers and before the references drop, so
    // the servers are closed while they still exist.
    if (setUp_) ShutdownGraphics();
    if (extension_) extension_->ReleaseServers();
    resourceManager_ = nullptr;
    sharedResourceServer_ = nullptr;
    shaderServer_ = nullptr;
    displayDevice_ = nullptr;
    renderDevice_ = nullptr;
    textRenderer_ = nullptr;
    if (extension_) {
        SetActiveRenderExtension(nullptr);
        extension_.reset();
    }
    frameTimer_->Stop();
    frameTimer_ = nullptr;
    Messaging::Handler::Close();
}

void GraphicsHandler::SetupGraphicsServers() {
    // The display device, already holding the settings OnSetupGraphics copied in, opens before the
    // render device; a failing Open goes to Error.
    if (!displayDevice_->Open()) Error("GraphicsHandler: failed to open display device!");
    if (!renderDevice_->Open()) Error("GraphicsHandler: failed to open render device!");
    shaderServer_->Open();
    resourceManager_->Open();
    textRenderer_->Open();

    // Builds one mapper per texture class and attaches it to the resource manager. Each mapper
    // names the resource class, its loader, ManagedTexture as the managed wrapper, and a
    // placeholder resource id.
    auto attach = [this](const Rtti& resourceClass, const Rtti& loaderClass) {
        RefPtr<Resources::SimpleResourceMapper> mapper = Resources::SimpleResourceMapper::Create();
        mapper->SetPlaceholderResourceId("tex:system/placeholder.dds");
        mapper->SetResourceClass(resourceClass);
        mapper->SetResourceLoaderClass(loaderClass);
        mapper->SetManagedResourceClass(Resources::ManagedTexture::RTTI);
        resourceManager_->AttachMapper(mapper.Get());
    };
    attach(CoreGraphics::Texture::RTTI, CoreGraphics::StreamTextureLoader::RTTI);
    // The extension's mappers are attached between the two texture mappers, so the attach order is
    // plain texture, extension, then grayscale.
    if (extension_) extension_->AttachMappers(*resourceManager_);
    attach(CoreGraphics::GrayScaleTexture::RTTI, CoreGraphics::StreamTextureLoader::RTTI);

    if (extension_) extension_->OpenServers();
    // Set only after every server has opened, so DoWork and Close treat graphics as set up from
    // this point on.
    setUp_ = true;
}

void GraphicsHandler::ShutdownGraphics() {
    setUp_ = false;
    // Renderers and text close before the shader server and the devices; the resource manager
    // closes last.
    if (extension_) extension_->CloseRenderers();
    textRenderer_->Close();
    if (extension_) extension_->CloseFonts();
    shaderServer_->Close();
    renderDevice_->Close();
    displayDevice_->Close();
    resourceManager_->Close();
}

void GraphicsHandler::DoWork() {
    if (!setUp_) return;
    displayDevice_->ProcessWindowMessages();
    resourceManager_->Prepare();
    frameTimer_->UpdateTimeFromTimer();
    // When BeginFrame fails the frame is skipped entirely: no text is drawn and nothing is
    // presented.
    if (!renderDevice_->BeginFrame()) return;
    bool repeated = false;
    if (extension_) {
        extension_->Update(frameTimer_->GetTime());
        extension_->Render();
        // Records whether the extension reported repeating its last frame; this picks
        // PresentUnchanged over Present below.
        repeated = extension_->RepeatedLastFrame();
    } else {
        // Without the interface renderer the frame is the cleared back buffer.
        RefPtr<CoreGraphics::RenderTarget> target = renderDevice_->GetDefaultRenderTarget();
        target->SetClearFlags(Base::RenderTargetBase::ClearColor);
        renderDevice_->BeginPass(target, nullptr);
        renderDevice_->EndPass();
    }
    // Debug text goes over the interface's picture: a frame with text is handed to the
    // window, and the next one is drawn in full.
    const bool text = !CoreGraphics::TextRenderer::Instance()->GetTextLines().IsEmpty();
    CoreGraphics::TextRenderer::Instance()->DrawTextLines();
    if (text && extension_) extension_->ForgetLastFrame();
    renderDevice_->EndFrame();
    // For example, repeated true with no text lines uses PresentUnchanged; repeated true with
    // text, or repeated false, calls Present.
    if (repeated && !text) {
        renderDevice_->PresentUnchanged();
    } else {
        renderDevice_->Present();
    }
}

bool GraphicsHandler::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    Messaging::Message* m = msg.Get();
    // Messages are matched by id in this order. Any match returns true even if its branch did
    // nothing, such as MagicChangeImage when there is no extension.
    if (m->CheckId(SetupGraphics::Id)) {
        OnSetupGraphics(static_cast<SetupGraphics*>(m));
    } else if (m->CheckId(SetSystemCursor::Id)) {
        auto* cursor = static_cast<SetSystemCursor*>(m);
        // The shape is 0 when hidden, 2 for the cursor named IDC_HAND, and 1 for any other visible
        // cursor name.
        const int32_t shape = !cursor->GetVisible() ? 0 : cursor->GetCursorName() == "IDC_HAND" ? 2 : 1;
        displayDevice_->GetWindowSystem()->SetSystemCursor(shape);
    } else if (m->CheckId(HideWindow::Id)) {
        displayDevice_->GetWindowSystem()->HideWindow();
    } else if (m->CheckId(GetFPS::Id)) {
        // The answer is 0 without an extension; otherwise the extension's value is truncated to an
        // integer.
        static_cast<GetFPS*>(m)->SetFramesPerSecond(extension_ ? int32_t(extension_->GetFramesPerSecond()) : 0);
    } else if (m->CheckId(SetFullScreen::Id)) {
        const bool fullScreen = static_cast<SetFullScreen*>(m)->GetFullScreenFlag();
        // Only a real change switches the device and clears the extension's text cache; asking for
        // the current state does nothing.
        if (displayDevice_->IsFullscreen() != fullScreen) {
            displayDevice_->SetFullscreen(fullScreen);
            if (extension_) extension_->ClearTextCache();
        }
    } else if (m->CheckId(GetCurrentAdapterDisplayMode::Id)) {
        auto* query = static_cast<GetCurrentAdapterDisplayMode*>(m);
        query->SetDisplayMode(displayDevice_->GetCurrentAdapterDisplayMode(query->GetAdapter()));
    } else if (m->CheckId(GetCurrentDisplayMode::Id)) {
        static_cast<GetCurrentDisplayMode*>(m)->SetDisplayMode(displayDevice_->GetDisplayMode());
    } else if (m->CheckId(GetAdapterInfo::Id)) {
        auto* query = static_cast<GetAdapterInfo*>(m);
        query->SetInfo(displayDevice_->GetAdapterInfo(query->GetAdapter()));
    } else if (m->CheckId(SaveScreenshot::Id)) {
        OnSaveScreenshot(static_cast<SaveScreenshot*>(m));
    } else if (m->CheckId(AudioInit::Id)) {
        // The answer is a null handle when no display device exists.
        static_cast<AudioInit*>(m)->SetWindowHandle(displayDevice_ ? displayDevice_->GetHwnd() : nullptr);
    } else if (m->CheckId(MagicChangeImage::Id)) {
        if (extension_) extension_->ChangeEmitterImage(static_cast<MagicChangeImage*>(m)->GetValues());
    } else {
        // An unmatched id returns whatever the extension answers, or false when there is no
        // extension.
        return extension_ ? extension_->HandleMessage(msg) : false;
    }
    return true;
}

void GraphicsHandler::OnSetupGraphics(SetupGraphics* msg) {
    // Every setting except the windowed-allowed flag is copied; the device keeps its own value of
    // that flag.
    displayDevice_->SetAdapter(msg->GetAdapter());
    displayDevice_->SetDisplayMode(msg->GetDisplayMode());
    displayDevice_->SetAntiAliasQuality(msg->GetAntiAliasQuality());
    displayDevice_->SetFullscreenFlag(msg->GetFullScreen());
    displayDevice_->SetPortrait(msg->GetPortrait());
    displayDevice_->SetFitToMonitor(msg->GetFitToMonitor());
    displayDevice_->SetSpareFlag(msg->GetSpareFlag());
    displayDevice_->SetAlwaysOnTop(msg->GetAlwaysOnTop());
    displayDevice_->SetVerticalSyncEnabled(msg->GetVerticalSync());
    displayDevice_->SetIconName(msg->GetIconName());
    displayDevice_->SetWindowTitle(msg->GetWindowTitle());
    displayDevice_->SetParentWindow(msg->GetParentWindow());
    SetupGraphicsServers();
    // After opening, the device's own mode, full-screen flag and adapter are written back as the
    // reply, whatever Open settled on.
    msg->SetActualDisplayMode(displayDevice_->GetDisplayMode());
    msg->SetActualFullScreen(displayDevice_->IsFullscreen());
    msg->SetActualAdapter(displayDevice_->GetAdapter());
}

void GraphicsHandler::OnSaveScreenshot(SaveScreenshot* msg) {
    if (!renderDevice_->IsOpen()) return;  // nothing drawn yet
    RefPtr<IO::Stream> stream = IO::IoServer::Instance()->CreateStream(msg->GetLocation());
    CoreGraphics::ImageFileFormat::Code format = CoreGraphics::ImageFileFormat::FromString(msg->GetImageFormat());
    // Any format name FromString does not recognise falls back to PNG.
    if (format == CoreGraphics::ImageFileFormat::InvalidImageFileFormat) format = CoreGraphics::ImageFileFormat::PNG;
    renderDevice_->SaveScreenshot(format, stream);
}

}  // namespace Graphics
