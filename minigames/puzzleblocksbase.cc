/*
 * Runs a sliding-block puzzle in its own interface window: the picture of the level's "template"
 * entity is cut into a cols by rows grid of labels, one of which (emptyPart) is the hidden,
 * disabled gap, and a clicked piece next to the gap slides into it. board maps each slot to the
 * piece lying in it and slotPositions gives each slot's centre, while pieces, pieceIds and
 * helpTexts are indexed by piece number; BuildPieces fills them together and RemovePieces empties
 * them together. The calls run LoadFromDb (configuration and window), then Start (template
 * picture, pieces, shuffle), then HandleMessage for clicks and OnFrame. OnFrame turns flags set by
 * clicks and slides into unblocking input, showing "placed" scene entities and finally Skip. A
 * level entity named from a piece's number is shown while that piece sits in its own slot and
 * hidden when it leaves.
 */
#include "minigames/puzzleblocksbase.h"

#include <ctime>

#include "coreui/canvas.h"
#include "coreui/seaquenceanimator.h"
#include "coreui/uievent.h"
#include "coreui/uimanager.h"
#include "db/attr/attributes.h"
#include "db/database.h"
#include "db/reader.h"
#include "foundation/core/debug.h"
#include "game/entitymanager.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "managers/configmanager.h"
#include "minigames/minigamemodelpicture.h"
#include "minigames/minigamerandom.h"
#include "script/actions/sethidden.h"
#include "script/actions/setvisible.h"
#include "script/partners.h"

VANTRIS_IMPLEMENT_CLASS(PuzzleBlocksBase, "PBBS", MiniGame)

namespace {

// The configuration section every setting is read from; when it is missing, the constructor's
// defaults stay.
constexpr const char* Section = "puzzleblocks";
constexpr int32_t DefaultBlocksSize = 4;
/// The shuffle's moves last this long when the configuration names no time.
constexpr float DefaultStartAnimMoveTime = 0.1f;

// A configuration value into `target` when the section has the key, with one look-up
// (every board reads its settings at each level load); a value of another type answers
// as the manager's getter does.
void ReadSetting(const ConfigManager* config, const String& section, const char* key, int32_t& target) {
    const String attr(key);
    // A key the section lacks leaves target as it was, so the default stands; a value stored under
    // another type goes through the manager's typed getter for its conversion.
    if (const Variant* value = config->Find(section, attr)) {
        target = value->GetType() == Variant::Int ? value->GetInt() : config->GetInt(section, attr);
    }
}

void ReadSetting(const ConfigManager* config, const String& section, const char* key, float& target) {
    const String attr(key);
    if (const Variant* value = config->Find(section, attr)) {
        target = value->GetType() == Variant::Float ? value->GetFloat() : config->GetFloat(section, attr);
    }
}

void ReadSetting(const ConfigManager* config, const String& section, const char* key, bool& target) {
    const String attr(key);
    if (const Variant* value = config->Find(section, attr)) {
        target = value->GetType() == Variant::Bool ? value->GetBool() : config->GetBool(section, attr);
    }
}

void ReadSetting(const ConfigManager* config, const String& section, const char* key, String& target) {
    const String attr(key);
    if (const Variant* value = config->Find(section, attr)) {
        target = value->GetType() == Variant::String ? value->GetString() : config->GetString(section, attr);
    }
}

void ReadSetting(const ConfigManager* config, const String& section, const char* key, float4& target) {
    const String attr(key);
    if (const Variant* value = config->Find(section, attr)) {
        target = value->GetType() == Variant::Float4 ? value->GetFloat4() : config->GetFloat4(section, attr);
    }
}

}  // namespace

