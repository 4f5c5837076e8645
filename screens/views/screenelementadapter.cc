/*
 * Sets the wrapped element's draw order and flags the element dirty.
 */
#include "screens/views/screenelementadapter.h"

void ScreenElementAdapter::SetDrawOrder(int32_t order) {
    element_->drawOrder = order;
    element_->dirty = true;
}
