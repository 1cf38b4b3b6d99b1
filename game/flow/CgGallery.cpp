/*
 * Runs the picture gallery as a state machine that moves at most one transition per Update call.
 * States 1 to 3 show the ring, 4 to 9 a world's two pictures and 10 to 15 a centre pair, each
 * screen as fade in, wait, fade out. The numbering is shared with Draw, so a state cannot be
 * renumbered in one place alone. Enter clears the progress words and flags, so they have to be
 * loaded after it and before the first Update.
 */
#include "game/flow/CgGallery.h"

#include <cstring>

#include "engine/audio/MusicManager.h"
#include "engine/audio/SoundEffects.h"
#include "engine/files/PackedFile.h"
#include "engine/input/Controls.h"
#include "game/flow/Game.h"
#include "game/play/StageMap.h"
#include "game/play/WorldMapFile.h"

namespace {

constexpr std::uint32_t ANY_PIECE = 0xF0000000u;

void PlaySound(const char* name) { SoundEffects::Instance()->Play(name); }

// The pair after this one, if there is one to show.
bool NextCentrePair(std::int32_t pair, std::uint32_t flags, std::int32_t* next)
{
    // Pair 0 can skip to 2 when only the marathon flag is set, and pair 2 has no successor. On
    // false, next keeps its old value.
    if (pair == 0 && (flags & FLAG_WORLD_MODE_COMPLETED) != 0) *next = 1;
    else if (pair <= 1 && (flags & FLAG_MARATHON_COMPLETED) != 0) *next = 2;
    else return false;
    return true;
}

}  // namespace

float GalleryCoverAlpha(std::uint32_t worldWord)
{
    // The tests overwrite one another, so order matters: with bits 28 and 30 set, 0.75 is replaced
    // by 0.5.
    float a = 0.25f;
    if (worldWord & (1u << 28)) a = 0.75f;
    if (worldWord & (1u << 29)) a = 0.675f;
    if (worldWord & (1u << 30)) a = 0.5f;
    if (worldWord & (1u << 31)) a = 0.0f;
    return a;
}

CgGallery::CgGallery()
{
    head.cursor = TUTORIAL_ENTRY;
    head.tick = 0;
    for (int i = 0; i < WORLD_SELECT_ENTRIES; ++i) {
        // Entries 0..7 are worlds 1..8, entry 8 the tutorial's map.
        ReadPieceTable(WorldMapFileName(i < 8 ? i : -1), pieceTables[i]);
    }
}

void CgGallery::ReadPieceTable(const std::string& mapFile, std::int32_t out[4])
{
    // Only the map's header is decoded: the pieces lie at its end.
    unsigned char headerBytes[sizeof(StageMapHeader)];
    const int decoded = PackedFile::Instance()->ReadPrefix(nullptr, mapFile, headerBytes, sizeof headerBytes);
    // The cast keeps the comparison signed; a negative count would otherwise turn into a huge
    // unsigned one and pass.
    if (decoded >= static_cast<int>(sizeof(StageMapHeader))) {
        std::memcpy(out, headerBytes + offsetof(StageMapHeader, quadrantPieces), 4 * sizeof(std::int32_t));
    }
    PackedFile::DestroyInstance();
}

void CgGallery::Enter()
{
    state = 1;
    alpha = 1.0f;
    head.cursor = 0;
    for (std::uint32_t& word : head.worldWords) word = 0;
    head.flags = 0;
    MusicManager::Instance()->StopAll();
    MusicManager::Instance()->Play(MENU_MUSIC);
}

int CgGallery::Update()
{
    ++head.tick;
    Controls* controls = Controls::Instance();
    const bool key = controls->AnyKey() != 0;
    switch (state) {
    case 1:
    case 4:
    case 7:
    case 10:
    case 13:
        if (FadeFromBlack(&alpha)) ++state;
        break;
    case 2: {
        bool opened = false;
        if (controls->DecideState() & PRESS_RELEASED) {
            // An entry without any piece bit stays shut and only sounds the cancel effect.
            if ((head.worldWords[head.cursor] & ANY_PIECE) != 0) {
                PlaySound(MENU_DECIDE_SOUND);
                state = 3;
                opened = true;
            } else {
                PlaySound(MENU_CANCEL_SOUND);
            }
        }
        // Tested after decide, so when both are released in one tick state 16 replaces 3 and the
        // gallery closes.
        if (controls->CancelState() & PRESS_RELEASED) {
            PlaySound(MENU_CANCEL_SOUND);
            state = 16;
        }
        if (!opened) {
            const std::int32_t d = controls->MenuDirection();
            if (d != 0) {
                head.cursor += d;
                PlaySound(MENU_MOVE_SOUND);
            }
            // The remainder of a negative number is negative, hence the second step: from entry 0,
            // -1 becomes -1 + 9 = 8.
            head.cursor = ((head.cursor % WORLD_SELECT_ENTRIES) + WORLD_SELECT_ENTRIES) % WORLD_SELECT_ENTRIES;
        }
        break;
    }
    case 3:
        if (!FadeToBlack(&alpha)) break;
        if (head.cursor == TUTORIAL_ENTRY) {
            if (head.flags & FLAG_TUTORIAL_CLEARED) centrePair = 0;
            else if (head.flags & FLAG_WORLD_MODE_COMPLETED) centrePair = 1;
            else if (head.flags & FLAG_MARATHON_COMPLETED) centrePair = 2;
            state = 10;
        } else {
            state = 4;
        }
        break;
    case 5:
    case 8:
    case 11:
    case 14:
        if (key) ++state;
        break;
    case 6:
    case 12:
        if (FadeToBlack(&alpha)) ++state;
        break;
    case 9:
        if (FadeToBlack(&alpha)) state = 1;
        break;
    case 15:
        // With both ending flags set the centre shows pairs 0, 1 and 2 in turn, then returns to
        // the ring.
        if (FadeToBlack(&alpha)) state = NextCentrePair(centrePair, head.flags, &centrePair) ? 10 : 1;
        break;
    case 16:
        if (FadeToBlack(&alpha)) {
            MusicManager::Instance()->StopAll();
            state = 17;
            return 1;
        }
        break;
    case 17: return 1;
    default: break;
    }
    return 0;
}