// Defaults are a 4 x 4 board whose last piece (15) is the gap. border is the whole line between
// pieces and ReadConfiguration halves it, so 2.0 insets each piece by 1 on every side.
PuzzleBlocksBase::PuzzleBlocksBase()
    : pieceDrawOrder(20000),
      cols(DefaultBlocksSize),
      rows(DefaultBlocksSize),
      emptyPart(15),
      shuffles(25),
      border(2.0f),
      moveTime(0.5f),
      startAnimTotal(0.0f),
      startAnimMoveTime(DefaultStartAnimMoveTime),
      helpTextsVisible(false),
      startAnim(true),
      startAnimRunning(true),
      finishAnimPending(false),
      finishNow(false),
      solved(false),
      arrivedPiece(-1),
      windowName("puzzle"),
      helpTextFont("default"),
      helpTextColor(0.0f, 0.0f, 0.0f, 1.0f) {}

PuzzleBlocksBase::~PuzzleBlocksBase() {
    // The window lives in the UI manager's list; a game dropped at a reset of the world
    // takes it along.
    if (window.IsValid() && window->IsAttached()) window->Detach();
}

// --- set-up -----------------------------------------------------------------------------------

void PuzzleBlocksBase::LoadFromDb(const RefPtr<Db::Reader>& reader) {
    // The levels and hidden items come from the row first. The configuration then sets the board
    // size and the window name, which SetUpWindow uses as the title when it first creates the
    // window.
    MiniGame::LoadFromDb(reader);
    SplitLevels();
    ParseHiddenItems(reader->GetString(Attr::ItemsState));
    ReadConfiguration();
    SetUpWindow();
}

void PuzzleBlocksBase::ReadConfiguration() {
    // Without a configuration manager or section the defaults stay, and the checks below still run
    // on them.
    ConfigManager* config = ConfigManager::HasInstance() ? ConfigManager::Instance() : nullptr;
    if (config == nullptr) {
        Warning("Config Manager not Instance\n");
    } else if (!config->HasSection(Section)) {
        Warning("Not Sections puzzleblocks in config file\n");
    } else {
        const String section(Section);
        ReadSetting(config, section, "cols", cols);
        ReadSetting(config, section, "rows", rows);
        ReadSetting(config, section, "sizeboardline", border);
        ReadSetting(config, section, "puzzlewindowname", windowName);
        ReadSetting(config, section, "emptypart", emptyPart);
        ReadSetting(config, section, "shuffles", shuffles);
        ReadSetting(config, section, "startaanimmovetime", startAnimMoveTime);
        ReadSetting(config, section, "startanim", startAnim);
        ReadSetting(config, section, "starthelptextvisible", helpTextsVisible);
        ReadSetting(config, section, "helptextfont", helpTextFont);
        ReadSetting(config, section, "helptextcolor", helpTextColor);
    }
    // sizeboardline is the full width of the line between two pieces, and each piece gives up half
    // of it on each side. Example: sizeboardline 2 makes border 1, so a 100-wide cell gives a
    // 98-wide piece and neighbours stand 2 apart.
    border /= 2.0f;
    // Values that would divide by zero, index outside the board or let the shuffle find
    // no move are replaced (a board needs two rows and two columns for the gap to move
    // on without undoing its last move).
    if (cols < 2 || rows < 2) {
        Warning("PuzzleBlocks '%s': a board of %d x %d cannot be played; 4 x 4 is used.\n", name.AsCharPtr(), cols, rows);
        cols = DefaultBlocksSize;
        rows = DefaultBlocksSize;
    }
    // Example: a 3 x 3 board read with the default emptyPart 15 makes piece 8, the last, the gap.
    if (emptyPart < 0 || emptyPart >= cols * rows) {
        Warning("PuzzleBlocks '%s': the gap piece %d lies outside the board; piece %d is the gap.\n", name.AsCharPtr(),
                emptyPart, cols * rows - 1);
        emptyPart = cols * rows - 1;
    }
    // With zero shuffles the board keeps the solved order it is built in.
    if (shuffles < 0) shuffles = 0;
    // The negated comparison also replaces a NaN time with zero.
    if (!(startAnimMoveTime >= 0.0f)) startAnimMoveTime = 0.0f;
}

