/*
 * Runs the player-selection screen: it lists the saved players from ChangePlayerManager, lets the
 * user type a new player's name, select, create or delete a player, and then switches to the main
 * menu. OnActivate caches layout elements and template texts once. Show fills nicknames_ (player
 * number to name) and packs the listed names into consecutive slots, so player n's text may sit in
 * slot k with k different from n. Typing reaches the entry only through OnFrame and UpdateTyping,
 * which build playerName_ plus typedChars_, one entry per character for backspace. HandleMessage
 * routes left presses by element id, and while the delete question or a notice is open it takes
 * only that dialog's buttons.
 */
#include "screens/views/chooseplayerview.h"

#include "coreui/canvas.h"
#include "coreui/element.h"
#include "coreui/elements/text.h"
#include "coreui/uianimator.h"
#include "coreui/uievent.h"
#include "coreui/window.h"
#include "foundation/core/debug.h"
#include "game/gametimesource.h"
#include "managers/changeplayermanager.h"
#include "managers/fontmanager.h"
#include "render/input/inputserver.h"
#include "render/input/key.h"
#include "render/input/keyboard.h"
#include "screens/views/screenservices.h"

VANTRIS_IMPLEMENT_CLASS(ChoosePlayerView, "CHPL", ViewContainer)

namespace {

const int32_t CenteredAlign = 10;
// Seconds a taken-name notice stays up. ShowNoticeLine gives it an animator of this length, and
// OnFrame hides a visible notice once it has no animator left.
const float NoticeTime = 2.0f;

// Null without a manager; callers test it before use.
ChangePlayerManager* Players() { return ChangePlayerManager::HasInstance() ? ChangePlayerManager::Instance() : nullptr; }

// Slot elements are positions: slot k is the k-th listed place. Name texts belong to player
// numbers, so with players 1 and 3 listed, nickname_3_text is moved onto slot nickname_2.
String SlotId(int32_t slot) { return "nickname_" + String::FromInt(slot); }
String NameTextId(int32_t number) { return "nickname_" + String::FromInt(number) + "_text"; }

// A name as the taken-name check compares it.
String Comparable(const String& name) {
    // Trimmed of spaces and uppercased, so " bob" and "BOB" count as the same name.
    String s = name;
    s.Trim(" ");
    s.ToUpper();
    return s;
}

void SetOrder(const RefPtr<CoreUI::Element>& element, int32_t order) { ScreenServices::SetDrawOrder(element, order); }

RefPtr<CoreUI::Element> Caption(const RefPtr<CoreUI::Element>& button) {
    return button ? button->FindChildById("text") : RefPtr<CoreUI::Element>();
}

RefPtr<CoreUI::Text> AsText(const RefPtr<CoreUI::Element>& element) {
    // Null or non-Text elements give an empty pointer, so TextOf returns an empty string and
    // SetTextOf does nothing for them.
    if (!element || !element->IsA(CoreUI::Text::RTTI)) return RefPtr<CoreUI::Text>();
    return element.Cast<CoreUI::Text>();
}

String TextOf(const RefPtr<CoreUI::Element>& element) {
    const RefPtr<CoreUI::Text> text = AsText(element);
    return text ? text->GetText() : String();
}

void SetTextOf(const RefPtr<CoreUI::Element>& element, const String& value) {
    if (const RefPtr<CoreUI::Text> text = AsText(element)) {
        text->SetText(value);
        text->dirty = true;
    }
}

// While the delete question is up only its answers are taken, while a notice is up only its
// button: a press that reaches another button under them does nothing.
bool QuestionButton(const String& id) { return id == "delete_yes" || id == "delete_no"; }
bool NoticeButton(const String& id) { return id == "cant_delete_ok"; }

}  // namespace

// selectedSlot_ of -1 means no player number is selected; slotCount_ is the manager's maximum
// number of players.
ChoosePlayerView::ChoosePlayerView()
    : buttonHovered_(false), screenShown_(false), entryClosed_(false), enteringNewPlayer_(false), caretBlinkPeriod_(0.5f),
      caretBlinkTime_(0.0f), defaultNameShown_(true), playerName_("Player"), selectedSlot_(-1), maxNameChars_(8),
      typedCount_(0), nameFont_("farer16"), firstCharTyped_(false), slotCount_(ChangePlayerManager::MaxPlayers),
      questionShown_(false), noticeShown_(false) {}

