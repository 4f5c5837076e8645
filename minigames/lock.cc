/*
 * Runs the dial combination lock. LoadFromDb reads the dial list and restores or randomises the
 * positions. Start checks that each dial is an entity of the level and builds the on-screen
 * objects. HandleMessage turns a dial one step per click until every dial reads 0, when Finish
 * announces the win. The positions live in the sorted map dialPositions, keyed by dial Guid;
 * images, shades and click ports are rebuilt from it after level loads and torn down by
 * ReleaseDialObjects on finish, reset, leaving the level or destruction.
 */
#include "minigames/lock.h"

#include <charconv>

#include "coreui/canvas.h"
#include "db/attr/attributes.h"
#include "db/column.h"
#include "db/database.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "db/valuetable.h"
#include "db/writer.h"
#include "foundation/core/debug.h"
#include "game/entitymanager.h"
#include "game/messages/q2dgamefeature/minigamefinished.h"
#include "game/messages/q2dgamefeature/setinterface.h"
#include "game/messages/q2dgamefeature/skipclicked.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "minigames/minigamemodelpicture.h"
#include "minigames/minigamerandom.h"
#include "script/partners.h"
#include "script/partners/playscreenpartner.h"

VANTRIS_IMPLEMENT_CLASS(Lock, "LOCK", MiniGame)

namespace {

/// Hands the clicks on a dial to the mini-games manager, which routes them to the running
/// game of the level.
class DialClickPort : public Messaging::Port {
public:
    // Registering Clicked before the base call makes the port accept the dial's click messages;
    // CreateDialImage calls this once, right after constructing the port and before attaching it
    // to the dial's dispatcher.
    void RegisterAcceptedMessages() override {
        RegisterMessage(Q2DInputFeature::Clicked::Id);
        Messaging::Port::RegisterAcceptedMessages();
    }
    // Any other message reaching the port is dropped; the same Clicked message object goes on, so
    // Lock::HandleMessage can read the clicked dial's guid from it.
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        if (msg->CheckId(Q2DInputFeature::Clicked::Id)) Script::Partners::Send("MiniGamesManager", msg);
    }
};

/// A whole decimal number of the text, nothing else in it.
bool ParseWhole(const String& text, int32_t& value) {
    const char* begin = text.AsCharPtr();
    const char* end = begin + text.Length();
    // std::from_chars takes an optional leading minus but no plus sign or spaces; requiring ptr ==
    // end rejects trailing text such as "2x", and begin != end rejects an empty piece. A negative
    // value still parses, e.g. "-1" gives -1, and the caller's range check refuses it.
    const std::from_chars_result result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr == end && begin != end;
}

}  // namespace

Lock::Lock() = default;

// The destructor also detaches the click ports from the dial dispatchers, so no port of this game
// stays on a dial after it.
Lock::~Lock() { ReleaseDialObjects(); }

// --- the operations the manager drives ---------------------------------------------------

void Lock::LoadFromDb(const RefPtr<Db::Reader>& reader) {
    guid = reader->GetGuid(Attr::Guid);
    name = reader->GetString(Attr::Name);
    state = StringToState(reader->GetString(Attr::GameStatus));
    dials = ParseGuidList(reader->GetString(Attr::Items));
    gameLevel = reader->GetString(Attr::GameLevel);
    // An empty text and a damaged one both end in fresh positions for every listed dial, because a
    // failed parse leaves dialPositions empty. A good text sets the positions alone, so a listed
    // dial it does not name gets no position.
    const String& saved = reader->GetString(Attr::ItemsState);
    // A damaged text starts the lock afresh rather than leaving it unwinnable.
    if (saved.IsEmpty() || !ParseDialPositions(saved)) RandomStartPositions();
    isLoaded = true;
}

// The text comes from DialPositionsToString, and ParseDialPositions reads it back at the next
// LoadFromDb.
void Lock::Save() { SaveWithItemsState(DialPositionsToString()); }

void Lock::LeaveLevel() { ReleaseDialObjects(); }

