#include "scene2d/widgetpartner.h"

namespace Q2D {

namespace {
thread_local WidgetPartner* registered = nullptr;
}  // namespace

WidgetPartner::~WidgetPartner() {
    if (registered == this) registered = nullptr;
}

WidgetPartner* WidgetPartner::Get() { return registered; }

void WidgetPartner::Set(WidgetPartner* partner) { registered = partner; }

}  // namespace Q2D