ChoosePlayerView::~ChoosePlayerView() = default;

RefPtr<CoreUI::Element> ChoosePlayerView::Find(const String& id) const {
    return ScreenServices::Find(GetFirstWindow(), id.AsCharPtr());
}

RefPtr<CoreUI::Text> ChoosePlayerView::NameText(int32_t number) const { return AsText(Find(NameTextId(number))); }

void ChoosePlayerView::OnActivate() {
    ViewContainer::OnActivate();
    // Replaces the constructor's font; the name texts and MeasureName use this font from here on.
    nameFont_ = "default";
    for (const RefPtr<CoreUI::Window>& window : ownWindows_) {
        window->SetDrawBase(WindowDrawBase);
        AddWindow(window);
    }
    defaultName_ = LoadDefaultName();
    playerName_ = defaultName_;
    caret_ = Find("cursor");
    highlight_ = Find("highlight");
    // Template texts are read once, before anything writes them. ShowAreYouSure substitutes the
    // player's name into a copy of questionText_, and rereading the element would lose the
    // placeholder.
    questionText_ = TextOf(Find("are_you_sure_text"));
    currentPlayerText_ = TextOf(Find("cant_delete_text"));
    takenNameText_ = TextOf(Find("already_text"));
    for (int32_t n = 1; n <= slotCount_; n++) {
        RefPtr<CoreUI::Text> text = NameText(n);
        if (!text) continue;
        text->SetFontName(nameFont_);
        text->dirty = true;
        // Name texts ignore input, so presses land on the slot elements that HandleMessage passes
        // to OnSlot.
        text->SetIgnoreInput(true);
    }
    dimQuad_ = ScreenServices::CreateDimQuad(DimDepth);
    // Hiding keeps the textures loaded: the screen comes back often.
    SetHideReleasesTexture(false);
    // Also closes both dialogs, which clears questionShown_ and noticeShown_ and re-enables the
    // slots.
    Hide();
    ShowCantDelete(false);
    ShowAreYouSure(false);
    // Dialog layering: the question parts get 1600000, its frame 1800040 and its answer captions
    // 1800000. The notice is at 1800000 with its OK caption at 1900000, and the taken-name notice
    // sits at 2800000 and above.
    for (const char* id : {"are_you_sure", "are_you_sure_text", "delete_no", "delete_yes"}) SetOrder(Find(id), 1600000);
    SetOrder(Find("frame_are_you_sure"), 1800040);
    if (RefPtr<CoreUI::Element> frame = Find("frame_are_you_sure")) frame->SetIgnoreInput(true);
    SetOrder(Caption(Find("delete_no")), 1800000);
    SetOrder(Caption(Find("delete_yes")), 1800000);
    for (const char* id : {"cant_delete", "cant_delete_text", "cant_delete_ok"}) SetOrder(Find(id), 1800000);
    SetOrder(Caption(Find("cant_delete_ok")), 1900000);
    if (RefPtr<CoreUI::Element> background = Find("already_background")) {
        background->SetVisible(false);
        SetOrder(background, 2800000);
        background->SetColor(float4(0.0f, 0.0f, 0.0f, 0.8f));
    }
    if (RefPtr<CoreUI::Element> text = Find("already_text")) {
        text->SetVisible(false);
        SetOrder(text, 2800101);
    }
}

void ChoosePlayerView::OnDeactivate() {
    ViewContainer::OnDeactivate();
    // Taken off the stage before the reference is dropped.
    ScreenServices::RemoveFromStage(dimQuad_);
    dimQuad_ = nullptr;
    caret_ = nullptr;
    highlight_ = nullptr;
    nicknames_.Clear();
}

void ChoosePlayerView::Show() {
    // screenShown_ makes a repeated Show do nothing until Hide clears it.
    if (screenShown_) return;
    // -1 comes from the manager when no player is current, or from a missing manager.
    selectedSlot_ = Players() ? Players()->GetPlayerIndex() : -1;
    if (selectedSlot_ == -1) {
        // First start: the entry of player 1 with the plain default name.
        enteringNewPlayer_ = true;
        selectedSlot_ = 1;
    }
    ViewContainer::Show();
    // Scene input stays off while this screen is up; Hide turns it back on.
    ScreenServices::SetSceneInput(false);
    screenShown_ = true;
    ScreenServices::AttachToStage(dimQuad_);
    FillNames();
    ArrangeNames();
    // The new player's entry goes below the listed names: with players listed but none
    // current (its profile did not load), slot 1 holds the first of them.
    HighlightSelected(enteringNewPlayer_);
}