void PuzzleBlocksBase::SetUpWindow() {
    // The window and its canvas are made only once; later loads attach the existing window again.
    // The canvas has no size of its own, and BuildPieces adds the pieces to it as children.
    if (!window.IsValid()) {
        window = CoreUI::Window::Create();
        window->SetTitle(windowName);
        window->SetXAlign(CoreUI::Window::LeftOrUp);
        window->SetYAlign(CoreUI::Window::LeftOrUp);
        window->SetDrawBase(-1000000);
        RefPtr<CoreUI::Canvas> canvas = CoreUI::Canvas::Create();
        canvas->SetPosition(float2(0.0f, 0.0f));
        canvas->SetSize(float2(0.0f, 0.0f));
        canvas->SetColor(float4(1.0f, 1.0f, 1.0f, 1.0f));
        canvas->SetUV(float4(0.0f, 0.0f, 1.0f, 1.0f));
        canvas->dirty = true;
        canvas->SetWindow(window);
        window->SetCanvas(canvas);
        canvas->Register();
    }
    // At the bottom of the attached windows: the last one the mouse routing tests.
    if (CoreUI::UIManager::HasInstance()) {
        CoreUI::UIManager::Instance()->InsertAttachedWindow(0, window);
        window->SetAttached(true);
    }
    AttachDispatcher();
}

void PuzzleBlocksBase::AttachDispatcher() {
    // Does nothing when the window already has a dispatcher, so SetUpWindow and Start can both
    // call it. When no "MiniGamesManager" partner is found, the window keeps none.
    if (!window.IsValid() || window->HasDispatcher()) return;
    if (Game::Manager* manager = Script::Partners::FindManager("MiniGamesManager")) {
        window->SetDispatcher(RefPtr<Messaging::Dispatcher>(manager));
    }
}

// The label is positioned by the picture's centre, which BuildPieces relies on when it treats the
// template's position as the centre. Returns an empty label when the model fails to load.
RefPtr<CoreUI::Label> PuzzleBlocksBase::CreateImageFromModel(const String& modelName) {
    MiniGameModelPicture picture;
    if (!picture.Load(modelName)) return RefPtr<CoreUI::Label>();
    RefPtr<CoreUI::Label> label = CoreUI::Label::Create();
    label->texture = picture.texture;
    label->SetUV(picture.uv);
    label->dirty = true;
    label->SetColor(float4(1.0f, 1.0f, 1.0f, 1.0f));
    label->SetSize(picture.size);
    label->SetPosition(picture.centre);
    return label;
}

// --- the operations the manager drives ---------------------------------------------------

void PuzzleBlocksBase::LeaveLevel() {
    // Only hides the window; the pieces and the board are kept.
    if (window.IsValid()) window->Hide();
}

void PuzzleBlocksBase::Close() {
    MiniGame::Close();
    // The manager owns the game, which owns the window: the window lets go of the manager
    // so that neither keeps the other alive. Start takes it up again.
    if (window.IsValid()) window->SetDispatcher(RefPtr<Messaging::Dispatcher>());
}

// levels is filled by SplitLevels during LoadFromDb.
bool PuzzleBlocksBase::IsOnLevel(const String& levelName) const { return levels.FindIndex(levelName) != -1; }

