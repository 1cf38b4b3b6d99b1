/*
 * Drives the program from logo through title, modes, gallery, settings, demo and records, one
 * fixed-rate tick per due Step. A tick polls input, runs Update, moves the frame deadline, then
 * draws the current state. UpdateState changes the state, and DrawState picks the picture from it,
 * with fade, animFrame and the timers shared between them. States do not reset these on entry by
 * themselves: whoever switches the state prepares what the next one reads. Begin must come before
 * the first Step.
 */
#include "game/flow/Game.h"

#include "engine/animation/AnimationLibrary.h"
#include "engine/audio/MusicManager.h"
#include "engine/audio/SoundEffects.h"
#include "engine/graphics/Graphics.h"
#include "engine/input/Controls.h"
#include "engine/input/FrameTimer.h"
#include "game/flow/GameConfig.h"
#include "game/play/PlayField.h"
#include "platform/win32/Win32.h"
#include "platform/winmm/Time.h"

namespace {

// Created by the first Instance call and deleted by DestroyInstance; an Instance call after that
// makes a new object, which needs Begin again.
Game* g_game = nullptr;

constexpr std::uint32_t TITLE_IDLE_MS = 5000;
constexpr std::uint32_t MENU_DECIDED_MS = 800;
constexpr std::uint32_t DEMO_LIMIT_MS = 30000;
constexpr std::int32_t TITLE_ITEMS = 5;
// One past the last menu item, so the cursor's wrap in UpdateTitleMenu cannot reach it.
// UpdateTitleFadeOut uses it to tell the idle demo from a chosen item.
constexpr std::int32_t DEMO_CURSOR = 5;
constexpr std::uint32_t OPENING_MENU_FRAME = 67;
// A drawing backlog longer than this is dropped rather than caught up.
constexpr std::int32_t MAX_BACKLOG_MS = 1000;

// Whether time a lies before time b, across the clock's wrap.
bool Before(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) < 0; }

}  // namespace

Game* Game::Instance()
{
    if (g_game == nullptr) g_game = new Game();
    return g_game;
}

void Game::DestroyInstance()
{
    PlayField::DestroyInstance();
    delete g_game;
    g_game = nullptr;
}

Game::Game() : nextFrameTime(timeGetTime()) {}

void Game::Begin()
{
    state = CreditLogo;
    tickCount = 0;
    animFrame = 0;
    fade = 0.0f;
    titleCursor = 0;
    AnimationLibrary::Instance()->Start(CREDIT_LOGO_ANIMATION);
    AnimationLibrary::Instance()->Stop(CREDIT_LOGO_ANIMATION);
    recordsBackground.clear();
    // Without this the time spent since construction would count as a backlog to catch up.
    nextFrameTime = timeGetTime();
}

// Called from DrawEnding, after Step has already moved the deadline on. The next Step then finds
// its tick due at once instead of waiting out the interval.
void Game::ResetFrameClock() { nextFrameTime = timeGetTime(); }

int Game::Step()
{
    // Not due yet: no input is polled and no tick counted. The 1 tells the caller to go on.
    if (Before(timeGetTime(), nextFrameTime)) {
        Sleep(1);
        return 1;
    }
    Controls::Instance()->Poll();
    // A pause stops only the logic; polling and drawing continue, and the result stays 1.
    const int result = paused ? 1 : Update();
    // The deadline advances by the interval, not to the present, so a late tick is made up by the
    // following ones running without a sleep.
    nextFrameTime += FRAME_INTERVAL_MS;

    // Late machines keep the logic rate and drop drawn frames instead.
    const std::uint32_t now = timeGetTime();
    // Compared with the next deadline: if that is 1016, a tick finishing its logic at 1010 is
    // drawn and one finishing at 1020 is not.
    const bool drawing = Before(now, nextFrameTime);
    Graphics::Instance()->sprites.drawEnabled = drawing ? 1 : 0;
    Draw();
    // With the deadline at 5000, a clock of 5900 is still caught up tick by tick, while 6200 is
    // 1200 behind and moves the deadline to 6200.
    if (!drawing && static_cast<std::int32_t>(now - nextFrameTime) > MAX_BACKLOG_MS) nextFrameTime = now;

    ++tickCount;
    ++animFrame;
    Controls::Instance()->EndFrame();
    return result;
}

int Game::Draw()
{
    Graphics* graphics = Graphics::Instance();
    if (!graphics->CheckDevice()) return 0;
    const bool drawing = graphics->sprites.drawEnabled != 0;
    if (drawing) {
        graphics->Clear(1);
        g_device->BeginScene();
    }
    // Runs for dropped frames too, because drawing code has effects of its own, such as the
    // ending's reset of the frame clock. Only the clear, the scene and the present are left out.
    DrawState();
    if (!drawing) return 1;
    g_device->EndScene();
    return graphics->Present();
}

