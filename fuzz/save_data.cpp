// Save files from any bytes: loading gives the stored record or fresh data,
// and the records kept in it can be worked on whatever they hold.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/flow/Game.h"
#include "game/play/PlayField.h"
#include "platform/win32/Win32Testing.h"

namespace {

std::string MakeFolder()
{
    char pattern[] = "/tmp/vsk-fuzz-save-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    const std::string folder = std::string(pattern) + "/";
    platform_testing::SetModuleFolder(folder);
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string folder = MakeFolder();
    std::FILE* f = std::fopen((folder + SAVE_FILE_NAME).c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);

    Game* game = Game::Instance();  // kept between inputs; the record starts zero, as after construction
    std::memset(static_cast<void*>(&game->saveData), 0, sizeof(game->saveData));
    const int loaded = game->LoadFromFile();
    if (game->saveData.sizeWord != SAVE_DATA_SIZE) __builtin_trap();
    if (loaded == 0 && (game->saveData.windowed != 0 || game->saveData.ranking[9].time != NO_RECORD_TIME)) {
        __builtin_trap();
    }

    PlayField* field = PlayField::Instance();
    field->world = static_cast<std::int32_t>(game->saveData.progress);  // any number, as damaged data might make it
    field->stage = static_cast<std::int32_t>(game->saveData.windowed);
    for (int s = 0; s < 4; ++s) {
        field->cleared[s] = 1;
        field->elapsed[s] = game->saveData.stageFlags[9][s];
    }
    game->marathonWorld = static_cast<std::int32_t>(game->saveData.marathonCompleted);
    game->marathonTotal = game->saveData.worldModeCompleted;
    game->UpdateStageBestTimes();
    game->newRecords.push_back(game->saveData.stageFlags[0][0]);
    game->StoreNameInNewRecords();
    game->AreAllWorldsCleared();
    if (game->QualifiesForRanking()) game->InsertRankingEntry();
    return 0;
}