void PuzzleBlocksBase::Start() {
    // The template is looked up only until its picture loads, so a later Start reuses the picture
    // and the window's texture.
    if (!templateEntity.IsValid() || !templateImage.IsValid()) {
        templateEntity = FindEntity("template");
        const String model = templateEntity.IsValid() && templateEntity->HasAttr(Attr::Q2DGraphics)
                                 ? templateEntity->GetString(Attr::Q2DGraphics)
                                 : String();
        if (templateEntity.IsValid()) templateImage = CreateImageFromModel(model);
        if (!templateImage.IsValid()) {
            Warning("PuzzleBlocks '%s' (%s): no entity \"template\" with a model that loads ('%s'); the game is not "
                    "started.\n",
                    name.AsCharPtr(), guid.AsString().AsCharPtr(), model.AsCharPtr());
            // Clearing templateEntity makes the next Start search again. MiniGame::Start is not
            // reached.
            templateEntity = nullptr;
            return;
        }
        // The scene's template entity is hidden while the pieces cut from its picture stand in for
        // it; the finish in OnFrame shows it again.
        SetSceneEntityVisible(templateEntity, false);
        window->SetTexture(templateImage->GetTextureName());
    }
    AttachDispatcher();
    window->Show();
    // Input is unblocked first and blocked again only when a start animation will play. OnFrame
    // lifts that block once every piece has finished sliding.
    SetInputBlocked(false);
    finishAnimPending = false;
    finishNow = false;
    solved = false;
    // Flags from an earlier round are cleared before the pieces are built and shuffled.
    startAnimRunning = startAnim;
    if (startAnim) SetInputBlocked(true);
    // BuildPieces does nothing while pieces from an earlier round remain; Reset empties them
    // through RemovePieces.
    BuildPieces(true);
    ShufflePieces();
    MiniGame::Start();
}

void PuzzleBlocksBase::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    // Only a left-button press from one of the piece labels counts. The piece number is the index
    // of the sender's id in pieceIds, which BuildPieces fills in piece order.
    if (!msg->CheckId(CoreUI::UIEvent::Id)) return;
    const auto* event = static_cast<const CoreUI::UIEvent*>(msg.Get());
    if (event->GetType() != CoreUI::UIEvent::ButtonDown || event->GetButton() != CoreUI::UIEvent::LeftButton) return;
    if (!event->GetSender().IsValid()) return;
    const int32_t piece = pieceIds.FindIndex(event->GetSender()->GetId());
    if (piece == -1 || piece >= pieces.Size()) return;
    if (pieces[piece]->animator.IsValid()) return;  // still sliding
    // A piece next to the gap slides into it and the board is checked at once. CheckSolved only
    // sets a flag, which the next OnFrame acts on.
    if (IsNextToEmpty(piece)) {
        MovePiece(piece, emptyPart);
        CheckSolved();
    } else {
        // A piece that is not next to the gap only plays a sound; the board is unchanged.
        PlayEffect("click_empty_2");
    }
}

void PuzzleBlocksBase::OnFrame() {
    // Acts only while Running. Each step turns a flag set by a click or a slide into its effect,
    // and the finish comes last.
    if (state != Running) return;
    // The start animation counts as over when no piece holds an animator; only then is the input
    // that Start blocked released.
    if (startAnimRunning && AllPiecesIdle()) {
        startAnimRunning = false;
        SetInputBlocked(false);
    }
    // A solved board blocks input and waits for every slide to end before it finishes.
    if (solved) {
        solved = false;
        finishAnimPending = true;
        SetInputBlocked(true);
    }
    // A piece slid onto its own slot shows its placed entity only once its slide has ended, and
    // the input that MovePiece blocked is released here.
    if (arrivedPiece != -1 && arrivedPiece < pieces.Size() && !pieces[arrivedPiece]->animator.IsValid()) {
        RefPtr<Game::Entity> placed = FindEntity(arrivedName);
        if (placed.IsValid()) SetSceneEntityVisible(placed, true);
        arrivedPiece = -1;
        SetInputBlocked(false);
    }
    // Once the board is solved and every piece rests, the template entity replaces the pieces and
    // the help texts are hidden. finishNow then makes Skip run in this same frame, which removes
    // the pieces and hides the window.
    if (finishAnimPending && AllPiecesIdle()) {
        finishNow = true;
        if (templateEntity.IsValid()) SetSceneEntityVisible(templateEntity, true);
        for (int32_t i = 0; i < helpTexts.Size(); i++) helpTexts[i]->SetVisible(false);
        finishAnimPending = false;
    }
    if (finishNow) Skip();
}

