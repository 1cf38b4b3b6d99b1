// The play field's counters (bombs, luck, time, gauge), the roulette's
// winning slots, the floating item messages and the shatter of a cleared
// quarter of the cover picture.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/animation/AnimationLibrary.h"
#include "engine/audio/MusicManager.h"
#include "game/play/PlayField.h"

namespace {

const char* const GAUGE_FULL_ANIMATION = "TQ_ボムゲージＭＡＸ.pg8";
const char* const HURRY_MUSIC = "whitedilemma2.ogg";
constexpr float GAUGE_MESSAGE_X = 736.0f;
constexpr float GAUGE_MESSAGE_Y = 64.0f;
constexpr float MESSAGE_RISE = 48.0f;  // pixels over the message's length

std::int32_t Clamped(std::int64_t value, std::int64_t low, std::int64_t high)
{
    return static_cast<std::int32_t>(std::clamp(value, low, high));
}

// The animation of an item kind's message, or null.
const char* ItemMessageAnimation(int kind)
{
    struct Item {
        int first;
        int last;
        const char* animation;
    };
    static const Item items[] = {
        {76, 79, "TQ_MESタイムP3.pg8"},   {81, 84, "TQ_MESタイムP5.pg8"},   {86, 89, "TQ_MESタイムM1.pg8"},
        {91, 94, "TQ_MESタイムM3.pg8"},   {96, 99, "TQ_MESパワーP3.pg8"},   {101, 104, "TQ_MESボムP1.pg8"},
        {106, 109, "TQ_MESボムM1.pg8"},   {116, 116, "TQ_MESラッキー.pg8"},
    };
    for (const Item& item : items) {
        if (kind >= item.first && kind <= item.last) return item.animation;
    }
    return nullptr;
}

}  // namespace

void PlayField::AddBomb()
{
    if (bombs >= MAX_BOMBS) {
        bombs = MAX_BOMBS;
        gauge = GAUGE_FULL;
    } else {
        ++bombs;
    }
}

void PlayField::RemoveBombs(int n) { bombs = Clamped(std::int64_t{bombs} - n, 0, std::numeric_limits<std::int32_t>::max()); }

void PlayField::AddLuck(int n) { luck = Clamped(std::int64_t{luck} + n, std::numeric_limits<std::int32_t>::min(), MAX_LUCK); }

void PlayField::SubtractTime(std::uint32_t ms) { timeLeft = ms >= timeLeft ? 0 : timeLeft - ms; }

// No upper limit but the counter's own: it never wraps round to a short time.
void PlayField::AddTime(int ms)
{
    timeLeft = static_cast<std::uint32_t>(std::clamp<std::int64_t>(std::int64_t{timeLeft} + ms, 0, 0xFFFFFFFFll));
}

int PlayField::CheckTimeOut()
{
    // The music manager leaves a track that already plays alone.
    if (live && timeLeft < HURRY_TIME_MS) MusicManager::Instance()->Play(HURRY_MUSIC);
    return timeLeft == 0 ? 1 : 0;
}

void PlayField::AddGauge(int n)
{
    gauge = Clamped(std::int64_t{gauge} + n, std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max());
    if (gauge < GAUGE_FULL) return;
    if (bombs < MAX_BOMBS) {
        // A message already running starts again.
        gaugeFullMessage.animation = GAUGE_FULL_ANIMATION;
        gaugeFullMessage.frame = 0;
        gaugeFullMessage.x = GAUGE_MESSAGE_X;
        gaugeFullMessage.y = GAUGE_MESSAGE_Y;
        gaugeFullMessage.length = AnimationLibrary::Instance()->FrameCount(GAUGE_FULL_ANIMATION);
    }
    gauge = 0;
}

void PlayField::UpdateBombStock()
{
    if (infiniteBombs) {
        bombs = MAX_BOMBS;
        gauge = GAUGE_FULL;
    }
    if (gaugeFullMessage.animation.empty()) return;
    // The full gauge pays its bomb when the notice has played through.
    ++gaugeFullMessage.frame;
    if (gaugeFullMessage.frame >= gaugeFullMessage.length) {
        gaugeFullMessage.animation.clear();
        AddBomb();
    }
}

void PlayField::SetupRoulette()
{
    std::fill(std::begin(rouletteSlots), std::end(rouletteSlots), 0u);
    spinCounter = 0;
    static const std::uint32_t winners[MAX_LUCK + 1][ROULETTE_SLOTS] = {
        {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0},
        {1, 0, 1, 0, 1, 0}, {0, 1, 1, 0, 1, 1}, {1, 1, 1, 0, 1, 1},
    };
    if (luck < 1 || luck > MAX_LUCK) return;
    std::copy(std::begin(winners[luck]), std::end(winners[luck]), std::begin(rouletteSlots));
}

void PlayField::ShowItemMessage(float x, float y, int kind)
{
    const char* animation = ItemMessageAnimation(kind & 0xFF);
    if (animation == nullptr) return;
    floatingMessages.push_back(
        {kind, animation, AnimationLibrary::Instance()->FrameCount(animation), 0, x, y - 32.0f});
}

void PlayField::UpdateFloatingMessages()
{
    for (auto it = floatingMessages.begin(); it != floatingMessages.end();) {
        FloatingMessage& message = *it;
        ++message.frame;
        // A message whose animation has no frames is removed at once; it has
        // nothing to rise over.
        if (message.length > 0) message.y -= MESSAGE_RISE / static_cast<float>(message.length);
        if (message.frame >= AnimationLibrary::Instance()->FrameCount(message.animation)) it = floatingMessages.erase(it);
        else ++it;
    }
}

BoardVector PictureQuarterCorner(const StageMapHeader& map, int stage)
{
    static const BoardVector corners[4] = {{0, 0}, {400, 0}, {0, 300}, {400, 300}};
    const int quarter = QuarterUncoveredBy(map, stage);
    return quarter >= 0 ? corners[quarter] : BoardVector{0, 0};
}

void PlayField::ShatterPictureQuarter()
{
    const BoardVector corner = PictureQuarterCorner(mapHeader, stage);
    shatter.StartQuarter(mapHeader.imageNames[MAP_COVER_PICTURE], corner.x, corner.y);
}
