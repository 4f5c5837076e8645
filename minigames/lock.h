// Lock: a combination lock of dials. Each dial is a scene entity named in the game's Items
// list and stands at one of four positions, 0 to 3; every click on it turns it a quarter
// further (3 wraps to 0) and turns an interface image of its model by 90 degrees per
// position. The dials start at random positions other than 0; the lock opens, winning the
// game, when every dial stands at 0. The positions are kept in the game's ItemsState text
// ("GUID;pos;GUID;pos", ascending by Guid) and saved with the world, a win included.
//
// The images go onto the canvas of the next window of the play screen's "buttons" view.
// The dials take the clicks themselves: while the dial objects exist, a dial that has no
// button property of its own (which hands its clicks to the mini-games manager) gets a
// small port from the game that does the same.
#pragma once

#include <cstdint>

#include "coreui/element.h"
#include "coreui/window.h"
#include "foundation/util/sortedmap.h"
#include "game/entity.h"
#include "minigames/minigame.h"
#include "scene2d/q2dquad.h"

class Lock : public MiniGame {
    VANTRIS_DECLARE_CLASS(Lock)
public:
    static constexpr int32_t Positions = 4;
    static constexpr int32_t ImageDrawOrder = 200000;
    static constexpr int32_t ShadeLayer = 190000;

    Lock();
    ~Lock() override;

    /// Guid, GameStatus and ItemsState (the dial positions).
    void Save() override;
    /// The dial objects go.
    void LeaveLevel() override;
    /// Running; the dial objects are built and turned to the positions. A dial that is not
    /// an entity of the level leaves the game unstarted (a warning names it).
    void Start() override;
    /// Hides the play-screen interface and builds the dial objects again.
    void OnLevelLoaded() override;
    /// Clicks on the dials and the skip click.
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void Reset() override;
    void Skip() override;
    /// Reads Guid, Name, GameStatus, Items, GameLevel and ItemsState.
    void LoadFromDb(const RefPtr<Db::Reader>& reader) override;
    /// Completed and announced; saved with the world from now on; the dial objects go.
    void Finish() override;

    /// A fresh dial's position from one random number (0..32767): 1, 2, or 3 only for 32767.
    static int32_t StartPosition(int32_t randomValue);
    /// The ItemsState text of the positions.
    String DialPositionsToString() const;
    /// Reads an ItemsState text into the positions; false (positions left empty, a warning
    /// naming the game) when it is damaged: an odd number of pieces, a piece that is no
    /// GUID, a position that is not a whole number from 0 to 3, or a dial named twice.
    bool ParseDialPositions(const String& text);
    bool AllDialsAtZero() const;

    const Array<Guid>& GetDials() const { return dials; }
    const SortedMap<Guid, int32_t>& GetDialPositions() const { return dialPositions; }
    const SortedMap<Guid, RefPtr<CoreUI::Element>>& GetDialImages() const { return dialImages; }
    const SortedMap<Guid, RefPtr<Q2D::Q2DQuad>>& GetDialShades() const { return dialShades; }

protected:
    void BuildDialObjects();
    void CreateDialImage(const Guid& dial);
    void TurnDialImage(const Guid& dial, int32_t position);
    void CreateDialShade(const Guid& dial);
    void ReleaseDialObjects();
    /// Gives every dial without positions a fresh start position, in listed order.
    void RandomStartPositions();
    /// The dial entity of the level, or null with a warning naming the game and the dial.
    RefPtr<Game::Entity> FindDial(const Guid& dial) const;

    Array<Guid> dials;
    SortedMap<Guid, int32_t> dialPositions;
    SortedMap<Guid, RefPtr<Q2D::Q2DQuad>> dialShades;
    SortedMap<Guid, RefPtr<CoreUI::Element>> dialImages;
    /// The window whose canvas holds the images while they exist.
    RefPtr<CoreUI::Window> window;
    /// The dials listened to, with the port on each one's dispatcher.
    Array<RefPtr<Game::Entity>> listenedDials;
    Array<RefPtr<Messaging::Port>> clickPorts;
};

VANTRIS_REGISTER_CLASS(Lock);