// A level load brings new entities, so the template is looked up again and hidden. The placed
// entities of pieces already in their own slots are shown again.
void PuzzleBlocksBase::OnLevelLoaded() {
    if (window.IsValid()) window->Show();
    templateEntity = FindEntity("template");
    if (templateEntity.IsValid()) {
        SetSceneEntityVisible(templateEntity, false);
    } else {
        Warning("PuzzleBlocks '%s' (%s): the level has no entity \"template\".\n", name.AsCharPtr(),
                guid.AsString().AsCharPtr());
    }
    ShowPlacedPieceEntities();
}

void PuzzleBlocksBase::Reset() {
    // The pieces come off the canvas before the base reset.
    RemovePieces();
    MiniGame::Reset();
}

void PuzzleBlocksBase::Skip() {
    // Skipping removes the pieces through Reset before the base skip, then hides the window.
    Reset();
    MiniGame::Skip();
    if (window.IsValid()) window->Hide();
}

// --- the board --------------------------------------------------------------------------------

void PuzzleBlocksBase::BuildPieces(bool withHelpTexts) {
    // Builds only once: a board that is already built, or a missing template picture, leaves
    // everything as it is.
    if (!pieces.IsEmpty() || !templateImage.IsValid()) return;
    const float2 centre = templateImage->GetPosition();
    const float2 size = templateImage->GetSize();
    const float4 uv = templateImage->GetUV();
    // Each cell of the picture becomes one piece, and x0, y0 is the centre of the top-left cell.
    // Example: a 400 x 400 picture centred at (300, 200) on a 4 x 4 board gives 100 x 100 cells
    // and a first centre at (150, 50).
    const float cw = size.x() / static_cast<float>(cols);
    const float ch = size.y() / static_cast<float>(rows);
    const float x0 = centre.x() - size.x() / 2.0f + cw / 2.0f;
    const float y0 = centre.y() - size.y() / 2.0f + ch / 2.0f;
    const float du = (uv.z() - uv.x()) / static_cast<float>(cols);
    const float dv = (uv.w() - uv.y()) / static_cast<float>(rows);
    // k turns a length on screen into texture coordinates, so the border trims the picture as well
    // as the label. A zero-width picture gets no inset.
    const float k = cw != 0.0f ? du / cw : 0.0f;
    const RefPtr<CoreUI::Canvas>& canvas = window->GetCanvas();
    int32_t n = 0;
    for (int32_t r = 0; r < rows; r++) {
        for (int32_t c = 0; c < cols; c++) {
            const float2 position(x0 + static_cast<float>(c) * cw, y0 + static_cast<float>(r) * ch);
            const float2 pieceSize(cw - 2.0f * border, ch - 2.0f * border);
            // The vertical inset is measured with the horizontal scale, as the pictures
            // were cut for it.
            const float4 pieceUv(uv.x() + static_cast<float>(c) * du + border * k, uv.y() + static_cast<float>(r) * dv + border * k,
                                 uv.x() + static_cast<float>(c + 1) * du - border * k,
                                 uv.y() + static_cast<float>(r + 1) * dv - border * k);
            RefPtr<CoreUI::Label> label = CoreUI::Label::Create();
            label->SetPosition(position);
            label->SetSize(pieceSize);
            label->SetUV(pieceUv);
            label->dirty = true;
            label->SetColor(float4(1.0f, 1.0f, 1.0f, 1.0f));
            // The gap piece is built like every other but is hidden and disabled, so it takes no
            // clicks.
            label->SetVisible(n != emptyPart);
            label->SetEnabled(n != emptyPart);
            label->drawOrder = pieceDrawOrder;
            label->dirty = true;
            // Pieces are numbered row by row from the top left, and slot n starts with piece n, so
            // a freshly built board is solved. The id is how HandleMessage finds the piece again.
            const String id = "puzzle_" + String::FromInt(n);
            label->SetId(id);
            pieceIds.Append(id);
            slotPositions.Append(position);
            board.Append(n);
            // Without a canvas the labels still exist but are not on the window.
            if (canvas.IsValid()) canvas->AddChild(label.Cast<CoreUI::Element>());
            // Help texts are children of their piece, numbered from 1 and drawn at
            // HelpTextDrawOrder. They ignore input, so a click reaches the piece beneath.
            if (withHelpTexts) {
                RefPtr<CoreUI::Text> text = CoreUI::Text::Create();
                text->SetSize(pieceSize);
                text->SetPosition(position);
                text->SetColor(float4(0.0f, 0.0f, 0.0f, 1.0f));
                text->SetVisible(helpTextsVisible);
                text->SetAlign(10);
                text->SetIgnoreInput(true);
                text->SetText(String::FromInt(n + 1));
                text->SetFontName(helpTextFont);
                text->SetId("help_" + String::FromInt(n));
                text->drawOrder = HelpTextDrawOrder;
                // helpTextColor from the configuration replaces the black set above.
                text->SetColor(helpTextColor);
                label->AddChild(text.Cast<CoreUI::Element>());
                helpTexts.Append(text);
            }
            pieces.Append(label);
            n++;
        }
    }
}

