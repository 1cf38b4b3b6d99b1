/*
 * Lets the player choose one of nine entries and reports the choice as a number on which the
 * caller acts. Enter resets the shared head and starts the music, after which LoadProgress must
 * refill the progress from the save. Update then moves the cursor and counts the tick, and Draw
 * turns both into pictures: thumbnails first, cleared marks over them, the cursor's animation on
 * top.
 */
#include "game/flow/WorldSelectMenu.h"

#include <cstdio>

#include "engine/animation/AnimationLibrary.h"
#include "engine/audio/MusicManager.h"
#include "engine/audio/SoundEffects.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "engine/input/Controls.h"
#include "game/flow/MenuSounds.h"
#include "game/flow/SaveData.h"

namespace {

const char* const BACKGROUND_ANIMATION = "TQ_ワールドセレクト背景.pg8";
const char* const ARROWS_ANIMATION = "TQ_ワールド選択矢印.pg8";
const char* const CURSOR_ANIMATION = "TQ_ワールドギャラリー選択カーソル.pg8";
const char* const MISSING_THUMBNAIL = "tq2045.png";
const char* const CLEARED_MARK = "tq2087.png";
constexpr std::uint32_t LAST_STAGE = 3;

// Worlds 1..8 show pictures 02..09, the tutorial picture 01.
std::string ThumbnailName(int entry)
{
    char name[20];
    std::snprintf(name, sizeof name, "tq_cg%02d03.png", entry == TUTORIAL_ENTRY ? 1 : entry + 2);
    return name;
}

}  // namespace

void WorldSelectHead::LoadProgress(const SaveData& save)
{
    for (int i = 0; i < WORLD_SELECT_ENTRIES; ++i) {
        worldWords[i] = save.stageFlags[i][LAST_STAGE] & (WORLD_CLEARED_IN_WORLD_MODE | WORLD_CLEARED_IN_MARATHON);
    }
    flags = 0;
    if (save.marathonCompleted & COMPLETED) flags |= FLAG_MARATHON_COMPLETED;
    if (save.worldModeCompleted & COMPLETED) flags |= FLAG_WORLD_MODE_COMPLETED;
    // Any flag of the tutorial's last stage will do here, while the entries above keep only two
    // bits.
    if (save.stageFlags[TUTORIAL_ENTRY][LAST_STAGE] != 0) flags |= FLAG_TUTORIAL_CLEARED;
}

void WorldSelectMenu::Enter()
{
    head.cursor = TUTORIAL_ENTRY;
    for (std::uint32_t& word : head.worldWords) word = 0;
    head.flags = 0;
    MusicManager::Instance()->StopAll();
    MusicManager::Instance()->Play(MENU_MUSIC);
}

int WorldSelectMenu::Update()
{
    Controls* controls = Controls::Instance();
    ++head.tick;
    // Both answer on the release of the button or key.
    if (controls->DecideState() & PRESS_RELEASED) {
        SoundEffects::Instance()->Play(MENU_DECIDE_SOUND);
        MusicManager::Instance()->StopAll();
        return 1;
    }
    if (controls->CancelState() & PRESS_RELEASED) {
        SoundEffects::Instance()->Play(MENU_CANCEL_SOUND);
        MusicManager::Instance()->StopAll();
        return -1;
    }
    const std::int32_t direction = controls->MenuDirection();
    if (direction != 0) {
        head.cursor += direction;
        SoundEffects::Instance()->Play(MENU_MOVE_SOUND);
    }
    // Wraps in both directions. C++ keeps the sign of the remainder, so 0 - 1 gives -1 and needs
    // the added 9 to become 8, while 8 + 1 gives 0 directly. Draw relies on the range 0 to 8 when
    // it indexes WORLD_RING_PLACES.
    head.cursor %= WORLD_SELECT_ENTRIES;
    if (head.cursor < 0) head.cursor += WORLD_SELECT_ENTRIES;
    return 0;
}

void WorldSelectMenu::Draw()
{
    AnimationLibrary* animations = AnimationLibrary::Instance();
    TextureManager* textures = TextureManager::Instance();
    SpriteRenderer& sprites = Graphics::Instance()->sprites;
    animations->DrawFrame(BACKGROUND_ANIMATION, head.tick, nullptr, 1.0f);
    animations->DrawFrame(ARROWS_ANIMATION, head.tick, nullptr, 1.0f);

    for (int i = 0; i < WORLD_SELECT_ENTRIES; ++i) {
        const RingPlace& at = WORLD_RING_PLACES[i];
        const RectF place{at.x, at.y, at.x + RING_PLACE_WIDTH, at.y + RING_PLACE_HEIGHT};
        TextureEntry* thumbnail = textures->GetByString(ThumbnailName(i));
        if (thumbnail == nullptr) thumbnail = textures->Get(MISSING_THUMBNAIL);
        // The substitute may be missing too; the place then stays without a picture, while its
        // mark and the cursor are drawn as usual.
        if (thumbnail != nullptr) {
            const RectF whole{0.0f, 0.0f, static_cast<float>(thumbnail->imageWidth),
                              static_cast<float>(thumbnail->imageHeight)};
            sprites.DrawImage(thumbnail, &whole, &place, 1.0f, 0, 100, 100, nullptr);
        }
    }
    for (int i = 0; i < WORLD_SELECT_ENTRIES; ++i) {
        // A world cleared only in marathon gets no mark here.
        if ((head.worldWords[i] & WORLD_CLEARED_IN_WORLD_MODE) == 0) continue;
        const RingPlace& at = WORLD_RING_PLACES[i];
        const RectF source{0.0f, 0.0f, RING_PLACE_WIDTH, RING_PLACE_HEIGHT};
        const RectF place{at.x, at.y, at.x + RING_PLACE_WIDTH, at.y + RING_PLACE_HEIGHT};
        sprites.DrawImage(textures->Get(CLEARED_MARK), &source, &place, 1.0f, 0, 100, 100, nullptr);
    }
    const RingPlace& at = WORLD_RING_PLACES[head.cursor];
    // The offset runs from the centre of the 800 x 600 screen to the centre of the place: entry 0
    // gives 60 + 100 - 400 = -240 and 45 + 75 - 300 = -180, the tutorial 0, 0.
    const ScreenOffset offset{at.x + RING_PLACE_WIDTH / 2 - 400.0f, at.y + RING_PLACE_HEIGHT / 2 - 300.0f};
    animations->DrawFrame(CURSOR_ANIMATION, head.tick, &offset, 1.0f);
}