void Game::DrawState()
{
    AnimationLibrary* animations = AnimationLibrary::Instance();
    switch (state) {
    case CreditLogo: animations->DrawCurrent(CREDIT_LOGO_ANIMATION, nullptr, 1.0f); break;
    case TitleOpening:
        animations->DrawFrame(TITLE_OPENING_ANIMATION, static_cast<std::int32_t>(animFrame), nullptr, 1.0f);
        // The menu already shows over the end of the opening, but input is not read until
        // TitleMenu.
        if (animFrame >= OPENING_MENU_FRAME) DrawTitleMenu(0.0f);
        break;
    case TitleMenu: DrawTitleMenu(0.0f); break;
    case TitleFadeIn:
    case MenuDecided:
    case TitleFadeOut: DrawTitleMenu(fade); break;
    case WorldMode: DrawWorldMode(); break;
    case Marathon: DrawMarathonMode(); break;
    case Gallery: gallery.Draw(); break;
    case Settings: GameConfig::Instance()->Draw(fade); break;
    case DemoPlay: PlayField::Instance()->DrawReplay(); break;
    case DemoFadeOut: DrawDemo(fade); break;
    case Records: DrawRecordsScreen(fade); break;
    default: break;  // DemoStart and Quit draw nothing
    }
}

int Game::Update()
{
    FrameTimer::Instance()->Tick();
    stateTimer += FrameTimer::Instance()->Delta();
    // The tick that chooses Quit still returns 1; the next one ends here with 0, which Step passes
    // on.
    if (state == Quit) return 0;
    UpdateState();
    return 1;
}

void Game::UpdateState()
{
    AnimationLibrary* animations = AnimationLibrary::Instance();
    switch (state) {
    case CreditLogo:
        // The end is tested before advancing, so the last frame is drawn for a tick before the
        // state changes.
        if (animations->IsAtEnd(CREDIT_LOGO_ANIMATION)) {
            animations->Unload(CREDIT_LOGO_ANIMATION);
            animations->Start(TITLE_OPENING_ANIMATION);
            animFrame = 0;
            state = TitleOpening;
        } else {
            animations->Advance(CREDIT_LOGO_ANIMATION, 1);
        }
        break;
    case TitleOpening:
        if (animations->IsAtEnd(TITLE_OPENING_ANIMATION)) {
            MusicManager::Instance()->Play(TITLE_MUSIC);
            stateTimer = 0;
            state = TitleMenu;
        } else {
            animations->Advance(TITLE_OPENING_ANIMATION, 1);
            // Step also increments animFrame after each draw; taking the animation's own frame
            // here keeps the two from drifting apart.
            animFrame = static_cast<std::uint32_t>(animations->CurrentFrame(TITLE_OPENING_ANIMATION));
        }
        break;
    case TitleFadeIn:
        fade -= FADE_STEP;
        if (fade < 0.0f) {
            fade = 0.0f;
            MusicManager::Instance()->Play(TITLE_MUSIC);
            stateTimer = 0;
            state = TitleMenu;
        }
        break;
    case TitleMenu: UpdateTitleMenu(); break;
    case MenuDecided: UpdateMenuDecided(); break;
    case TitleFadeOut: UpdateTitleFadeOut(); break;
    case WorldMode:
        if (UpdateWorldMode() == 1) {
            // TitleFadeIn counts fade down to 0, so 1 brings the title up from black. The gallery
            // and settings cases set 0 instead, and the title is then back on the next tick.
            fade = 1.0f;
            state = TitleFadeIn;
        }
        break;
    case Marathon:
        if (UpdateMarathonMode() == 1) {
            fade = 1.0f;
            state = TitleFadeIn;
        }
        break;
    case Gallery:
        if (gallery.Update() != 0) {
            fade = 0.0f;
            state = TitleFadeIn;
        }
        break;
    case Settings:
        if (GameConfig::Instance()->Update() != 0) {
            fade = 0.0f;
            state = TitleFadeIn;
        }
        break;
    case DemoStart:
        // Without a playable replay the records screen takes the demo's place. Fade is still 1
        // from the title's fade-out, which is where records phase 0 starts.
        if (LoadRandomReplay()) {
            state = DemoPlay;
        } else {
            ChooseRecordsBackground();
            recordsPhase = 0;
            recordsSkip = 0;
            stateTimer = 0;
            state = Records;
        }
        break;
    case DemoPlay: UpdateDemoPlay(); break;
    case DemoFadeOut:
        fade += FADE_STEP;
        if (fade > 1.0f) {
            fade = 1.0f;
            ChooseRecordsBackground();
            recordsSkip = 0;
            stateTimer = 0;
            state = Records;
        }
        break;
    case Records: UpdateRecords(); break;
    default: break;
    }
}

