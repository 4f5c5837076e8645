// Joins the UI renderer, the font, particle and video servers and the CoreUI graphics
// handler to the graphics handler's open, set-up, frame, device-loss and shutdown
// sequences. The program registers it at start-up (RegisterUIRenderExtension), before
// graphics open.
#pragma once

#include <memory>

#include "render/display/renderextension.h"
#include "uirender/coreuigraphicshandler.h"
#include "uirender/coreuirenderer.h"
#include "uirender/fontserver.h"
#include "uirender/magicserver.h"
#include "uirender/videoserver.h"

class UIRenderExtension : public Graphics::RenderExtension {
public:
    void CreateServers() override;
    void CreateRenderers() override;
    void AttachMappers(Resources::ResourceManager& manager) override;
    void OpenServers() override;
    void CloseRenderers() override;
    void CloseFonts() override;
    void ReleaseServers() override;
    void Update(double time) override;
    void Render() override;
    bool RepeatedLastFrame() const override;
    void ForgetLastFrame() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    bool HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    float GetFramesPerSecond() override;
    void ChangeEmitterImage(const int32_t values[5]) override;
    void ClearTextCache() override;

private:
    RefPtr<QuarvelText::FontServer> fontServer_;
    RefPtr<Magic::MagicServer> magicServer_;
    RefPtr<QuarvelVideo::VideoServer> videoServer_;
    RefPtr<CoreUI::CoreUIRenderer> renderer_;
    RefPtr<CoreUIGraphicsHandler> handler_;
    double lastTime_ = 0.0;
    float framesPerSecond_ = 0.0f;
};

/// Makes every graphics handler opened from now on draw through the UI renderer.
void RegisterUIRenderExtension();
