// Loading and saving "vsk1000.dat", and the fresh records.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/files/FileBytes.h"
#include "engine/files/PackedFile.h"
#include "game/flow/Game.h"
#include "game/flow/GameConfig.h"
#include "platform/win32/Files.h"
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

namespace {

// A damaged save kept aside for the player, as "vsk1000.old" beside it:
// readable, copied (into a fresh file renamed over any older copy, so no
// link there is followed); unreadable, renamed, which needs no read access.
bool KeepAside(const std::string& save, bool readable)
{
    const std::string backup = FindPathIgnoringCase(GetModuleFolder() + SAVE_BACKUP_NAME);
    if (readable) {
        FileBytes bytes;
        if (!ReadFileBytes(save, INT_MAX, &bytes)) return false;
        const FilePiece piece{bytes.bytes.get(), bytes.size};
        return WriteFileReplacing(backup, &piece, 1);
    }
    std::error_code error;
    std::filesystem::rename(save, backup, error);
    if (error) errno = error.value();
    return !error;
}

}  // namespace

int Game::LoadFromFile()
{
    keepDamagedSave_ = false;
    const std::string save = FindPathIgnoringCase(GetModuleFolder() + SAVE_FILE_NAME);
    int fileSize = 0;
    int decoded = 0;
    std::unique_ptr<unsigned char[]> data(PackedFile::Instance()->Read(nullptr, SAVE_FILE_NAME, &fileSize, &decoded));
    std::error_code error;
    if (!data && std::filesystem::symlink_status(save, error).type() == std::filesystem::file_type::not_found) {
        GameConfig::Instance()->ResetScreen();
        ResetSaveData();
        return 1;
    }
    // A save that is there but cannot be read is as damaged as one that reads wrong.
    std::uint32_t sizeWord = 0;
    if (data && decoded >= 4) std::memcpy(&sizeWord, data.get(), 4);
    if (!data || decoded < static_cast<int>(SAVE_DATA_SIZE) || sizeWord != SAVE_DATA_SIZE) {
        if (!KeepAside(save, data != nullptr)) {
            // Then fresh data must not replace it either: the player keeps it.
            std::fprintf(stderr, "vsk1000: the damaged save %s could not be kept as %s (%s); it is left as it is\n",
                         save.c_str(), SAVE_BACKUP_NAME, std::strerror(errno));
            keepDamagedSave_ = true;
        }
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
    if (keepDamagedSave_) {
        std::fprintf(stderr, "vsk1000: this session's progress is not saved, to keep the damaged %s\n", SAVE_FILE_NAME);
        return;
    }
    // A failed write leaves the previous file in place; the player is told.
    if (PackedFile::Instance()->Write(nullptr, SAVE_FILE_NAME, &saveData, static_cast<int>(sizeof(saveData))) == 0) {
        std::fprintf(stderr, "vsk1000: the save %s%s could not be written (%s); this session's progress is lost\n",
                     GetModuleFolder().c_str(), SAVE_FILE_NAME, std::strerror(errno));
    }
}
