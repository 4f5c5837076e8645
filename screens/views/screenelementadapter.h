// ScreenElementAdapter: an interface element of a screen as the scene properties drive it
// (Script::ScreenElement), passed through to the CoreUI element it wraps.
#pragma once

#include "coreui/element.h"
#include "foundation/core/ptr.h"
#include "script/partners/playscreenpartner.h"

class ScreenElementAdapter : public Script::ScreenElement {
public:
    explicit ScreenElementAdapter(const RefPtr<CoreUI::Element>& element) : element_(element) {}

    void SetVisible(bool visible) override { element_->SetVisible(visible); }
    void SetPosition(const float2& position) override { element_->SetPosition(position); }
    float2 GetPosition() const override { return element_->GetPosition(); }
    void SetSize(const float2& size) override { element_->SetSize(size); }
    float2 GetSize() const override { return element_->GetSize(); }
    void SetColor(const float4& colour) override { element_->SetColor(colour); }
    void SetDrawOrder(int32_t order) override;
    void Render() override { element_->Render(); }

    const RefPtr<CoreUI::Element>& GetElement() const { return element_; }

private:
    RefPtr<CoreUI::Element> element_;
};