void Lock::Start() {
    // Every dial must be an entity of the level; otherwise the lock could never open.
    for (int32_t i = 0; i < dialPositions.Size(); i++) {
        // The check walks dialPositions, not the Items list, so it covers exactly the dials that
        // can be clicked; FindDial has already warned with the missing Guid.
        if (!FindDial(dialPositions.KeyAtIndex(i)).IsValid()) {
            Warning("Lock '%s' (%s): the game is not started.\n", name.AsCharPtr(), guid.AsString().AsCharPtr());
            ReleaseDialObjects();
            // Only a Running state drops back to NotStarted, so a Completed lock stays completed
            // after a failed start.
            if (state == Running) state = NotStarted;
            return;
        }
    }
    state = Running;
    BuildDialObjects();
}

void Lock::OnLevelLoaded() {
    MiniGame::OnLevelLoaded();
    // The interface is hidden but keeps taking input; the dial objects are then rebuilt whatever
    // the game's state, and images already in dialImages are not made twice.
    RefPtr<Q2DGameFeature::SetInterface> hide = Q2DGameFeature::SetInterface::Create();
    hide->visible = false;
    hide->ignoreInput = false;
    Script::Partners::Send("InterfaceManager", hide.Cast<Messaging::Message>());
    BuildDialObjects();
}

void Lock::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Q2DInputFeature::Clicked::Id)) {
        const Guid clicked = static_cast<const Q2DInputFeature::Clicked*>(msg.Get())->guid;
        // Clicks on entities outside the map change nothing but still reach the win check below;
        // with an empty map AllDialsAtZero is true.
        const int32_t index = dialPositions.FindIndex(clicked);
        if (index != -1) {
            // A dial at 3 gives next 4, stored as 0, with the image at 360 degrees; a dial at 1
            // gives 2, stored and drawn at 180 degrees.
            const int32_t next = dialPositions.ValueAtIndex(index) + 1;
            dialPositions.ValueAtIndex(index) = next == Positions ? 0 : next;
            // The wrapping click turns the image on to 360 degrees, the picture of 0.
            TurnDialImage(clicked, next);
        }
        if (AllDialsAtZero()) Finish();
    } else if (msg->CheckId(Q2DGameFeature::SkipClicked::Id)) {
        // The skip click finishes without any dial check, with the same announcement and save as a
        // win.
        Finish();
    }
}

void Lock::Reset() {
    MiniGame::Reset();
    // After the base reset only the dial objects and ports are released; this method leaves
    // dialPositions as they were.
    ReleaseDialObjects();
}

// Skip sets Completed itself, then Finish sets it again, announces the end and marks the game for
// saving.
void Lock::Skip() {
    state = Completed;
    Finish();
}

void Lock::Finish() {
    state = Completed;
    RefPtr<Q2DGameFeature::MiniGameFinished> finished = Q2DGameFeature::MiniGameFinished::Create();
    finished->name = name;
    finished->gameType = gameType;
    Script::Partners::Send("MiniGamesManager", finished.Cast<Messaging::Message>());
    // An open lock is written at every save of the world from now on, wherever the player
    // is; otherwise the win would be lost at the next load.
    needsSave = true;
    ReleaseDialObjects();
}

// --- the positions --------------------------------------------------------------------------

int32_t Lock::StartPosition(int32_t randomValue) {
    // The cast truncates: 0 gives 1.0 and so 1, 16383 gives about 1.99994 and so 1, 16384 gives
    // about 2.00006 and so 2, and 32767 gives exactly 3. A fresh dial therefore never starts at 0.
    const float x = static_cast<float>(randomValue) / 32767.0f;
    return static_cast<int32_t>(x * 2.0f + 1.0f);
}

void Lock::RandomStartPositions() {
    for (int32_t i = 0; i < dials.Size(); i++) {
        // Dials already in the map keep their position, so a dial listed twice gets one position
        // and takes one random number.
        if (!dialPositions.Contains(dials[i])) dialPositions.Add(dials[i], StartPosition(MiniGameRandom::Next()));
    }
}

String Lock::DialPositionsToString() const {
    String text;
    // Keys come out ascending by Guid because the map is sorted; two dials give "GuidA;2;GuidB;0"
    // with no trailing separator, and an empty map gives the empty text, which LoadFromDb treats
    // as nothing saved.
    for (int32_t i = 0; i < dialPositions.Size(); i++) {
        if (i > 0) text.Append(";");
        text.Append(dialPositions.KeyAtIndex(i).AsString());
        text.Append(";");
        text.AppendInt(dialPositions.ValueAtIndex(i));
    }
    return text;
}

