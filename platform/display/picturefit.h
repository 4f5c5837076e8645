// Where a picture goes in an area of another shape when it keeps its own: the back buffer
// shown in a window, the game's 4:3 screen in a full-screen back buffer, and the mouse
// mapped back through the same rectangle.
#pragma once

namespace Platform {

/// A rectangle in pixels; fractions are kept, so a mapping back through it is exact.
struct PictureRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

/// The largest rectangle of the picture's shape that fits the area, centred: bars at the
/// sides of a wider area, above and below a narrower one, none when the shapes agree.
PictureRect FitPicture(float pictureWidth, float pictureHeight, float areaWidth, float areaHeight);

}  // namespace Platform
