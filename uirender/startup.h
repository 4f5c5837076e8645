// The start-up splash: full-screen branding pictures shown one after another before any
// interface is drawn. Built from the "root:branding" folder (else "root:logo") or from
// "export:startup.cfg"; ends once its list is done and the UI renderer has something to
// draw, or at once when it has no pictures. A picture's time runs from the first frame
// after it was drawn: while it still loads the screen stays black and its time waits, and
// one that cannot load is passed over. Owned and driven by the UI renderer.
#pragma once

#include <cstdint>

#include "foundation/core/refcounted.h"
#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "render/resources/managedtexture.h"
#include "uirender/uivertexstream.h"

class Startup : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Startup)
    VANTRIS_DECLARE_SINGLETON(Startup)

public:
    Startup();
    ~Startup() override;

    /// Builds the list and becomes active.
    void Load(const String& configName);
    /// Advances the pictures by the frame time.
    void Update(double time);
    /// Writes the current picture as one full-screen quad; black while it still loads.
    void Draw(UIVertexStream& stream);
    void Stop();

    bool IsActive() const { return active_; }
    int32_t GetCurrent() const { return current_; }
    int32_t GetNumImages() const { return images_.Size(); }
    double GetImageTime(int32_t i) const { return images_.KeyAtIndex(i); }
    const String& GetImageId(int32_t i) const { return images_.ValueAtIndex(i)->GetResourceId(); }
    const RefPtr<Resources::ManagedTexture>& GetImage(int32_t i) const { return images_.ValueAtIndex(i); }
    /// Whether the current picture has been on screen and its time runs.
    bool IsCurrentShown() const { return shown_; }

    /// Splits a line of the configuration at blanks and tabs, double quotes keeping a
    /// token whole.
    static Array<String> SplitLine(const String& line);

private:
    void AddImage(double seconds, const String& id);
    bool LoadFolder(const String& assign);
    void LoadConfig(const String& configName);
    /// Passes over the pictures from the current one on that can never show.
    void SkipFailedImages();
    void End();

    bool active_;
    SortedMap<double, RefPtr<Resources::ManagedTexture>> images_;
    int32_t current_;
    double shownSince_;
    // The current picture was written by Draw (it is on screen from the next frame on), and
    // its time runs since shownSince_.
    bool drawn_;
    bool shown_;
};

VANTRIS_REGISTER_CLASS(Startup);
