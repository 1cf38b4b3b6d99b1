// The one record the game keeps between runs, stored as "vsk1000.dat".
// 3408 bytes, little-endian, as it lies in memory.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::uint32_t SAVE_DATA_SIZE = 3408;
constexpr std::uint32_t NO_RECORD_TIME = 3599999;  // 59:59.99
inline constexpr const char* SAVE_FILE_NAME = "vsk1000.dat";    // beside the executable
inline constexpr const char* SAVE_BACKUP_NAME = "vsk1000.old";  // copy of a damaged save

constexpr int STAGE_RECORDS = 40;
constexpr int RANKING_ENTRIES = 10;
constexpr int NAME_CODES = 10;
constexpr std::uint32_t PROGRESS_WORLD_MODE_ENTERED = 1u << 0;  // the tutorial is not forced again
constexpr std::uint32_t PROGRESS_ENDING_SHOWN = 1u << 31;
constexpr std::uint32_t COMPLETED = 0x80000000u;  // marathon and world-mode completion words
constexpr std::uint32_t STAGE_CLEARED_WORLD_MODE = 1u << 31;  // stage flags
constexpr std::uint32_t STAGE_CLEARED_MARATHON = 1u << 30;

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

// The fresh records: every stage without a time or name, a ranking of ten
// blank entries of world 1, stage 1, 59:59.99, progress and flags cleared.
// The settings word, the windowed word, the reserved bytes and the ranking's
// spare words are left as they are.
void ResetSaveRecords(SaveData* save);

// Whether x stands above y in the marathon ranking: more worlds reached,
// then a higher stage, then a lower time. Equal entries do not.
bool RanksAbove(const ScoreEntry& x, const ScoreEntry& y);
