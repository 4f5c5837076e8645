/*
 * Holds the widget manager's per-thread registration; the destructor clears the slot only while
 * this partner is still the one registered.
 */
#include "scene2d/widgetpartner.h"

namespace Q2D {

namespace {
thread_local WidgetPartner* registeredWidgetPartner = nullptr;
}  // namespace

WidgetPartner::~WidgetPartner() {
    if (registeredWidgetPartner == this) registeredWidgetPartner = nullptr;
}

WidgetPartner* WidgetPartner::Get() { return registeredWidgetPartner; }

void WidgetPartner::Set(WidgetPartner* partner) { registeredWidgetPartner = partner; }

}  // namespace Q2D