void Game::UpdateTitleMenu()
{
    Controls* controls = Controls::Instance();
    if (controls->AnyInput() != 0) stateTimer = 0;
    if (stateTimer > TITLE_IDLE_MS) {
        savedCursor = titleCursor;
        titleCursor = DEMO_CURSOR;
        state = TitleFadeOut;
        return;
    }
    const std::int32_t direction = controls->MenuDirection();
    if (direction != 0) {
        // Adding the item count keeps the sum from going negative: up from item 0 gives (0 - 1 +
        // 5) % 5 = 4.
        titleCursor = (titleCursor + direction + TITLE_ITEMS) % TITLE_ITEMS;
        SoundEffects::Instance()->Play(MENU_MOVE_SOUND);
    }
    // The menu decides on the release of the decide input, not on its press.
    if (controls->DecideState() == PRESS_RELEASED) {
        SoundEffects::Instance()->Play(MENU_DECIDE_SOUND);
        stateTimer = 0;
        state = MenuDecided;
    }
}

void Game::UpdateMenuDecided()
{
    // The title stays on screen this long after the decision. The two game modes are then entered
    // directly, the other choices through TitleFadeOut.
    if (stateTimer <= MENU_DECIDED_MS) return;
    switch (titleCursor) {
    case 0:
        MusicManager::Instance()->StopAll();
        state = WorldMode;
        EnterWorldMode();
        break;
    case 1:
        MusicManager::Instance()->StopAll();
        state = Marathon;
        EnterMarathonMode();
        break;
    case 2:
        gallery.Enter();
        // Has to follow Enter, which zeroes the words and flags this fills.
        gallery.head.LoadProgress(saveData);
        state = TitleFadeOut;
        break;
    case 3:
        fade = 0.0f;
        GameConfig::Instance()->ResetScreen();
        state = TitleFadeOut;
        break;
    default:
        fade = 0.0f;
        state = TitleFadeOut;
        break;
    }
}

void Game::UpdateTitleFadeOut()
{
    fade += FADE_STEP;
    if (fade <= 1.0f) return;
    fade = 1.0f;
    switch (titleCursor) {
    case 2: state = Gallery; break;
    case 3: state = Settings; break;
    case 4: state = Quit; break;
    case DEMO_CURSOR:
        recordsSlide = 0;
        // UpdateTitleMenu saved the cursor before borrowing it for the demo, so the title returns
        // with the player's item selected.
        titleCursor = savedCursor;
        state = DemoStart;
        break;
    default: break;
    }
}

// All three endings are tested, in order: a live key press wins over the
// replay's own end, so the records screen is then left at once.
void Game::UpdateDemoPlay()
{
    if (UpdateDemo() != 0) {
        recordsPhase = 0;
        state = DemoFadeOut;
    }
    // stateTimer is not cleared on the way here from the title, so the limit includes the idle
    // wait of over 5000 ms and the fade-out.
    if (stateTimer > DEMO_LIMIT_MS) {
        recordsPhase = 0;
        state = DemoFadeOut;
    }
    if (Controls::Instance()->LiveKeyDuringReplay() != 0) {
        // Phase 4 makes UpdateRecords pass over its pages and go straight to its closing fade.
        recordsPhase = 4;
        state = DemoFadeOut;
    }
}

void Game::UpdateRecords()
{
    constexpr std::int32_t SLIDE_STEP = 40;
    constexpr std::int32_t SLIDE_END = 1600;
    constexpr std::uint32_t FIRST_PAGE_MS = 3000;
    constexpr std::int32_t PAGES_MS = 24000;

    // Latched: one key press is enough, and the exit runs on after the key is let go. The flag is
    // cleared when the records state is entered.
    if (Controls::Instance()->AnyKey() != 0) recordsSkip = 1;
    // Phases 0 to 3 are fade in, first page, slide to the end position and the timed hold. Phase 4
    // or a skip falls through to the exit below.
    if (!recordsSkip && recordsPhase < 4) {
        switch (recordsPhase) {
        case 0:
            fade -= FADE_STEP;
            recordsSlide += SLIDE_STEP;
            if (fade < 0.0f) {
                fade = 0.0f;
                recordsPhase = 1;
                stateTimer = 0;
            }
            break;
        case 1:
            if (stateTimer > FIRST_PAGE_MS) {
                recordsPhase = 2;
                pageTimer = 0;
            }
            break;
        case 2:
            recordsSlide += SLIDE_STEP;
            if (recordsSlide >= SLIDE_END) {
                recordsSlide = SLIDE_END;
                recordsPhase = 3;
                pageTimer = 0;
                stateTimer = 0;
            }
            break;
        default:
            pageTimer = static_cast<std::int32_t>(static_cast<std::uint32_t>(pageTimer) +
                                                  FrameTimer::Instance()->Delta());
            if (pageTimer > PAGES_MS) {
                recordsPhase = 4;
                recordsSlide = 0;
            }
            break;
        }
        return;
    }
    recordsSlide += SLIDE_STEP;
    // Fades from whatever level was reached, so a key during the fade-in turns it round without a
    // jump. The title then starts from full black.
    fade += FADE_STEP;
    if (fade > 1.0f) {
        fade = 1.0f;
        state = TitleFadeIn;
    }
}
