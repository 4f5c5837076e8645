/*
 * Scrolls an entity's texture horizontally by shifting its four UVs over game time, then restores
 * them. ParseArgs reads the entity and "time" and captures the UVs at that moment. Execute uses
 * that capture as a fixed starting point, and elapsed keeps progress between frames.
 */
#include "script/actions/moveuv.h"

#include "game/gametimesource.h"
#include "script/partners.h"
#include "scene2d/modelaccess.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::MoveUV, "MOUV", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::MoveUV)

namespace Actions {

MoveUV::MoveUV() : elapsed(0.0f), time(0.0f) {}

MoveUV::~MoveUV() = default;

namespace {

Q2D::ModelAccess* MoveUvModelOf(Game::Entity* entity) {
    return Script::Partners::FindPropertyAs<Q2D::ModelAccess>(entity, "Q2DGraphicsFeature::Q2DGraphicsProperty");
}

}  // namespace

void MoveUV::ParseArgs(const CmdLine& args) {
    ActionEntFromArg::ParseArgs(args);
    Script::ScriptArgs::Read(args, "time", time);
    float2 uvs[4];
    Q2D::ModelAccess* model = MoveUvModelOf(entity.Get());
    if (model && model->GetUVs(uvs)) {
        for (const float2& uv : uvs) captured.Append(uv);
    }
}

bool MoveUV::Execute() {
    Q2D::ModelAccess* model = MoveUvModelOf(entity.Get());
    // Without a model, or without exactly four captured UVs, the action ends at once.
    if (!model || captured.Size() != 4) return false;
    if (time > elapsed) {
        elapsed += GameTimeSource::HasInstance() ? float(GameTimeSource::Instance()->GetFrameTime()) : 0.0f;
        if (elapsed > time) elapsed = time;
        // The shift grows linearly up to the gap between the x of UV 0 and UV 1; for example, UV 0
        // x of 1, UV 1 x of 0, time 2 and elapsed 1 give a shift of 0.5.
        const float shift = (captured[0].x() - captured[1].x()) * elapsed / time;
        float2 uvs[4];
        for (int32_t i = 0; i < 4; i++) uvs[i] = float2(captured[i].x() - shift, captured[i].y());
        model->SetUVs(uvs);
        return true;
    }
    // Once elapsed has reached time (or time is zero or less), the captured UVs are put back and
    // elapsed is rewound, so the action can run again.
    float2 uvs[4] = {captured[0], captured[1], captured[2], captured[3]};
    model->SetUVs(uvs);
    elapsed = 0.0f;
    return false;
}

}  // namespace Actions
