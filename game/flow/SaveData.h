// The one record the game keeps between runs, stored as "vsk1000.dat".
// 3408 bytes, little-endian, as it lies in memory.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::uint32_t SAVE_DATA_SIZE = 3408;
constexpr std::uint32_t NO_RECORD_TIME = 3599999;  // 59:59.99

struct ScoreEntry {
    std::uint32_t name[10];  // name-entry glyph codes, 0 = blank
    std::uint32_t time;      // milliseconds
    std::uint32_t spare;
    std::uint32_t a;  // stage records: world; ranking: worlds reached
    std::uint32_t b;  // stage records: stage; ranking: stage reached in the last world
};
static_assert(sizeof(ScoreEntry) == 56);

struct SaveData {
    std::uint32_t sizeWord;
    std::uint32_t settingsWord;
    std::uint32_t progress;  // bit 0 world mode entered before; bit 31 world-mode ending shown
    std::uint32_t windowed;  // nonzero: start in a window
    std::uint32_t marathonCompleted;
    std::uint32_t worldModeCompleted;
    std::uint8_t reserved[424];
    ScoreEntry stageRecords[40];  // world * 4 + stage
    ScoreEntry ranking[10];       // marathon ranking, best first
    std::uint32_t stageFlags[10][4];  // bit 31 cleared in world mode, bit 30 in marathon
};
static_assert(sizeof(SaveData) == SAVE_DATA_SIZE);
static_assert(offsetof(SaveData, stageRecords) == 448);
static_assert(offsetof(SaveData, ranking) == 2688);
static_assert(offsetof(SaveData, stageFlags) == 3248);