void PuzzleBlocksBase::ShufflePieces() {
    // A nonzero startAnimTotal, set just below from shuffles times the move time, turns later
    // calls away, as does a board that is not built yet.
    if (startAnimTotal != 0.0f || board.IsEmpty()) return;
    startAnimTotal = static_cast<float>(shuffles) * startAnimMoveTime;
    const int32_t count = pieces.Size();
    Array<RefPtr<CoreUI::SeaquenceAnimator>> sequences;
    Array<float> delays;
    Array<bool> moved;
    // With a start animation, each piece gets a sequence of moves and a delay that counts the time
    // of all moves queued since its own last move.
    if (startAnim) {
        for (int32_t i = 0; i < count; i++) {
            sequences.Append(CoreUI::SeaquenceAnimator::Create());
            delays.Append(0.0f);
            moved.Append(false);
        }
    }
    // Each shuffle differs: the only place where the games' numbers are seeded.
    MiniGameRandom::Seed(static_cast<uint32_t>(std::time(nullptr)));
    shuffleMoves.Clear();
    int32_t prev = -1;
    for (int32_t made = 0; made < shuffles;) {
        // The gap takes a random step. A step straight back over the last move, or off the board,
        // is drawn again without being counted, so made counts only real moves.
        const int32_t d = MiniGameRandom::Next() % 4;
        const int32_t e = SlotOf(emptyPart);
        int32_t r = e / cols;
        int32_t c = e % cols;
        // Directions: 0 up, 1 down, 2 left, 3 right; never straight back.
        static constexpr int32_t Reverse[4] = {1, 0, 3, 2};
        if (prev != -1 && d == Reverse[prev]) continue;
        if (d == 0) r--;
        if (d == 1) r++;
        if (d == 2) c--;
        if (d == 3) c++;
        if (r < 0 || r >= rows || c < 0 || c >= cols) continue;
        // target is the slot the gap moves to; the piece p lying there moves into the gap's old
        // slot e.
        const int32_t target = r * cols + c;
        const int32_t p = board[target];
        if (startAnim) {
            RefPtr<CoreUI::UIAnimator> move = CoreUI::UIAnimator::Create();
            move->SetMove(slotPositions[target].x(), slotPositions[target].y(), slotPositions[e].x(), slotPositions[e].y(),
                          startAnimMoveTime);
            // Each move waits for the moves queued since this piece last moved, so all moves play
            // one after another. Example with a 0.1 s move time and moves of pieces A, B, A: A's
            // first move waits 0 and B's waits 0.1. A's second waits 0.1 after its first ends, so
            // it starts at 0.2.
            move->SetDelay(delays[p]);
            sequences[p]->Add(move);
            for (int32_t i = 0; i < count; i++) delays[i] += startAnimMoveTime;
            delays[p] = 0.0f;
            moved[p] = true;
        }
        board[target] = emptyPart;
        board[e] = p;
        prev = d;
        shuffleMoves.Append(d);
        made++;
    }
    // Each piece is set at once to its slot after the shuffle. The sequences of the moved pieces
    // replay the shuffle's moves from the slot positions they were queued with.
    for (int32_t n = 0; n < count; n++) {
        const float2 at = slotPositions[SlotOf(n)];
        pieces[n]->SetPosition(at);
        if (startAnim && moved[n]) pieces[n]->animator = sequences[n].Cast<CoreUI::UIAnimator>();
        if (!helpTexts.IsEmpty()) helpTexts[n]->SetPosition(at);
    }
    // Pieces the shuffle left in their own slot show their placed entities.
    ShowPlacedPieceEntities();
}