bool Lock::ParseDialPositions(const String& text) {
    // The map is emptied first, so every failure below leaves it empty, which LoadFromDb relies on
    // to start the dials afresh.
    dialPositions.Clear();
    const Array<String> pieces = text.Tokenize(";");
    String problem;
    if (pieces.Size() % 2 != 0) problem = "an odd number of pieces";
    // Only the empty text stands for "no positions yet"; one of separators alone names no dial.
    if (pieces.IsEmpty()) problem = "no dial";
    // Pairs go into a separate map and replace dialPositions only when the whole text is good, so
    // a partly read text never becomes the positions.
    SortedMap<Guid, int32_t> read;
    // Pieces are read in pairs, a Guid text then its position, and the loop stops at the first
    // problem; a Guid text followed by "4" stops with the range problem.
    for (int32_t i = 0; problem.IsEmpty() && i + 1 < pieces.Size(); i += 2) {
        const Guid dial = Guid::FromString(pieces[i]);
        int32_t position = 0;
        if (!dial.IsValid()) {
            problem = "'" + pieces[i] + "' is not a GUID";
        } else if (!ParseWhole(pieces[i + 1], position) || position < 0 || position >= Positions) {
            problem = "'" + pieces[i + 1] + "' is not a position from 0 to 3";
        } else if (read.Contains(dial)) {
            problem = "a dial is named twice";
        } else {
            read.Add(dial, position);
        }
    }
    if (!problem.IsEmpty()) {
        Warning("Lock '%s' (%s): damaged ItemsState '%s' (%s); the dials start afresh.\n", name.AsCharPtr(),
                guid.AsString().AsCharPtr(), text.AsCharPtr(), problem.AsCharPtr());
        return false;
    }
    dialPositions = read;
    return true;
}

// True only when each stored position is 0; an empty map counts as all at zero.
bool Lock::AllDialsAtZero() const {
    for (int32_t i = 0; i < dialPositions.Size(); i++) {
        if (dialPositions.ValueAtIndex(i) != 0) return false;
    }
    return true;
}

// --- the dial objects -----------------------------------------------------------------------

RefPtr<Game::Entity> Lock::FindDial(const Guid& dial) const {
    RefPtr<Game::Entity> entity;
    // The lookup goes by the Guid attribute through the entity manager; without one the result is
    // null. Every null result is warned about here, so callers need not warn again.
    if (EntityManager::HasInstance()) entity = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, dial));
    if (!entity.IsValid()) {
        Warning("Lock '%s' (%s): no entity of the level has the dial's Guid %s.\n", name.AsCharPtr(),
                guid.AsString().AsCharPtr(), dial.AsString().AsCharPtr());
    }
    return entity;
}

void Lock::BuildDialObjects() {
    // A window is reused while its canvas still exists; otherwise the play screen's next "buttons"
    // view window is taken, and only if it is a CoreUI::Window. If none is found, window stays
    // null.
    if (!window.IsValid() || !window->GetCanvas().IsValid()) {
        window = nullptr;
        if (auto* screen = Script::Partners::FindAs<Script::PlayScreenPartner>("QuarvelWorldPlayScreenView")) {
            RefPtr<Core::RefCounted> next = screen->NextViewWindow("buttons");
            if (next.IsValid() && next->IsA(CoreUI::Window::RTTI)) window = static_cast<CoreUI::Window*>(next.Get());
        }
    }
    for (int32_t i = 0; i < dialPositions.Size(); i++) {
        const Guid dial = dialPositions.KeyAtIndex(i);
        CreateDialImage(dial);
        // Turning right after creation shows the stored position, e.g. 2 is drawn at 180 degrees.
        TurnDialImage(dial, dialPositions.ValueAtIndex(i));
        CreateDialShade(dial);
    }
}

