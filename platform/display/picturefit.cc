#include "platform/display/picturefit.h"

namespace Platform {

PictureRect FitPicture(float pictureWidth, float pictureHeight, float areaWidth, float areaHeight) {
    PictureRect rect;
    // The bars at the sides first: the picture as high as the area.
    rect.x = (areaWidth - pictureWidth * (areaHeight / pictureHeight)) / 2.0f;
    if (rect.x >= 0.0f) {
        rect.width = areaWidth - 2.0f * rect.x;
        rect.height = areaHeight;
        return rect;
    }
    // A narrower area: the picture as wide as the area, bars above and below.
    rect.x = 0.0f;
    rect.y = (areaHeight - areaWidth * pictureHeight / pictureWidth) / 2.0f;
    rect.width = areaWidth;
    rect.height = areaHeight - 2.0f * rect.y;
    return rect;
}

}  // namespace Platform