void PuzzleBlocksBase::MovePiece(int32_t piece, int32_t gap) {
    // Swaps the piece with the gap on the board. The piece slides from its slot sp to the gap's
    // slot se over moveTime, while the hidden gap label jumps to sp at once. Nothing happens when
    // either is not on the board.
    const int32_t se = SlotOf(gap);
    const int32_t sp = SlotOf(piece);
    if (se == -1 || sp == -1) return;
    board[se] = piece;
    board[sp] = gap;
    RefPtr<CoreUI::UIAnimator> move = CoreUI::UIAnimator::Create();
    move->SetMove(slotPositions[sp].x(), slotPositions[sp].y(), slotPositions[se].x(), slotPositions[se].y(), moveTime);
    pieces[piece]->animator = move;
    pieces[gap]->SetPosition(slotPositions[sp]);
    const char* sound = "mg1_stone_move";
    // The placed entity is named from the piece number through NameColumns, not cols.
    const String placedName = PlacedEntityName(piece);
    RefPtr<Game::Entity> placed = FindEntity(placedName);
    if (placed.IsValid()) {
        // A piece landing on its own slot (other than NoArrivalSlot) is remembered and input is
        // blocked until its slide ends; OnFrame then shows its placed entity. Any other move
        // leaves the piece out of its slot, so its entity is hidden.
        if (se == piece && se != NoArrivalSlot) {
            arrivedPiece = piece;
            arrivedName = placedName;
            SetInputBlocked(true);
            sound = "mg1_stone_right";
        } else {
            SetSceneEntityVisible(placed, false);
        }
    }
    PlayEffect(sound);
}

void PuzzleBlocksBase::CheckSolved() {
    // Solved only when every slot holds the piece of its own number, the gap included. OnFrame
    // reads and clears this flag.
    solved = true;
    for (int32_t s = 0; s < board.Size(); s++) {
        if (board[s] != s) {
            solved = false;
            return;
        }
    }
}

String PuzzleBlocksBase::PlacedEntityName(int32_t piece) {
    // Example: with a NameColumns of 4, piece 6 gives "puzzle_2_3".
    return "puzzle_" + String::FromInt(piece / NameColumns + 1) + "_" + String::FromInt(piece % NameColumns + 1);
}

// Gives the slot that holds the piece, or -1 when the board does not hold it, as when the board is
// empty.
int32_t PuzzleBlocksBase::SlotOf(int32_t piece) const { return board.FindIndex(piece); }

