/*
 * Routes each message to the one renderer instance: the message id picks a branch, the message is
 * cast to that type, and its fields become the arguments of one renderer call. A matched branch
 * reports the message handled, while an unknown id, or no renderer yet, reports it unhandled.
 * Completion messages are handed over whole, since the renderer keeps them to answer later.
 */
#include "uirender/coreuigraphicshandler.h"

#include "coreui/render/messages/flushalluielements.h"
#include "coreui/render/messages/flushuielement.h"
#include "coreui/render/messages/loaduigraytexture.h"
#include "coreui/render/messages/loaduitexture.h"
#include "coreui/render/messages/renderuielements.h"
#include "coreui/render/messages/setelementrender.h"
#include "coreui/render/messages/setpause.h"
#include "coreui/render/messages/texturegarbageenable.h"
#include "coreui/render/messages/unloaduitexture.h"
#include "coreui/render/messages/updateuielement.h"
#include "render/display/messages/setcursorelement.h"
#include "uirender/coreuirenderer.h"

VANTRIS_IMPLEMENT_CLASS(CoreUIGraphicsHandler, "UIGH", Interface::InterfaceHandlerBase)

bool CoreUIGraphicsHandler::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    using namespace CoreUI;
    // Checked first: before the renderer exists, or after it is gone, every message stays
    // unhandled.
    if (!CoreUIRenderer::HasInstance()) return false;
    CoreUIRenderer* renderer = CoreUIRenderer::Instance();
    Messaging::Message* m = msg.Get();
    if (m->CheckId(RenderUIElements::Id)) {
        auto* render = static_cast<RenderUIElements*>(m);
        // Given records may be moved out of the message into the renderer's table, so the
        // message's records are not to be relied on afterwards; otherwise they are copied.
        if (render->recordsGiven)
            renderer->TakeRenderElements(render->records);
        else
            renderer->SetRenderElements(render->records);
    } else if (m->CheckId(FlushAllUIElements::Id)) {
        renderer->FlushAllElements(static_cast<FlushAllUIElements*>(m)->threadId);
    } else if (m->CheckId(Graphics::SetCursorElement::Id)) {
        auto* cursor = static_cast<Graphics::SetCursorElement*>(m);
        // The cursor element's id and rect are only stored here; nothing is drawn by this call.
        renderer->SetCursorElement(cursor->GetRenderId(), cursor->GetRect());
    } else if (m->CheckId(FlushUIElement::Id)) {
        // Fading is allowed, so a record with a fade-out time goes on showing as a fading copy
        // instead of vanishing at once.
        renderer->FlushElement(static_cast<FlushUIElement*>(m)->record, true);
    } else if (m->CheckId(LoadUITexture::Id)) {
        auto* load = static_cast<LoadUITexture*>(m);
        renderer->LoadTexture(load->name, load->keep, false);
    } else if (m->CheckId(UnLoadUITexture::Id)) {
        auto* unload = static_cast<UnLoadUITexture*>(m);
        // Unloading discards the texture entry outright; releasing only clears its keep mark and
        // leaves it loaded.
        if (unload->unload)
            renderer->UnloadTexture(unload->name);
        else
            renderer->ReleaseTexture(unload->name);
    } else if (m->CheckId(UpdateUIElement::Id)) {
        renderer->UpdateElements(static_cast<UpdateUIElement*>(m)->records);
    } else if (m->CheckId(ParticleFinished::Id)) {
        // The renderer keeps only the first query per id and answers it when that particle is
        // flushed or restarted.
        renderer->OnParticleFinished(static_cast<ParticleFinished*>(m));
    } else if (m->CheckId(VideoFinished::Id)) {
        renderer->OnVideoFinished(static_cast<VideoFinished*>(m));
    } else if (m->CheckId(EffectFinished::Id)) {
        renderer->OnEffectFinished(static_cast<EffectFinished*>(m));
    } else if (m->CheckId(LoadFinished::Id)) {
        renderer->OnLoadFinished(static_cast<LoadFinished*>(m));
    } else if (m->CheckId(TextureGarbageEnable::Id)) {
        renderer->SetTextureGarbageEnabled(static_cast<TextureGarbageEnable*>(m)->enable);
    } else if (m->CheckId(SetElementRender::Id)) {
        auto* set = static_cast<SetElementRender*>(m);
        renderer->SetHiddenKind(set->kind, set->hide);
    } else if (m->CheckId(Graphics::LinkElementToCursor::Id)) {
        renderer->LinkElementToCursor(static_cast<Graphics::LinkElementToCursor*>(m));
    } else if (m->CheckId(Graphics::UnLinkElementFromCursor::Id)) {
        renderer->UnLinkElementFromCursor(static_cast<Graphics::UnLinkElementFromCursor*>(m));
    } else if (m->CheckId(LoadUIGrayTexture::Id)) {
        renderer->LoadGrayTexture(static_cast<LoadUIGrayTexture*>(m)->name);
    } else if (m->CheckId(SetPause::Id)) {
        renderer->SetPause(static_cast<SetPause*>(m)->paused);
    } else {
        return false;
    }
    return true;
}
