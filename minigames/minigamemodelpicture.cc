/*
 * Fills the picture from a model that is loaded synchronously with a one-off loader, read and
 * unloaded again; the model's corners give the size and its texture coordinates give the
 * rectangle.
 */
#include "minigames/minigamemodelpicture.h"

#include "coreui/render/uirenderer.h"
#include "scene2d/q2dmodel.h"
#include "scene2d/q2dmodelloader.h"

bool MiniGameModelPicture::Load(const String& modelName) {
    *this = MiniGameModelPicture();
    if (modelName.IsEmpty()) return false;
    RefPtr<Q2D::Q2DModel> model = Q2D::Q2DModel::Create();
    model->SetResourceId("qmdl:" + modelName + ".qmdl");
    model->SetLoader(Q2D::Q2DModelLoader::Create());
    // Synchronous, so Load returns the final state and the model's values can be read at once.
    model->SetAsyncEnabled(false);
    const bool loaded = model->Load() == Resources::Resource::Loaded;
    model->SetLoader(nullptr);
    if (loaded) {
        texture = model->GetTextureName();
        // Corners 0 to 1 span the width and corners 0 to 3 the height; e.g. x of 10 and 74 gives w
        // 64.
        const float w = model->GetCorner(1).x() - model->GetCorner(0).x();
        const float h = model->GetCorner(3).y() - model->GetCorner(0).y();
        size = float2(w, h);
        const float2& position = model->GetPosition();
        centre = position.x() >= 0.0f && position.y() >= 0.0f ? float2(position.x() + w / 2.0f, position.y() + h / 2.0f)
                                                                : float2(0.0f, 0.0f);
        uv = float4(model->GetTextureCoord(0).x(), model->GetTextureCoord(0).y(), model->GetTextureCoord(2).x(),
                    model->GetTextureCoord(2).y());
        if (CoreUI::UIRenderer::HasInstance() && !texture.IsEmpty()) CoreUI::UIRenderer::Instance()->LoadTexture(texture, true);
    }
    model->Unload();
    return loaded;
}
