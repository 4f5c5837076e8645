// ChoosePlayerView: the player choice over the menu. Up to six players are listed on slot
// buttons, by number; "new" starts typing a new player's name (with its own blinking
// caret), which a press on a listed player abandons; "ok" selects or creates, and a player
// that cannot be made leaves the entry open. "delete" refuses the current player at once
// and asks first for any other, naming it; the question and the notices take every press
// while they are up. A name another player has (ignoring case and surrounding spaces) is
// refused. The profiles are the player-switching manager's.
#pragma once

#include <cstdint>

#include "foundation/core/ptr.h"
#include "foundation/math/float4.h"
#include "foundation/util/array.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "scene2d/q2dquad.h"
#include "screens/views/viewcontainer.h"

namespace CoreUI {
class Element;
class Text;
class UIEvent;
}  // namespace CoreUI

class ChoosePlayerView : public ViewContainer {
    VANTRIS_DECLARE_CLASS(ChoosePlayerView)

    static constexpr const char* DefaultNameTextId = "A15E405C-7C39-426b-9A1E-45586E7512DF";
    /// Why a player was not deleted: its folder is a link; some of its files stayed.
    static constexpr const char* FolderIsLinkTextId = "7e570016-0000-4000-8000-000000000001";
    static constexpr const char* FilesLeftTextId = "7e570016-0000-4000-8000-000000000002";
    /// The new player's number was taken before it was made.
    static constexpr const char* PlaceTakenTextId = "7e570016-0000-4000-8000-000000000003";
    /// Stands for the selected player's name in the delete question.
    static constexpr const char* NamePlaceholder = "{name}";
    static constexpr int32_t WindowDrawBase = 1500000;
    static constexpr int32_t DimDepth = 1400000;
    /// A name may take its text's width minus this many pixels.
    static constexpr float WidthMargin = 30.0f;

    ChoosePlayerView();
    ~ChoosePlayerView() override;

    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void OnActivate() override;
    void OnDeactivate() override;
    /// Caret, typing, and the taken-name notice that ends with its animators.
    void OnFrame() override;
    /// Once: selects the current player (or starts a new one when there is none), lists
    /// the players and darkens the scene.
    void Show() override;
    void Hide() override;

    /// One frame of typing: the characters typed and whether Back or Return went up.
    void UpdateTyping(const String& typed, bool backReleased, bool returnReleased);
    /// Caret placement and blinking after `seconds` of game time.
    void UpdateCaret(float seconds);

    const String& GetPlayerName() const { return playerName_; }
    const String& GetDefaultName() const { return defaultName_; }
    int32_t GetSelectedSlot() const { return selectedSlot_; }
    bool IsEnteringNewPlayer() const { return enteringNewPlayer_; }
    bool IsEntryClosed() const { return entryClosed_; }
    /// The delete question, or the notice that a player cannot be deleted, is up.
    bool IsQuestionShown() const { return questionShown_; }
    bool IsNoticeShown() const { return noticeShown_; }
    const RefPtr<CoreUI::Element>& GetCaret() const { return caret_; }

protected:
    /// Extent (left, top, width, height) of the text in the name font inside the box.
    virtual float4 MeasureName(const String& text, float x, float y, float w, float h, int32_t align) const;
    /// The default player name: the text of DefaultNameTextId.
    virtual String LoadDefaultName() const;
    /// A text of the texts manager by its id.
    virtual String LoadText(const char* guid) const;

private:
    RefPtr<CoreUI::Element> Find(const String& id) const;
    RefPtr<CoreUI::Text> NameText(int32_t number) const;
    /// Player numbers in listing order, only those that are players.
    Array<int32_t> ListedPlayers() const;
    void FillNames();
    void ArrangeNames();
    void HighlightSelected(bool placeNew);
    void PlaceName(int32_t index, int32_t number);
    void ConfirmName();
    void LeaveToMenu();
    void ShowAreYouSure(bool visible);
    void ShowCantDelete(bool visible);
    /// The cannot-delete notice with that text.
    void ShowCantDelete(const String& text);
    /// The notice line at the top ("already_text") with that text, for two seconds.
    void ShowNoticeLine(const String& text);
    /// The new player's entry ends: its name text is emptied, the default name comes back.
    void AbandonEntry();
    /// The entry's number went to another player before it was made: the names are read
    /// again and the entry, its name kept, moves to the free number (or ends when none is).
    void MoveEntryToFreeNumber();
    void SetSlotsIgnoreInput(bool ignore);
    void ResetTyped();
    void OnNew();
    void OnDelete();
    void OnDeleteYes();
    void OnSlot(const String& id);

    RefPtr<Q2D::Q2DQuad> dimQuad_;
    RefPtr<CoreUI::Element> caret_;
    RefPtr<CoreUI::Element> highlight_;
    bool buttonHovered_;
    bool screenShown_;
    bool entryClosed_;
    bool enteringNewPlayer_;
    float caretBlinkPeriod_;
    float caretBlinkTime_;
    bool defaultNameShown_;
    String playerName_;
    int32_t selectedSlot_;
    int32_t maxNameChars_;
    int32_t typedCount_;
    String nameFont_;
    SortedMap<int32_t, String> nicknames_;
    bool firstCharTyped_;
    Array<String> typedChars_;
    String defaultName_;
    int32_t slotCount_;
    bool questionShown_;
    bool noticeShown_;
    /// The layout's texts: the delete question (with NamePlaceholder), the notice that the
    /// current player stays, the notice that a name is taken.
    String questionText_;
    String currentPlayerText_;
    String takenNameText_;
};

VANTRIS_REGISTER_CLASS(ChoosePlayerView);
