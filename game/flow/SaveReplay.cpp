// Writing a stage cleared in record time as a replay.
#include <algorithm>
#include <climits>

#include "engine/files/PackedFile.h"
#include "engine/input/FrameTimer.h"
#include "game/flow/ReplayFile.h"
#include "game/play/PlayField.h"
#include "platform/win32/Files.h"
#include "platform/win32/Win32.h"

namespace {
// What one packed file can hold.
constexpr std::size_t MAX_REPLAY_FRAMES = (INT_MAX - sizeof(ReplayHeader)) / sizeof(ReplayFrame);
}

void PlayField::SaveReplay()
{
    const int s = std::clamp(stage, 0, STAGES_PER_WORLD - 1);
    if (elapsed[s] < bestTime && !givenUp && recording.size() <= MAX_REPLAY_FRAMES) {
        const ReplayHeader header = {stageSeed, 0, 0, infiniteBombs, fastBall, s, world, bombsAtStageStart,
                                     timeAtStageStart};
        // The luck carried into the stage and the difficulty, where older
        // readers never look.
        if (!recording.empty()) KeepReplayStart({true, luckAtStageStart, Difficulty()}, &recording.front().input);
        const std::vector<unsigned char> bytes = ReplayBytes(header, recording);
        recording.clear();
        // An older replay of the stage is replaced; one that cannot be written
        // leaves the old one as it was, and play goes on.
        const std::string folder = GetModuleFolder() + REPLAY_FOLDER;
        CreateDirectoryA(folder.c_str(), nullptr);
        PackedFile::Instance()->Write(folder.c_str(), ReplayFileName(world, s), bytes.data(),
                                      static_cast<int>(bytes.size()));
    }
    // The time spent writing is not play.
    FrameTimer::Instance()->Reset();
}