void Lock::CreateDialImage(const Guid& dial) {
    RefPtr<Game::Entity> entity = FindDial(dial);
    if (!entity.IsValid()) return;
    // The dial takes the clicks itself; without a button property to pass them on, the
    // game listens to it while its objects exist.
    if (listenedDials.FindIndex(entity) == -1 && Script::Partners::FindProperty(entity.Get(), "Q2DGameFeature::ButtonProperty") == nullptr) {
        RefPtr<Messaging::Port> port(new DialClickPort);
        port->RegisterAcceptedMessages();
        entity->GetDispatcher()->AttachPort(port);
        listenedDials.Append(entity);
        clickPorts.Append(port);
    }
    // An image already in dialImages is kept, so a repeated build does not stack images on the
    // canvas.
    if (dialImages.Contains(dial)) return;
    MiniGameModelPicture picture;
    // A dial without Q2DGraphics passes an empty model name; a failed load leaves the dial without
    // image but with its port, so it still turns and counts toward the win.
    const String model = entity->HasAttr(Attr::Q2DGraphics) ? entity->GetString(Attr::Q2DGraphics) : String();
    if (!picture.Load(model)) {
        Warning("Lock '%s': the model '%s' of dial '%s' cannot be loaded; the dial has no image.\n", name.AsCharPtr(),
                model.AsCharPtr(), entity->GetString(Attr::Name).AsCharPtr());
        return;
    }
    RefPtr<CoreUI::Element> image = CoreUI::Element::Create();
    // The image takes the dial's name as its id, is centred and sized like the model picture, is
    // drawn at ImageDrawOrder, and takes no input itself.
    image->SetId(entity->GetString(Attr::Name));
    image->texture = picture.texture;
    image->SetUV(picture.uv);
    image->SetColor(float4(1.0f, 1.0f, 1.0f, 1.0f));
    image->SetPosition(picture.centre);
    image->SetSize(picture.size);
    image->drawOrder = ImageDrawOrder;
    image->SetIgnoreInput(true);
    image->dirty = true;
    dialImages.Add(dial, image);
    AddScreenElement(window, image);
}

void Lock::TurnDialImage(const Guid& dial, int32_t position) {
    // After a save the images are gone while the level stays: the click turns only the
    // stored position, and the next build shows it.
    const int32_t index = dialImages.FindIndex(dial);
    if (index == -1) return;
    // The angle is the position times 90, e.g. 3 gives 270 degrees.
    dialImages.ValueAtIndex(index)->SetAngle(static_cast<float>(position) * 90.0f);
}

void Lock::CreateDialShade(const Guid& dial) {
    RefPtr<Game::Entity> entity = FindDial(dial);
    if (!entity.IsValid()) return;
    // The shade is a 40 percent black quad at the dial's transform position, sized by its
    // NormalSize; a dial without NormalSize gets a zero-size shade.
    const float4 at = entity->GetMatrix44(Attr::Transform).get_position();
    const float4 size = entity->HasAttr(Attr::NormalSize) ? entity->GetFloat4(Attr::NormalSize) : float4(0, 0, 0, 0);
    RefPtr<Q2D::Q2DQuad> shade = Q2D::Q2DQuad::Create();
    shade->colour = float4(0.0f, 0.0f, 0.0f, 0.4f);
    shade->position = float4(at.x(), at.y(), at.z(), 1.0f);
    shade->size = float4(size.x(), size.y(), size.z(), 1.0f);
    shade->layer = ShadeLayer;
    shade->dirty = true;
    dialShades.Add(dial, shade);
}

void Lock::ReleaseDialObjects() {
    dialShades.Clear();
    for (int32_t i = 0; i < dialImages.Size(); i++) {
        const RefPtr<CoreUI::Element>& image = dialImages.ValueAtIndex(i);
        // An image is removed only from a canvas that still holds it; a window whose canvas is
        // gone, or that never held the image, is left as it is.
        if (window.IsValid() && window->GetCanvas().IsValid() && window->GetCanvas()->HasChild(image)) {
            window->GetCanvas()->RemoveChild(image);
        }
    }
    dialImages.Clear();
    // listenedDials and clickPorts are appended together in CreateDialImage, so the same index
    // pairs a dial with its own port. A second call finds empty maps and lists and does nothing
    // more.
    for (int32_t i = 0; i < listenedDials.Size(); i++) listenedDials[i]->GetDispatcher()->RemovePort(clickPorts[i]);
    listenedDials.Clear();
    clickPorts.Clear();
}
