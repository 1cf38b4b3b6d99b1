// Loading and saving "vsk1000.dat", and the fresh records.
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/files/PackedFile.h"
#include "game/flow/Game.h"
#include "game/flow/GameConfig.h"
#include "platform/win32/Win32.h"

void ResetSaveRecords(SaveData* save)
{
    save->sizeWord = SAVE_DATA_SIZE;
    save->progress = 0;
    save->marathonCompleted = 0;
    save->worldModeCompleted = 0;
    for (int e = 0; e < STAGE_RECORDS; ++e) {
        ScoreEntry& entry = save->stageRecords[e];
        const std::uint32_t world = static_cast<std::uint32_t>(e / 4);
        const std::uint32_t stage = static_cast<std::uint32_t>(e % 4);
        std::memset(entry.name, 0, sizeof(entry.name));
        entry.time = NO_RECORD_TIME;
        entry.spare = NO_RECORD_TIME + world + stage;
        entry.a = world;
        entry.b = stage;
    }
    for (ScoreEntry& entry : save->ranking) {
        std::memset(entry.name, 0, sizeof(entry.name));
        entry.time = NO_RECORD_TIME;
        entry.a = 1;
        entry.b = 1;
    }
    std::memset(save->stageFlags, 0, sizeof(save->stageFlags));
}

void Game::ResetSaveData()
{
    ResetSaveRecords(&saveData);
    worldSelect.LoadProgress(saveData);
}

int Game::LoadFromFile()
{
    int fileSize = 0;
    int decoded = 0;
    std::unique_ptr<unsigned char[]> data(PackedFile::Instance()->Read(nullptr, SAVE_FILE_NAME, &fileSize, &decoded));
    if (!data) {
        GameConfig::Instance()->ResetScreen();
        ResetSaveData();
        return 1;
    }
    std::uint32_t sizeWord = 0;
    if (decoded >= 4) std::memcpy(&sizeWord, data.get(), 4);
    if (decoded < static_cast<int>(SAVE_DATA_SIZE) || sizeWord != SAVE_DATA_SIZE) {
        // Keep the damaged file for the player; fresh data replace it.
        const std::string folder = GetModuleFolder();
        std::error_code ignored;
        std::filesystem::copy_file(folder + SAVE_FILE_NAME, folder + SAVE_BACKUP_NAME,
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        std::memset(static_cast<void*>(&saveData), 0, sizeof(saveData));
        ResetSaveData();
        GameConfig::Instance()->ResetScreen();
        return 0;
    }
    std::memcpy(static_cast<void*>(&saveData), data.get(), sizeof(saveData));
    GameConfig::Instance()->SetFlags(saveData.settingsWord);
    return 1;
}

void Game::SaveToFile()
{
    saveData.settingsWord = GameConfig::Instance()->settingsWord;
    saveData.sizeWord = SAVE_DATA_SIZE;
    // A failed write leaves the previous file in place; nothing is reported.
    PackedFile::Instance()->Write(nullptr, SAVE_FILE_NAME, &saveData, static_cast<int>(sizeof(saveData)));
}