bool PuzzleBlocksBase::IsNextToEmpty(int32_t piece) const {
    const int32_t a = SlotOf(piece);
    const int32_t e = SlotOf(emptyPart);
    if (a == -1 || e == -1) return false;
    const int32_t ar = a / cols, ac = a % cols, er = e / cols, ec = e % cols;
    // Adjacent means across one edge of a cell: the same column one row apart, or the same row one
    // column apart. Example on a 4-column board: slots 3 and 4 are consecutive but lie in rows 0
    // and 1, so they are not adjacent; slots 5 and 9 are.
    return (ac == ec && (ar - er == 1 || er - ar == 1)) || (ar == er && (ac - ec == 1 || ec - ac == 1));
}

bool PuzzleBlocksBase::AllPiecesIdle() const {
    // A piece rests once its element has dropped the animator: one that has not taken its
    // first step yet reports "not running" too. The game may start in a frame after the
    // interface has updated its windows (its level's trigger runs later in the frame), and
    // the start animation's input block must not be lifted before the pieces have moved;
    // a click on a piece that still holds an animator is ignored.
    for (int32_t i = 0; i < pieces.Size(); i++) {
        if (pieces[i]->animator.IsValid()) return false;
    }
    return true;
}

void PuzzleBlocksBase::ShowPlacedPieceEntities() {
    // Shows the placed entity of each piece lying in its own slot; entities of pieces out of place
    // are left as they are.
    for (int32_t s = 0; s < board.Size(); s++) {
        if (board[s] != s) continue;
        RefPtr<Game::Entity> placed = FindEntity(PlacedEntityName(s));
        if (placed.IsValid()) SetSceneEntityVisible(placed, true);
    }
}

void PuzzleBlocksBase::RemovePieces() {
    // The labels come off the canvas along with their help-text children. Every per-piece array
    // and the board are emptied together, so their indices keep matching.
    const RefPtr<CoreUI::Canvas> canvas = window.IsValid() ? window->GetCanvas() : RefPtr<CoreUI::Canvas>();
    for (int32_t i = 0; i < pieces.Size(); i++) {
        const RefPtr<CoreUI::Element> label = pieces[i].Cast<CoreUI::Element>();
        if (canvas.IsValid() && canvas->HasChild(label)) canvas->RemoveChild(label);
    }
    helpTexts.Clear();
    pieces.Clear();
    board.Clear();
    slotPositions.Clear();
    pieceIds.Clear();
    arrivedPiece = -1;
}

// --- the scene ------------------------------------------------------------------------------

RefPtr<Game::Entity> PuzzleBlocksBase::FindEntity(const String& entityName) const {
    // Without an entity manager, or with no entity of that Name, the result is empty; callers
    // check it.
    if (!EntityManager::HasInstance()) return RefPtr<Game::Entity>();
    return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Name, entityName));
}

void PuzzleBlocksBase::SetSceneEntityVisible(const RefPtr<Game::Entity>& entity, bool visible) {
    // Sends the entity a SetVisible or SetHidden action with faded cleared; the entity must be
    // valid.
    if (visible) {
        RefPtr<Actions::SetVisible> show = Actions::SetVisible::Create();
        show->faded = false;
        entity->GetDispatcher()->HandleMessage(show.Cast<Messaging::Message>());
    } else {
        RefPtr<Actions::SetHidden> hide = Actions::SetHidden::Create();
        hide->faded = false;
        entity->GetDispatcher()->HandleMessage(hide.Cast<Messaging::Message>());
    }
}

void PuzzleBlocksBase::PlayEffect(const char* sound) {
    // Sends a StartEffect of that name to the SoundManager partner.
    RefPtr<Q2DGameFeature::StartEffect> effect = Q2DGameFeature::StartEffect::Create();
    effect->name = sound;
    Script::Partners::Send("SoundManager", effect.Cast<Messaging::Message>());
}

void PuzzleBlocksBase::SetInputBlocked(bool blocked) {
    // Has no effect before the window exists.
    if (window.IsValid()) window->SetInputBlocked(blocked);
}