void ChoosePlayerView::Hide() {
    ViewContainer::Hide();
    ScreenServices::SetSceneInput(true);
    screenShown_ = false;
    ScreenServices::RemoveFromStage(dimQuad_);
}

void ChoosePlayerView::FillNames() {
    // nicknames_ gets an entry for every number from 1 to slotCount_, empty where there is no
    // player, so FindIndex on any number in range succeeds.
    nicknames_.Clear();
    const SortedMap<int32_t, String> players = Players() ? Players()->ListPlayerNames() : SortedMap<int32_t, String>();
    for (int32_t n = 1; n <= slotCount_; n++) {
        const int32_t index = players.FindIndex(n);
        const String name = index != -1 ? players.ValueAtIndex(index) : String();
        nicknames_.Add(n, name);
        if (RefPtr<CoreUI::Text> text = NameText(n)) {
            text->SetText(name);
            text->dirty = true;
        }
    }
}

Array<int32_t> ChoosePlayerView::ListedPlayers() const {
    Array<int32_t> listed;
    if (!Players()) return listed;
    // Folders that hold no player (a number out of range, a profile that does not load)
    // take no slot.
    const Array<String> numbers = Players()->ListPlayerNumbers();
    for (const String& text : numbers) {
        const int32_t number = text.AsInt();
        // Rejects text that does not print back as the same number: "03" reads as 3 but prints as
        // "3", so it is skipped.
        if (number < 1 || number > slotCount_ || String::FromInt(number) != text) continue;
        const int32_t index = nicknames_.FindIndex(number);
        if (index == -1 || nicknames_.ValueAtIndex(index).IsEmpty()) continue;
        listed.Append(number);
    }
    return listed;
}

void ChoosePlayerView::ArrangeNames() {
    const Array<int32_t> listed = ListedPlayers();
    // listed[i] goes to slot i + 1, so players 1, 3 and 4 fill slots 1, 2 and 3.
    for (int32_t i = 0; i < listed.Size(); i++) PlaceName(i, listed[i]);
}

void ChoosePlayerView::PlaceName(int32_t index, int32_t number) {
    RefPtr<CoreUI::Text> text = NameText(number);
    RefPtr<CoreUI::Element> slot = Find(SlotId(index + 1));
    if (text && slot) text->SetPosition(slot->GetPosition());
}

void ChoosePlayerView::HighlightSelected(bool placeNew) {
    // The entry's text goes into the first slot after the listed names: with three listed,
    // PlaceName(3, n) puts it on nickname_4.
    if (placeNew) PlaceName(ListedPlayers().Size(), selectedSlot_);
    RefPtr<CoreUI::Text> text = NameText(selectedSlot_);
    if (!text) return;
    const float2 p = text->GetPosition();
    // A name text still at 0,0 is treated as unplaced, and highlight and caret stay where they
    // were.
    if (p.x() == 0.0f && p.y() == 0.0f) return;
    if (highlight_) {
        highlight_->SetPosition(p);
        highlight_->SetVisible(true);
    }
    // Positions are centres: the caret goes on the name's line. One caret height below it,
    // it hung under the name's box.
    if (caret_) caret_->SetPosition(float2(p.x(), p.y()));
}

float4 ChoosePlayerView::MeasureName(const String& text, float x, float y, float w, float h, int32_t align) const {
    // Without a font manager the measure has zero width and height at x, y.
    if (!FontManager::HasInstance()) return float4(x, y, 0.0f, 0.0f);
    return FontManager::Instance()->MeasureText(x, y, w, h, align, text, nameFont_);
}

String ChoosePlayerView::LoadDefaultName() const { return ScreenServices::Text(DefaultNameTextId); }

String ChoosePlayerView::LoadText(const char* guid) const { return ScreenServices::Text(guid); }

