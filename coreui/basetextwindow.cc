/*
 * Shows one message at a time in a bound UI window. The window's "text" element serves as a
 * template for a generated "temp_text" element, the background grows to fit the measured text, and
 * a "patern" element is tiled across the background. SetWindow records the layout's size and
 * position, which later steps compare against and HideText restores. ShowMessage shows the text at
 * once, or leaves it for OnFrame after a delay. ShowText then reads the font, adds the text and
 * restores, fits and retiles the background, in that order. OnFrame must run every frame for
 * delayed shows and the done flag to advance.
 */
#include "coreui/basetextwindow.h"

#include <algorithm>
#include <cmath>

#include "coreui/canvas.h"
#include "coreui/elements/text.h"
#include "foundation/core/debug.h"
#include "game/configmanagerbase.h"
#include "game/gametimesource.h"
#include "script/partners.h"
#include "script/partners/fontpartner.h"

// Not an element: kept out of the element registry, so no layout can make one as an element.
VANTRIS_IMPLEMENT_CLASS(CoreUI::BaseTextWindow, "UITW", Core::RefCounted)

namespace CoreUI {

namespace {
// These are the ids of pieces that follow the background's bottom edge, in RestoreBackground and
// in BuildPatternTiles.
const char* const BottomPieces[] = {"rightbottom", "leftbottom"};

// The longest side in pixels a message window's layout may give: far beyond any screen,
// and small enough for every pixel count made from it to fit an int.
constexpr float MaxSide = 16384.0f;
// A background that would need more pattern tiles than this is left untiled.
constexpr int32_t MaxTiles = 16384;

// Whole pixels of a size. Sizes are kept normalised to the screen, so a 200-pixel side may
// read back as 199.99998: truncating that would lose a pixel that was never missing.
int32_t WholePixels(float pixels) {
    // Values are clamped, then truncated toward zero after adding 0.001. Example: 199.99998 gives
    // 200; a value that is not a number gives 0.
    if (std::isnan(pixels)) return 0;
    return int32_t(std::clamp(pixels, -MaxSide, MaxSide) + 1.0e-3f);
}

// A side a layout gave, kept to 0 ... MaxSide (nothing for one that is no number).
float CheckedSide(float side) { return std::isnan(side) ? 0.0f : std::clamp(side, 0.0f, MaxSide); }
}  // namespace

// messageCount starts at -1, so the first ShowMessage returns 0. A position of (-1, -1) means none
// was set, and ShowText then leaves the canvas where the layout put it. done starts true, so
// OnFrame counts no time before the first message.
BaseTextWindow::BaseTextWindow()
    : tilesBuilt(false), messageCount(-1), shownAt(0.0), position(-1.0f, -1.0f), layoutPosition(0.0f, 0.0f),
      window(Window::Create()), layoutSize(0.0f, 0.0f), done(true), doneTimer(0.0f), displayTime(DisplayTime),
      showPending(false), showDelay(0.0f), showRequestedAt(0.0), textFont("default"),
      textColour(1.0f, 1.0f, 1.0f, 1.0f) {
    cornerNames.Append("lefttop");
    cornerNames.Append("righttop");
    cornerNames.Append("leftbottom");
    cornerNames.Append("rightbottom");
}

BaseTextWindow::~BaseTextWindow() = default;

void BaseTextWindow::OnWindowBound() {}
void BaseTextWindow::OnLoad() {}
void BaseTextWindow::OnSave() {}
void BaseTextWindow::OnCloseButton() {}

// Returns 0 when no game time source exists, so every timestamp and elapsed time is 0 then.
double BaseTextWindow::Now() { return GameTimeSource::HasInstance() ? GameTimeSource::Instance()->GetTime() : 0.0; }

// Returns null when there is no window or no canvas, so every helper built on Child does nothing
// in that case.
RefPtr<Element> BaseTextWindow::Child(const String& id) const {
    if (!window.IsValid() || !window->GetCanvas().IsValid()) return nullptr;
    return window->GetCanvas()->FindChildById(id);
}

// layoutSize comes from the canvas, or from the background element if there is one. That size is
// the baseline that RestoreBackground and BuildPatternTiles compare with and that the Hide calls
// restore. Example: a background of 20000 × NaN is warned about and set to 16384 × 0.
void BaseTextWindow::SetWindow(const RefPtr<Window>& bound) {
    window = bound;
    const RefPtr<Canvas>& canvas = window.IsValid() ? window->GetCanvas() : RefPtr<Canvas>();
    title = window.IsValid() ? window->GetTitle() : String();
    if (canvas.IsValid()) {
        layoutSize = canvas->GetSize();
        if (RefPtr<Element> background = canvas->FindChildById("background")) {
            layoutSize = background->GetSize();
            // The background grows, moves its pieces and is tiled in whole pixels: a size
            // beyond any screen (or no number) is reported and brought into range first.
            const float2 checked(CheckedSide(layoutSize.x()), CheckedSide(layoutSize.y()));
            if (checked.x() != layoutSize.x() || checked.y() != layoutSize.y()) {
                Warning("BaseTextWindow: the background of window '%s' is %g x %g pixels, not 0 to %g; it is %g x %g\n",
                        title.AsCharPtr(), layoutSize.x(), layoutSize.y(), MaxSide, checked.x(), checked.y());
                background->SetSize(checked);
                layoutSize = checked;
            }
        }
        layoutPosition = canvas->GetPosition();
    }
    // The hook runs last, so subclasses see the new title and sizes.
    OnWindowBound();
}

void BaseTextWindow::SetEventDispatcher(const RefPtr<Messaging::Dispatcher>& dispatcher) {
    if (window.IsValid()) window->SetDispatcher(dispatcher);
}

// Corner names are also cleared, so a later ShowText hides no corner pieces.
void BaseTextWindow::ReleaseWindow() {
    if (window.IsValid() && window->IsAttached()) window->Detach();
    textElement = nullptr;
    cornerNames.Clear();
    tailName = String();
    title = String();
    window = nullptr;
}

// Returns the message's number, counted from 0. A text already set is hidden first. Any nonzero
// delay, negative ones included, waits for OnFrame; a negative delay fires on the next frame.
int32_t BaseTextWindow::ShowMessage(const String& message, float delay) {
    done = false;
    messageCount++;
    if (!text.IsEmpty()) HideText();
    text = message;
    if (delay != 0.0f) {
        showPending = true;
        showDelay = delay;
        showRequestedAt = Now();
    } else {
        ShowText();
        shownAt = Now();
    }
    return messageCount;
}

// Each call starts from the defaults, so values found for an earlier title do not remain.
// Title-specific keys are read after the general ones and override them. Example: for title
// "Hint", fontcolor_Hint replaces fontcolor. Without a ConfigManager, white and "default" are
// used.
void BaseTextWindow::ReadFontAndColour() {
    textFont = "default";
    textColour = float4(1.0f, 1.0f, 1.0f, 1.0f);
    auto* config = dynamic_cast<ConfigManagerBase*>(Script::Partners::FindManager("ConfigManager"));
    if (!config) return;
    const String section = "default";
    if (config->HasAttr(section, "fontname")) textFont = config->GetString(section, "fontname");
    if (config->HasAttr(section, "fontcolor")) textColour = config->GetFloat4(section, "fontcolor");
    if (config->HasAttr(section, "fontcolor_" + title)) textColour = config->GetFloat4(section, "fontcolor_" + title);
    if (config->HasAttr(section, "fontname_" + title)) textFont = config->GetString(section, "fontname_" + title);
}

// Uses textFont and textColour, so ReadFontAndColour must run before it.
RefPtr<Element> BaseTextWindow::MakeTextElement() {
    RefPtr<Text> shown = Text::Create();
    shown->SetFontName(textFont);
    shown->SetText(text);
    shown->SetAlign(TextAlign);
    shown->SetColor(textColour);
    return shown.Cast<Element>();
}

// done is set to false even when there is no window, so OnFrame may count time for this message.
void BaseTextWindow::ShowText() {
    done = false;
    if (!window.IsValid()) return;
    if (!window->IsAttached()) window->Attach();
    const RefPtr<Canvas>& canvas = window->GetCanvas();
    if (!canvas.IsValid()) return;
    if (position.x() != -1.0f || position.y() != -1.0f) {
        // Offsets the given position by half the whole-pixel layout size. Example: position (100,
        // 50) with a 200 × 120 layout moves the canvas to (200, 110).
        canvas->MoveWithChildren(float2(position.x() + float(WholePixels(layoutSize.x())) / 2.0f,
                                        position.y() + float(WholePixels(layoutSize.y())) / 2.0f));
    }
    for (const String& corner : cornerNames)
        if (RefPtr<Element> piece = canvas->FindChildById(corner)) piece->SetVisible(false);
    if (RefPtr<Element> tail = canvas->FindChildById(tailName)) tail->SetVisible(true);

    RefPtr<Element> templ = canvas->FindChildById("text");
    // A window titled CloseUp gets no text element and no background changes, but it is still
    // shown below.
    if (templ.IsValid() && title != "CloseUp") {
        // Removed with its record: a text only detached would stay drawn under the new one.
        if (RefPtr<Element> old = canvas->FindChildById("temp_text")) canvas->RemoveChild(old);
        ReadFontAndColour();
        // A Cinematic window is forced to white after the config has been read.
        if (title == "Cinematic") textColour = float4(1.0f, 1.0f, 1.0f, 1.0f);
        RefPtr<Element> shown = MakeTextElement();
        shown->SetId("temp_text");
        shown->SetVisible(true);
        window->SetDrawBase(ShownDrawBase);
        shown->drawOrder = TextDrawOrder;
        // The new text takes the template's position and size, and FitBackgroundToText measures it
        // inside that box.
        shown->SetPosition(templ->GetPosition());
        shown->SetSize(templ->GetSize());
        textElement = shown;
        canvas->AddChild(shown);
        // Restoring first makes the fit start from the layout height instead of the previous
        // message's grown height. Either step clears tilesBuilt, which triggers the rebuild.
        RestoreBackground();
        FitBackgroundToText();
        if (!tilesBuilt) BuildPatternTiles();
    }
    window->Show();
}

// Only the heights are compared; if they match, nothing moves. Example: a background grown by 40
// gives dy = -40, so the bottom pieces rise by 40 and the centre rises by 20, which leaves the top
// edge in place.
void BaseTextWindow::RestoreBackground() {
    RefPtr<Element> background = Child("background");
    if (!background.IsValid()) return;
    const float2 size = background->GetSize();
    if (size.y() == layoutSize.y()) return;
    const float dx = layoutSize.x() - size.x();
    const float dy = layoutSize.y() - size.y();
    MoveElement("click", dx, dy);
    MoveElement(title + "_rightbottom", dx, dy);
    MoveElement(title + "_leftbottom", dx, dy);
    for (const char* piece : BottomPieces) MoveElement(piece, dx, dy);
    const float2 at = background->GetPosition();
    background->SetPosition(float2(at.x(), at.y() + dy / 2.0f));
    background->SetSize(layoutSize);
    tilesBuilt = false;
}

// The w component of MeasureText is compared with the template's height. Example: a template 100
// high and a text measuring 130 give extra = 30. The background then grows by 40 and its centre
// drops by 20, so its top edge stays put. Nothing changes when the text fits or FontManager is
// missing.
void BaseTextWindow::FitBackgroundToText() {
    RefPtr<Element> shown = Child("temp_text");
    if (!shown.IsValid()) return;
    auto* fonts = Script::Partners::FindAs<Script::FontPartner>("FontManager");
    RefPtr<Element> templ = Child("text");
    RefPtr<Element> background = Child("background");
    if (!fonts || !templ.IsValid() || !background.IsValid()) return;
    const float2 at = shown->GetPosition();
    const float2 box = shown->GetSize();
    const float measured = fonts->MeasureText(at.x(), at.y(), box.x(), box.y(), TextAlign, text, textFont).w();
    const float allowed = templ->GetSize().y();
    if (allowed >= measured) return;
    const float extra = measured - allowed;
    const float2 centre = background->GetPosition();
    const float2 size = background->GetSize();
    background->SetPosition(float2(centre.x(), centre.y() + extra / 2.0f + 5.0f));
    background->SetSize(float2(size.x(), size.y() + extra + 10.0f));
    tilesBuilt = false;
}

// Earlier tiles are found by "tile_" anywhere in their id. They are collected first and removed
// afterwards, so the child list does not change while it is being iterated. The bottom pieces and
// the text then move by the background's growth over the layout size; that growth is zero at
// layout size.
void BaseTextWindow::BuildPatternTiles() {
    RefPtr<Element> pattern = Child("patern");
    RefPtr<Element> background = Child("background");
    if (!pattern.IsValid() || !background.IsValid()) return;
    const RefPtr<Canvas>& canvas = window->GetCanvas();
    Array<RefPtr<Element>> old;
    for (const RefPtr<Element>& child : canvas->GetChildren())
        if (child->GetId().FindStringIndex("tile_", 0) != -1) old.Append(child);
    // The old tiles leave with their records, or the old grid would stay drawn.
    for (const RefPtr<Element>& tile : old) canvas->RemoveChild(tile);

    const float2 area = background->GetSize();
    const float dx = area.x() - layoutSize.x();
    const float dy = area.y() - layoutSize.y();
    MoveElement("click", dx, dy);
    if (textElement.IsValid()) MoveElement("temp_text", dx, dy / 2.0f);
    MoveElement(title + "_rightbottom", dx, dy);
    MoveElement(title + "_leftbottom", dx, dy);
    for (const char* piece : BottomPieces) MoveElement(piece, dx, dy);

    // Tiles are placed one draw order above the pattern, and the pattern itself is hidden at the
    // end.
    const int32_t order = pattern->ComputeDrawOrder() + 1;
    const float2 tile = pattern->GetSize();
    const int32_t tileWidth = WholePixels(tile.x());
    const int32_t tileHeight = WholePixels(tile.y());
    // A pattern under one pixel would need endless tiles: such a layout is not tiled.
    if (tileWidth <= 0 || tileHeight <= 0) return;
    const float2 centre = background->GetPosition();
    const float originX = centre.x() - area.x() / 2.0f;
    const float originY = centre.y() - area.y() / 2.0f;
    const int32_t areaWidth = WholePixels(area.x());
    const int32_t areaHeight = WholePixels(area.y());
    // This is division rounded up. Example: an area 250 wide with a 64-pixel tile needs 3 full
    // columns plus one partial, 4 in all.
    const int32_t columns = areaWidth / tileWidth + (areaWidth % tileWidth != 0 ? 1 : 0);
    const int32_t rows = areaHeight / tileHeight + (areaHeight % tileHeight != 0 ? 1 : 0);
    // The product is taken in 64 bits so that large row and column counts cannot overflow before
    // the comparison.
    if (int64_t(columns) * int64_t(rows) > MaxTiles) {
        Warning("BaseTextWindow: window '%s' would need %d x %d tiles of its pattern; the background is not tiled\n",
                title.AsCharPtr(), columns, rows);
        return;
    }
    String id;
    // All tiles share one id built from the grid size, such as "tile_3_4". The next build finds
    // them again through the "tile_" substring.
    id.Format("tile_%d_%d", rows, columns);
    const float4 uv = pattern->GetUV();
    for (int32_t row = 0; row < rows; row++) {
        for (int32_t column = 0; column < columns; column++) {
            RefPtr<Element> piece = Element::Create();
            piece->SetId(id);
            piece->SetColor(pattern->GetColor());
            float2 size = tile;
            float4 pieceUV = uv;
            float2 at((float(column) + 0.5f) * tile.x() + originX, (float(row) + 0.5f) * tile.y() + originY);
            // The last column is cut to what is left of the area. Example: 250 - 3 × 64 = 58
            // pixels remain, so the tile shifts left by 3 to keep its left edge and takes 58/64 of
            // the UV width.
            if (column == columns - 1 && float(columns) * tile.x() > area.x()) {
                const float visible = area.x() - float(column) * tile.x();
                at = float2(at.x() - (tile.x() - visible) / 2.0f, at.y());
                size = float2(visible, size.y());
                pieceUV = float4(pieceUV.x(), pieceUV.y(), pieceUV.x() + (pieceUV.z() - pieceUV.x()) * visible / tile.x(),
                                 pieceUV.w());
            }
            if (row == rows - 1 && float(rows) * tile.y() > area.y()) {
                const float visible = area.y() - float(row) * tile.y();
                at = float2(at.x(), at.y() - (tile.y() - visible) / 2.0f);
                size = float2(size.x(), visible);
                pieceUV = float4(pieceUV.x(), pieceUV.y(), pieceUV.z(),
                                 pieceUV.y() + (pieceUV.w() - pieceUV.y()) * visible / tile.y());
            }
            piece->SetSize(size);
            piece->SetUV(pieceUV);
            piece->drawOrder = order;
            piece->SetPosition(at);
            canvas->AddChild(piece);
        }
    }
    pattern->SetVisible(false);
    // This is only reached once tiles exist. Every early return leaves tilesBuilt false, so the
    // next ShowText tries to tile again.
    tilesBuilt = true;
}

// Ids the layout lacks are skipped, so optional pieces need no checks at the call sites.
void BaseTextWindow::MoveElement(const String& id, float dx, float dy) {
    RefPtr<Element> child = Child(id);
    if (!child.IsValid()) return;
    const float2 at = child->GetPosition();
    child->SetPosition(float2(at.x() + dx, at.y() + dy));
}

// Time counts only while the window is attached, visible, its message is not done and its canvas
// has no animator. Each such frame adds the time since shownAt to doneTimer, and done is set once
// the sum reaches displayTime.
void BaseTextWindow::OnFrame() {
    if (window.IsValid() && window->IsAttached() && !window->IsHidden() && !done && window->GetCanvas().IsValid() &&
        !window->GetCanvas()->animator.IsValid()) {
        doneTimer += float(Now() - shownAt);
        if (doneTimer >= displayTime) {
            doneTimer = 0.0f;
            done = true;
        }
    }
    // A pending show fires once the delay has passed since it was requested, and shownAt restarts
    // the timing from the moment it is shown.
    if (showPending && Now() - showRequestedAt >= showDelay) {
        showDelay = 0.0f;
        showPending = false;
        ShowText();
        shownAt = Now();
    }
}

// Hides the window first and then puts the canvas back to the position and size recorded by
// SetWindow. Any animator on the canvas is kept.
void BaseTextWindow::HideText() {
    if (!window.IsValid()) return;
    const RefPtr<Canvas>& canvas = window->GetCanvas();
    if (canvas.IsValid()) {
        if (RefPtr<Element> shown = canvas->FindChildById("temp_text")) canvas->RemoveChild(shown);
    }
    window->Hide();
    if (canvas.IsValid()) {
        canvas->MoveWithChildren(layoutPosition);
        canvas->SetSize(layoutSize);
    }
    textElement = nullptr;
}

// Puts the canvas back before hiding the window and then drops the canvas's animator, which
// HideText keeps.
void BaseTextWindow::HideTextNow() {
    if (!window.IsValid()) return;
    const RefPtr<Canvas>& canvas = window->GetCanvas();
    if (canvas.IsValid()) {
        if (RefPtr<Element> shown = canvas->FindChildById("temp_text")) canvas->RemoveChild(shown);
        canvas->MoveWithChildren(layoutPosition);
        canvas->SetSize(layoutSize);
    }
    window->Hide();
    if (canvas.IsValid()) canvas->animator = nullptr;
    textElement = nullptr;
}

}  // namespace CoreUI
