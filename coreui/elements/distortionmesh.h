// DistortionMesh: cuts its picture into a grid of cells and moves the cells with a
// sine/cosine wobble whose amplitude ramps up over a period and drops back. Created by
// class name only (layouts cannot name it); its grid is built by BuildGrid.
#pragma once

#include <cstdint>

#include "coreui/element.h"
#include "foundation/util/fixedarray.h"

namespace CoreUI {

class DistortionMesh : public Element {
    VANTRIS_DECLARE_CLASS(DistortionMesh)
public:
    /// Radius of the wobble at full amplitude, in pixels.
    static constexpr float Amplitude = 7.0f;

    DistortionMesh();
    ~DistortionMesh() override;

    /// The base registration only: the cells take their ids when the grid is built.
    void Register() override;
    /// Offset step, then apply step; no animator and no children.
    void Update() override;
    /// Renders every cell.
    void Render() override;
    /// Hides every cell.
    void HideRender() override;

    /// Makes rows x columns cells of the element's size, texture and texture rectangle.
    void BuildGrid();
    /// The element's texture name; the record is rebuilt.
    void SetTexture(const String& name);
    void SetGrid(int32_t rows, int32_t columns);
    void SetMode(int32_t mode) { mode_ = mode; }
    void SetPeriod(float seconds) { period_ = seconds; }
    float GetClock() const { return clock_; }
    int32_t GetNumCells() const { return cells_.Size(); }
    const RefPtr<Element>& GetCell(int32_t index) const { return cells_[index]; }
    const float2& GetOffset(int32_t index) const { return offsets_[index]; }

    /// Advances the ramp by the frame time and computes every cell's offset.
    void StepOffsets(float frameTime);
    /// Sets the cells' corners from the offsets.
    void ApplyOffsets();

private:
    FixedArray<RefPtr<Element>> cells_;
    FixedArray<float2> offsets_;
    int32_t rows_;
    int32_t columns_;
    float cellHeight_;
    float cellWidth_;
    float period_;
    float clock_;
    int32_t mode_;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::DistortionMesh);