void ChoosePlayerView::UpdateCaret(float seconds) {
    if (!caret_) return;
    // The caret shows only during a new player's entry; outside it the blink timer restarts.
    if (!enteringNewPlayer_) {
        caret_->SetVisible(false);
        caretBlinkTime_ = 0.0f;
        return;
    }
    if (entryClosed_) {
        caret_->SetVisible(false);
        return;
    }
    if (RefPtr<CoreUI::Text> text = NameText(selectedSlot_)) {
        const float2 c = text->GetPosition();
        const float2 s = text->GetSize();
        // Positions are centres, so the box's top-left is the centre minus half the size.
        const float4 extent =
            MeasureName(playerName_, c.x() - s.x() / 2.0f, c.y() - s.y() / 2.0f, s.x(), s.y(), CenteredAlign);
        // Puts the caret centre half a caret width past the text's right end. With extent x 100,
        // width 60 and a caret 4 wide, it goes to 162.
        caret_->SetPosition(float2(extent.x() + extent.z() + caret_->GetSize().x() / 2.0f, caret_->GetPosition().y()));
    }
    caretBlinkTime_ += seconds;
    // Frame times add up until the period, 0.5 s by default, is reached. With 0.2 s frames the
    // caret toggles on the third frame, at 0.6 s.
    if (caretBlinkPeriod_ <= caretBlinkTime_) {
        caret_->SetVisible(!caret_->GetVisibleFlag());
        caretBlinkTime_ = 0.0f;
    }
}

void ChoosePlayerView::UpdateTyping(const String& typedChars, bool backReleased, bool returnReleased) {
    if (!enteringNewPlayer_) return;
    RefPtr<CoreUI::Text> text = NameText(selectedSlot_);
    // Two characters in one frame give one: the first (a whole UTF-8 sequence).
    String typed;
    if (!typedChars.IsEmpty()) {
        const unsigned char lead = static_cast<unsigned char>(typedChars.AsCharPtr()[0]);
        // The UTF-8 lead byte gives the sequence length: below 0x80 one byte, from 0xC0 two, from
        // 0xE0 three, from 0xF0 four, and a stray continuation byte counts as one. A lead of 0xC3
        // takes two bytes.
        int32_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A truncated sequence is cut to the bytes actually present.
        if (length > typedChars.Length()) length = typedChars.Length();
        typed = typedChars.ExtractRange(0, length);
    }
    const bool allowed = !typed.IsEmpty() && Players() && Players()->IsNicknameAllowed(typed);
    // The first backspace or accepted character while the default name shows clears the whole
    // default instead of editing it.
    if ((backReleased || allowed) && defaultNameShown_) {
        playerName_ = String();
        defaultNameShown_ = false;
        typedChars_.Clear();
    }
    if (!backReleased) {
        // Return wins over a character typed in the same frame.
        if (returnReleased) {
            ConfirmName();
            // Made, or moved to another number: the name text is no longer this one.
            if (!enteringNewPlayer_) return;
            text = NameText(selectedSlot_);
        } else if (typedCount_ < maxNameChars_ && !typed.IsEmpty()) {
            if (!allowed) {
                Print("Bad %s\n", typed.AsCharPtr());
                return;
            }
            Print("Nice %s\n", typed.AsCharPtr());
            if (!firstCharTyped_) {
                playerName_ = String();
                firstCharTyped_ = true;
            }
            if (text) {
                const float2 c = text->GetPosition();
                const float2 s = text->GetSize();
                const float4 extent = MeasureName(playerName_ + typed, c.x(), c.y(), s.x(), s.y(), 0);
                // A name that would be wider than the box minus WidthMargin closes the entry and
                // drops the character. A later backspace sets entryClosed_ back to false.
                if (s.x() - WidthMargin < extent.z()) {
                    entryClosed_ = true;
                    return;
                }
            }
            playerName_ = playerName_ + typed;
            typedChars_.Append(typed);
            typedCount_++;
        }
    }
    if (backReleased && !playerName_.IsEmpty()) {
        // Removes the bytes of the last recorded character, or one byte when nothing is recorded.
        const int32_t n = typedChars_.IsEmpty() ? 1 : typedChars_.Back().Length();
        if (playerName_.Length() - n >= 0) playerName_ = playerName_.ExtractRange(0, playerName_.Length() - n);
        entryClosed_ = false;
        if (!typedChars_.IsEmpty()) {
            typedCount_--;
            typedChars_.EraseIndex(typedChars_.Size() - 1);
        }
    }
    // The slot text is rewritten every frame of the entry.
    if (text) {
        text->SetText(playerName_);
        text->dirty = true;
    }
}

