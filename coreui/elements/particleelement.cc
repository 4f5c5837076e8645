/*
 * Shows a particle effect by sending a particle record to the UIRenderer whenever the element is
 * dirty. A one-shot effect learns of its end through a ParticleFinished query sent to the graphics
 * interface. Render sets started_, so the query goes out only after the first record. Update sends
 * the query once and then polls it each frame until the renderer marks it handled and finished.
 * After that, done_ stops both rendering and polling. A looping effect never posts the query.
 */
#include "coreui/elements/particleelement.h"

#include "coreui/elements/label.h"
#include "coreui/render/uirenderer.h"
#include "coreui/uianimator.h"
#include "io/xmlreader.h"
#include "render/display/graphicsinterface.h"

namespace CoreUI {

VANTRIS_IMPLEMENT_ELEMENT_CLASS(ParticleElement, "UIPE", Element)

ParticleElement::ParticleElement()
    : loop_(true),
      positionMode_(false),
      finished_(false),
      started_(false),
      queryPosted_(false),
      done_(false),
      finishedMessage_(ParticleFinished::Create()),
      imageParams_{0, 0, 0, 0, 0, 0} {
    SetIgnoreInput(true);
    finishedMessage_->finished = false;
    // Register sets this again once the element has its registered render id.
    finishedMessage_->id = GetRenderId();
}

ParticleElement::~ParticleElement() = default;

void ParticleElement::ParseXmlAttributes(IO::XmlReader* reader) {
    Element::ParseXmlAttributes(reader);
    SetEffectName(reader->GetString("ptc"));
    loop_ = reader->HasAttr("loop") ? reader->GetBool("loop") : true;
    // Never hit by the mouse, whatever the common attributes said.
    SetIgnoreInput(true);
    dirty = true;
}

void ParticleElement::Register() {
    if (IsRegistered()) return;
    Element::Register();
    // The end-of-effect query names the effect by the id it is registered under.
    finishedMessage_->id = GetRenderId();
}

void ParticleElement::Update() {
    if (IsVisible()) {
        if (animator.IsValid()) {
            RefPtr<UIAnimator> anim = animator;
            anim->Step(Label::FrameTime());
            if (anim->HasPosition()) SetPosition(anim->GetPosition());
            dirty = true;
            if (!anim->IsRunning()) animator = nullptr;
        }
        for (int32_t i = 0; i < GetChildren().Size(); i++) GetChildren()[i]->Update();
    }
    // There is nothing to ask before the first record is sent, once the end is known, or for a
    // looping effect.
    if (!started_ || done_ || loop_) return;
    if (!queryPosted_) {
        if (Graphics::GraphicsInterface::HasInstance()) {
            Graphics::GraphicsInterface::Instance()->Send(finishedMessage_.Cast<Messaging::Message>());
        }
        queryPosted_ = true;
    } else if (finishedMessage_->Handled() && finishedMessage_->finished) {
        finished_ = true;
        done_ = true;
    }
}

void ParticleElement::Render() {
    if (done_ || !dirty) return;
    const int32_t order = RecordDrawOrder(1);
    // The emitter sits at the top-left corner of the rectangle (its centre without a size).
    const FloatRect& r = GetRect();
    UIRenderer::Instance()->AddParticle(GetRenderId(), order, point(r.left, r.top, 0.0f), GetColor(), effectName_,
                                        loop_, positionMode_, imageParams_[0], imageParams_[1], imageParams_[2],
                                        imageParams_[3], imageParams_[4], imageParams_[5]);
    started_ = true;
    dirty = false;
}

void ParticleElement::SetEffectName(const String& name) {
    // For example, "spark" becomes "spark/spark".
    effectName_ = name + "/" + name;
    dirty = true;
}

void ParticleElement::SetLoop(bool loop) {
    loop_ = loop;
    dirty = true;
}

}  // namespace CoreUI
