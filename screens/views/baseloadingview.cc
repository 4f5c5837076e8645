#include "screens/views/baseloadingview.h"

VANTRIS_IMPLEMENT_CLASS(BaseLoadingView, "BLDV", ViewContainer)

BaseLoadingView::BaseLoadingView() : progressLimit_(1.0f), progress_(0.0f), fadeElapsed_(0.0f), fading_(false) {}

BaseLoadingView::~BaseLoadingView() = default;

void BaseLoadingView::HandleMessage(const RefPtr<Messaging::Message>& /*msg*/) {}

void BaseLoadingView::OnActivate() { ViewContainer::OnActivate(); }

void BaseLoadingView::OnDeactivate() { ViewContainer::OnDeactivate(); }

void BaseLoadingView::OnFrame() {}

void BaseLoadingView::SetProgress(float progress) { progress_ = progress < progressLimit_ ? progress : progressLimit_; }

void BaseLoadingView::OnShowLoadScreen(const String& /*phase*/) {}

void BaseLoadingView::OnHideLoadScreen() {}

void BaseLoadingView::RequestCapture(bool /*ready*/) {}

void BaseLoadingView::FitPictureToDisplay() {}

void BaseLoadingView::ShowSwitchElements(bool /*show*/) {}