void ChoosePlayerView::OnFrame() {
    ViewContainer::OnFrame();
    // Zero without a game time source, so the caret then never blinks.
    const float seconds = GameTimeSource::HasInstance() ? static_cast<float>(GameTimeSource::Instance()->GetFrameTime()) : 0.0f;
    UpdateCaret(seconds);
    if (enteringNewPlayer_ && Input::InputServer::HasInstance()) {
        const RefPtr<Input::Keyboard>& keyboard = Input::InputServer::Instance()->GetDefaultKeyboard();
        if (keyboard) {
            // Backspace and return act when the key goes up.
            UpdateTyping(keyboard->GetCharInput(), keyboard->KeyWentUp(Input::Key::Back),
                         keyboard->KeyWentUp(Input::Key::Return));
        }
    }
    for (const char* id : {"already_background", "already_text"}) {
        RefPtr<CoreUI::Element> notice = Find(id);
        if (notice && notice->GetVisibleFlag() && !notice->animator) notice->SetVisible(false);
    }
}

void ChoosePlayerView::ConfirmName() {
    String trimmed = playerName_;
    trimmed.Trim(" ");
    // A blank typed name is refused without a word. With the default name still showing, the name
    // goes through.
    if (trimmed.IsEmpty() && !defaultNameShown_) return;
    if (!defaultNameShown_) {
        // Only typed names are checked against the list, spaces and case ignored. The entry's own
        // number is empty in nicknames_, so it never matches itself.
        const String wanted = Comparable(playerName_);
        for (int32_t i = 0; i < nicknames_.Size(); i++) {
            if (nicknames_.ValueAtIndex(i).IsEmpty() || Comparable(nicknames_.ValueAtIndex(i)) != wanted) continue;
            ShowNoticeLine(takenNameText_);
            return;
        }
    }
    if (Players()) {
        if (enteringNewPlayer_) {
            // An empty name at this point becomes the default name.
            if (playerName_.IsEmpty()) playerName_ = defaultName_;
            // The number was free when the entry began; a player made in it since would be
            // refused without a word, and the typed name lost.
            if (Players()->FindFreePlayerIndex() != selectedSlot_) {
                MoveEntryToFreeNumber();
                return;
            }
            // Refused, nothing changed and the manager's box said why: the entry stays open.
            if (!Players()->CreatePlayer(selectedSlot_, playerName_)) return;
        } else {
            // Not entering: the selected existing player becomes current.
            Players()->SelectPlayer(selectedSlot_);
        }
    }
    LeaveToMenu();
}

void ChoosePlayerView::ShowNoticeLine(const String& text) {
    SetTextOf(Find("already_text"), text);
    for (const char* id : {"already_background", "already_text"}) {
        RefPtr<CoreUI::Element> notice = Find(id);
        if (!notice) continue;
        // The animator only measures the notice's time: it stays where it is.
        RefPtr<CoreUI::UIAnimator> timer = CoreUI::UIAnimator::Create();
        const float2 p = notice->GetPosition();
        // Moves from p to p over NoticeTime, so the notice stays where it is for 2 seconds.
        timer->SetMove(p.x(), p.y(), p.x(), p.y(), NoticeTime);
        notice->animator = timer;
        notice->SetVisible(true);
        // The notice ignores input so presses pass through to what is under it.
        notice->SetIgnoreInput(true);
    }
}

void ChoosePlayerView::AbandonEntry() {
    if (RefPtr<CoreUI::Text> text = NameText(selectedSlot_)) text->SetText(String());
    playerName_ = defaultName_;
    // The entry's number is left selected; OnSlot replaces it right after.
    enteringNewPlayer_ = false;
}

void ChoosePlayerView::MoveEntryToFreeNumber() {
    const String name = playerName_;
    // Kept before FillNames, which rewrites the texts.
    const bool defaultShown = defaultNameShown_;
    // The names are read again: the entry's name text now belongs to the player who took
    // its number.
    FillNames();
    ArrangeNames();
    ShowNoticeLine(LoadText(PlaceTakenTextId));
    const int32_t free = Players() ? Players()->FindFreePlayerIndex() : -1;
    // No free number left: the entry is dropped and the selection goes back to the current player.
    // HighlightSelected may show the highlight again on that player's text.
    if (free == -1) {
        playerName_ = defaultName_;
        enteringNewPlayer_ = false;
        selectedSlot_ = Players() ? Players()->GetPlayerIndex() : -1;
        ScreenServices::SetVisible(highlight_, false);
        HighlightSelected(false);
        return;
    }
    selectedSlot_ = free;
    // A typed name is carried over; a shown default is renumbered, so a default name D moved to
    // number 4 becomes D4.
    playerName_ = defaultShown ? defaultName_ + String::FromInt(free) : name;
    if (RefPtr<CoreUI::Text> text = NameText(free)) {
        text->SetText(playerName_);
        text->dirty = true;
    }
    HighlightSelected(true);
}

