/*
 * Splits the element into a grid of child elements and wobbles their corners. SetGrid and then
 * BuildGrid create the cells, each with its slice of the texture rectangle. Each Update runs
 * StepOffsets, which computes a per-cell offset from the game clock, and then ApplyOffsets, which
 * turns the offsets into corner positions. The wobble amplitude grows linearly over the period,
 * and the clock restarts once it reaches the period. Render and HideRender act only on the cells.
 */
#include "coreui/elements/distortionmesh.h"

#include <cmath>

#include "game/gametimesource.h"

// Not in the element registry: layouts cannot name it, code creates it by class name.
VANTRIS_IMPLEMENT_CLASS(CoreUI::DistortionMesh, "DIME", CoreUI::Element)

namespace CoreUI {

DistortionMesh::DistortionMesh()
    : rows_(0), columns_(0), cellHeight_(0.0f), cellWidth_(0.0f), period_(1.0f), clock_(0.0f), mode_(0) {}

DistortionMesh::~DistortionMesh() = default;

void DistortionMesh::Register() { Element::Register(); }

void DistortionMesh::SetTexture(const String& name) {
    texture = name;
    dirty = true;
}

void DistortionMesh::SetGrid(int32_t rows, int32_t columns) {
    // Zero or negative counts become 0, and BuildGrid then creates no cells.
    rows_ = rows > 0 ? rows : 0;
    columns_ = columns > 0 ? columns : 0;
}

void DistortionMesh::BuildGrid() {
    const float2 size = GetSize();
    const int32_t count = rows_ * columns_;
    cells_.SetSize(count);
    offsets_.SetSize(count);
    // With an empty grid, the early return skips dividing by the zero counts and leaves the cell
    // sizes at their previous values.
    if (count == 0) return;
    cellWidth_ = size.x() / float(columns_);
    cellHeight_ = size.y() / float(rows_);
    const float4& uv = GetUV();
    const float du = (uv.z() - uv.x()) / float(columns_);
    const float dv = (uv.w() - uv.y()) / float(rows_);
    for (int32_t i = 0; i < rows_; i++) {
        for (int32_t j = 0; j < columns_; j++) {
            // Cells are stored row by row, and cell k draws at drawOrder + k, so each cell gets a
            // distinct draw order.
            const int32_t k = i * columns_ + j;
            RefPtr<Element> cell = Element::Create();
            cell->SetSize(float2(cellWidth_, cellHeight_));
            cell->texture = GetTextureName();
            cell->drawOrder = drawOrder + k;
            cell->SetColor(GetColor());
            // Example: uv (0, 0, 1, 1) on a 2 x 4 grid gives du 0.25 and dv 0.5. The cell in row
            // 1, column 2 then samples (0.5, 0.5, 0.75, 1).
            cell->SetUV(float4(uv.x() + j * du, uv.y() + i * dv, uv.x() + (j + 1) * du, uv.y() + (i + 1) * dv));
            cell->Register();
            cell->dirty = true;
            cells_[k] = cell;
            offsets_[k] = float2(0.0f, 0.0f);
        }
    }
}

void DistortionMesh::Update() {
    const float frameTime = GameTimeSource::HasInstance() ? float(GameTimeSource::Instance()->GetFrameTime()) : 0.0f;
    StepOffsets(frameTime);
    ApplyOffsets();
}

void DistortionMesh::StepOffsets(float frameTime) {
    clock_ += frameTime;
    // Clamping to the period makes the ramp reach exactly 1 and lets the equality test below
    // restart the clock.
    if (clock_ > period_) clock_ = period_;
    // A period of zero or less keeps the ramp at 0, so only the mode's fixed part remains.
    const float ramp = period_ > 0.0f ? clock_ / period_ : 0.0f;
    for (int32_t i = 0; i < rows_; i++) {
        for (int32_t j = 0; j < columns_; j++) {
            const float s = float(i + j) / 2.0f + 2.0f * clock_;
            float x = Amplitude * std::cos(s) * ramp;
            float y = Amplitude * std::sin(s) * ramp;
            if (mode_ == 0) {
                // Mode 0 adds the cell's far edge and mode 2 a half-cell shift based on the
                // previous row and column. Any other mode leaves just the wobble.
                x += float(j + 1) * cellWidth_;
                y += float(i + 1) * cellHeight_;
            } else if (mode_ == 2) {
                x += float(i - 1) * cellWidth_ / 2.0f;
                y += float(j - 1) * cellHeight_ / 2.0f;
            }
            offsets_[i * columns_ + j] = float2(x, y);
        }
    }
    // Example: with period 1, a clock of 0.9 plus a 0.2 frame clamps to 1, uses ramp 1 for this
    // step, then restarts at 0.
    if (clock_ == period_) clock_ = 0.0f;
}

void DistortionMesh::ApplyOffsets() {
    if (cells_.Size() == 0) return;
    const float2 centre = GetPosition();
    const float2 size = GetSize();
    const float left = centre.x() - size.x() / 2.0f;
    const float top = centre.y() - size.y() / 2.0f;
    for (int32_t i = 0; i < rows_; i++) {
        for (int32_t j = 0; j < columns_; j++) {
            const int32_t k = i * columns_ + j;
            // The last column and row are pinned to the element's edges, so the grid always
            // reaches its full width and height. Other cells take their right and bottom edges
            // from their offset, measured from the element's top-left corner.
            const float right = j == columns_ - 1 ? left + size.x() : left + offsets_[k].x();
            const float bottom = i == rows_ - 1 ? top + size.y() : top + offsets_[k].y();
            FixedArray<float2> corners(4);
            corners[0] = float2(left, top);
            corners[1] = float2(left, bottom);
            corners[2] = float2(right, bottom);
            corners[3] = float2(right, top);
            cells_[k]->SetCornerOffsets(corners);
        }
    }
}

void DistortionMesh::Render() {
    for (int32_t k = 0; k < cells_.Size(); k++) cells_[k]->Render();
}

void DistortionMesh::HideRender() {
    for (int32_t k = 0; k < cells_.Size(); k++) cells_[k]->HideRender();
    dirty = true;
}

}  // namespace CoreUI
