#include "screens/views/basepauseview.h"

VANTRIS_IMPLEMENT_CLASS(BasePauseView, "BPDV", ViewContainer)

BasePauseView::BasePauseView() : paused_(false) {}

BasePauseView::~BasePauseView() = default;

void BasePauseView::HandleMessage(const RefPtr<Messaging::Message>& /*msg*/) {}

void BasePauseView::OnActivate() { ViewContainer::OnActivate(); }

void BasePauseView::OnDeactivate() { ViewContainer::OnDeactivate(); }

void BasePauseView::Pause() {}

void BasePauseView::Resume() {}