void ChoosePlayerView::LeaveToMenu() {
    // entryClosed_ hides the caret for the rest of this showing.
    entryClosed_ = true;
    ScreenServices::SetVisible(highlight_, false);
    enteringNewPlayer_ = false;
    playerName_ = String();
    ScreenServices::SetInterface("MainMenu", true);
}

void ChoosePlayerView::ResetTyped() {
    // Called when a new entry starts, on a slot press, on ok and on cancel.
    typedCount_ = 0;
    typedChars_.Clear();
}

void ChoosePlayerView::ShowAreYouSure(bool visible) {
    questionShown_ = visible;
    if (visible) {
        // The question names the player it deletes.
        const int32_t index = nicknames_.FindIndex(selectedSlot_);
        String question = questionText_;
        question.SubstituteString(NamePlaceholder, index != -1 ? nicknames_.ValueAtIndex(index) : String());
        SetTextOf(Find("are_you_sure_text"), question);
    }
    RefPtr<CoreUI::Element> frame = Find("frame_are_you_sure");
    ScreenServices::SetVisible(frame, visible);
    // Orders are set again each time, in the same layers as OnActivate.
    SetOrder(frame, 1800040);
    for (const char* id : {"are_you_sure", "are_you_sure_text", "delete_no", "delete_yes"}) {
        ScreenServices::SetVisible(Find(id), visible);
    }
    SetOrder(Caption(Find("delete_no")), 1800000);
    SetOrder(Caption(Find("delete_yes")), 1800000);
    // Slot presses are blocked while the question is open.
    SetSlotsIgnoreInput(visible);
}

void ChoosePlayerView::ShowCantDelete(const String& text) {
    SetTextOf(Find("cant_delete_text"), text);
    ShowCantDelete(true);
}

// Shows or hides the three notice parts together; noticeShown_ limits HandleMessage to the OK
// button meanwhile.
void ChoosePlayerView::ShowCantDelete(bool visible) {
    noticeShown_ = visible;
    for (const char* id : {"cant_delete_ok", "cant_delete_text", "cant_delete"}) {
        RefPtr<CoreUI::Element> element = Find(id);
        ScreenServices::SetVisible(element, visible);
        SetOrder(element, 1800000);
    }
    SetOrder(Caption(Find("cant_delete_ok")), 1900000);
    SetSlotsIgnoreInput(visible);
}

void ChoosePlayerView::SetSlotsIgnoreInput(bool ignore) {
    RefPtr<CoreUI::Window> window = GetFirstWindow();
    if (!window || !window->GetCanvas()) return;
    for (const RefPtr<CoreUI::Element>& child : window->GetCanvas()->GetChildren()) {
        const String& id = child->GetId();
        // Matches the slot elements (nickname_k) but not the name texts (nickname_n_text), which
        // ignore input from activation.
        if (id.FindStringIndex("nickname") != -1 && id.FindStringIndex("text") == -1) child->SetIgnoreInput(ignore);
    }
}

void ChoosePlayerView::OnNew() {
    // With no free number the press only clears the typed record.
    const int32_t n = Players() ? Players()->FindFreePlayerIndex() : -1;
    if (n != -1) {
        selectedSlot_ = n;
        entryClosed_ = false;
        // Default name plus number, such as D3. defaultNameShown_ makes the first key replace it
        // whole.
        playerName_ = defaultName_ + String::FromInt(n);
        HighlightSelected(true);
        defaultNameShown_ = true;
        enteringNewPlayer_ = true;
        if (RefPtr<CoreUI::Text> text = NameText(n)) text->SetText(playerName_);
    }
    ResetTyped();
}

void ChoosePlayerView::OnDelete() {
    const int32_t free = Players() ? Players()->FindFreePlayerIndex() : -1;
    // The new player's entry is no player to delete.
    if (free == selectedSlot_) return;
    // The current player is refused before anything is asked.
    if (!Players() || selectedSlot_ == Players()->GetPlayerIndex()) {
        ShowCantDelete(currentPlayerText_);
        return;
    }
    ShowAreYouSure(true);
}

