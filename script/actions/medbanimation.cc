/*
 * Animates a vertical wipe of an entity's quad by rewriting its four corners and texture
 * coordinates on each frame. ParseArgs reads the entity, "time" and "direction", and takes a
 * snapshot of the quad's UVs and corners at that moment. Execute interpolates from that snapshot
 * using game time, so the model must already exist when the line is parsed. elapsed carries
 * progress between calls and returns to zero when the wipe ends.
 */
#include "script/actions/medbanimation.h"

#include "foundation/core/debug.h"
#include "game/gametimesource.h"
#include "script/partners.h"
#include "script/partners/modelaccess.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::MedbAnimation, "MEAN", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::MedbAnimation)

namespace Actions {

MedbAnimation::MedbAnimation() : elapsed(0.0f), time(0.0f) {}

MedbAnimation::~MedbAnimation() = default;

namespace {

Script::ModelAccess* ModelOf(Game::Entity* entity) {
    return Script::Partners::FindPropertyAs<Script::ModelAccess>(entity, "Q2DGraphicsFeature::Q2DGraphicsProperty");
}

}  // namespace

void MedbAnimation::ParseArgs(const CmdLine& args) {
    ActionEntFromArg::ParseArgs(args);
    Script::ScriptArgs::Read(args, "time", time);
    Script::ScriptArgs::Read(args, "direction", direction);
    float2 uvs[4];
    float4 corners[4];
    Script::ModelAccess* model = ModelOf(entity.Get());
    // Both getters must succeed; otherwise nothing is captured, and Execute returns false on every
    // call.
    if (model && model->GetUVs(uvs) && model->GetCorners(corners)) {
        for (int32_t i = 0; i < 4; i++) {
            capturedUVs.Append(uvs[i]);
            capturedCorners.Append(corners[i]);
        }
    }
}

bool MedbAnimation::Execute() {
    Script::ModelAccess* model = ModelOf(entity.Get());
    if (!model || capturedUVs.Size() != 4) return false;
    // Written as a negation, so a time of zero or less, or a wipe that is already complete, ends
    // the action and rewinds elapsed for the next run.
    if (!(time > elapsed)) {
        elapsed = 0.0f;
        return false;
    }
    elapsed += GameTimeSource::HasInstance() ? float(GameTimeSource::Instance()->GetFrameTime()) : 0.0f;
    // Clamped so that the last frame shows exactly the full wipe and p never goes above 1.
    if (elapsed > time) elapsed = time;
    const float2* t = capturedUVs.begin();
    const float4* c = capturedCorners.begin();
    // Progress p runs from 0 to 1; for example, time 2 s and elapsed 0.5 s give p 0.25.
    const float p = elapsed / time;
    const float fullHeight = c[2].y() - c[0].y();
    const float shown = fullHeight * p;
    // The texture span is cut in step with the shown height: a quad 100 units tall with UV y
    // running from 0 to 1 and p 0.25 gives shown 25 and part 0.25. A quad of zero height moves no
    // UVs.
    const float part = fullHeight != 0.0f ? (t[2].y() - t[0].y()) * shown / fullHeight : 0.0f;
    float2 uvs[4] = {t[0], t[1], t[2], t[3]};
    float4 corners[4] = {c[0], c[1], c[2], c[3]};
    // Each direction moves one edge by shown (corners 0 and 1, or corners 2 and 3) and its UVs by
    // part, so the picture is cropped rather than squeezed.
    if (direction == "HideDownUp") {
        corners[2].y() = c[2].y() - shown;
        corners[3].y() = c[3].y() - shown;
        uvs[2] = float2(t[2].x(), t[2].y() - part);
        uvs[3] = float2(t[3].x(), t[3].y() - part);
    } else if (direction == "ShowDownUp") {
        corners[0].y() = c[2].y() - shown;
        corners[1].y() = c[3].y() - shown;
        uvs[0] = float2(t[0].x(), t[2].y() - part);
        uvs[1] = float2(t[1].x(), t[3].y() - part);
    } else if (direction == "ShowUpDown") {
        corners[2].y() = c[0].y() + shown;
        corners[3].y() = c[1].y() + shown;
        uvs[2] = float2(t[2].x(), t[0].y() + part);
        uvs[3] = float2(t[3].x(), t[1].y() + part);
    } else {
        // An unknown direction leaves the model as it is.
        Print("MedbAnimation warning! Unknown direction: %s!\n", direction.AsCharPtr());
        return true;
    }
    // Each corner gets w set to 1 before the corners go back to the model.
    for (float4& corner : corners) corner.w() = 1.0f;
    model->SetUVs(uvs);
    model->SetCorners(corners);
    return true;
}

}  // namespace Actions