void ChoosePlayerView::OnDeleteYes() {
    // The current player is read again and rechecked, because it may have changed since OnDelete
    // asked.
    const int32_t current = Players() ? Players()->GetPlayerIndex() : -1;
    if (selectedSlot_ == current || !Players()) {
        ShowAreYouSure(false);
        ShowCantDelete(currentPlayerText_);
        return;
    }
    // Starts at Gone; DeletePlayerFiles reports through it what was left behind.
    ChangePlayerManager::Deletion left = ChangePlayerManager::Deletion::Gone;
    Players()->DeletePlayerFiles(selectedSlot_, &left);
    FillNames();
    ShowAreYouSure(false);
    // A player who had no saved game is gone all the same: only what is left is told.
    if (left == ChangePlayerManager::Deletion::FolderIsLink) ShowCantDelete(LoadText(FolderIsLinkTextId));
    if (left == ChangePlayerManager::Deletion::FilesLeft) ShowCantDelete(LoadText(FilesLeftTextId));
    // After a deletion the selection returns to the current player.
    selectedSlot_ = current;
    ArrangeNames();
    HighlightSelected(false);
}

void ChoosePlayerView::OnSlot(const String& id) {
    ResetTyped();
    // The suffix after the nine characters of "nickname_" is the slot position: "nickname_2" gives
    // 2, the second listed player.
    const int32_t k = id.ExtractToEnd(static_cast<int32_t>(sizeof("nickname_") - 1)).AsInt();
    const Array<int32_t> listed = ListedPlayers();
    // A slot past the listed names, such as the entry's own slot, is ignored.
    if (k < 1 || k > listed.Size()) return;
    const int32_t n = listed[k - 1];
    if (nicknames_.FindIndex(n) == -1) return;
    // A press on any listed player abandons the new player's entry: the typing must not go
    // on in that player's name. (With a gap in the numbers the entry's slot comes after
    // listed players whose numbers are above its own.)
    if (enteringNewPlayer_) AbandonEntry();
    // Selecting an existing player restores the shown-default state, so a later new entry starts
    // clean.
    defaultNameShown_ = true;
    RefPtr<CoreUI::Text> text = NameText(n);
    // A slot whose text is empty selects nothing.
    if (text && text->GetText().IsEmpty()) return;
    selectedSlot_ = n;
    HighlightSelected(false);
}

void ChoosePlayerView::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    // Only UI events that have a sender are handled.
    if (!msg || !msg->CheckId(CoreUI::UIEvent::Id)) return;
    auto* event = static_cast<CoreUI::UIEvent*>(msg.Get());
    if (!event->GetSender()) return;
    const String id = event->GetSender()->GetId();
    const bool leftPress =
        event->GetType() == CoreUI::UIEvent::ButtonDown && event->GetButton() == CoreUI::UIEvent::LeftButton;
    const bool slot = id.FindStringIndex("nickname_") != -1;
    const bool button = id == "new" || id == "delete" || id == "ok" || id == "delete_yes" || id == "delete_no" ||
                        id == "cant_delete_ok" || id == "cancel";
    if (button && event->GetType() == CoreUI::UIEvent::MouseLeave) buttonHovered_ = false;
    // Past this point only left button presses on known buttons or name slots go on.
    if (!leftPress || (!button && !slot)) return;
    if (questionShown_ && !QuestionButton(id)) return;
    if (noticeShown_ && !NoticeButton(id)) return;

    if (id == "new") {
        OnNew();
    } else if (id == "delete") {
        OnDelete();
    } else if (id == "ok") {
        ConfirmName();
        ResetTyped();
    } else if (id == "delete_yes") {
        OnDeleteYes();
    } else if (id == "delete_no") {
        ShowAreYouSure(false);
    } else if (id == "cant_delete_ok") {
        ShowCantDelete(false);
    } else if (slot) {
        OnSlot(id);
        return;  // the slot buttons make no click
    } else if (id == "cancel") {
        // With no current player name, cancel goes through ConfirmName, which creates the entry's
        // player instead of leaving empty-handed.
        if (!Players() || Players()->GetPlayerName().IsEmpty()) {
            // The first player cannot leave without a profile.
            ConfirmName();
        } else {
            LeaveToMenu();
        }
        ResetTyped();
    }
    // Every handled button press plays the click; the slot branch returns before it.
    ScreenServices::PlayEffect("click_button");
}
