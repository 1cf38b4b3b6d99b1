// The attract demo: a stored replay chosen at random, loaded into the play
// field and played tick by tick with its recorded input and frame times.
#include <memory>
#include <string>
#include <vector>

#include "engine/files/PackedFile.h"
#include "engine/graphics/Graphics.h"
#include "engine/input/Controls.h"
#include "engine/input/FrameTimer.h"
#include "game/flow/Game.h"
#include "game/flow/ReplayFile.h"
#include "game/play/PlayField.h"
#include "platform/crt/Random.h"
#include "platform/win32/Files.h"
#include "platform/win32/Win32.h"
#include "platform/winmm/Time.h"

int Game::LoadReplay(const std::string& path)
{
    demoQueue.clear();
    int fileSize = 0;
    int decoded = 0;
    std::unique_ptr<unsigned char[]> data(PackedFile::Instance()->ReadPath(path, &fileSize, &decoded));
    if (!data) return 0;
    ReplayHeader header = {};
    if (!ReadReplay(data.get(), static_cast<std::size_t>(decoded), &header, &demoQueue)) return 0;
    data.reset();

    // The keys last played back (an earlier demo's) must not count as held
    // on this replay's first tick: it starts from no input, as it was recorded.
    demoInput_ = {};
    Controls::Instance()->ApplySnapshot(demoInput_);
    PlayField::Instance()->replayStart = demoQueue.empty() ? ReplayStart{} : ReplayStartOf(demoQueue.front().input);
    PlayField::Instance()->StartWorld({header.world, header.stage, &header, header.infiniteBombs, header.fastBall,
                                       header.bombsAtStart, header.timeAtStart});
    return 1;
}

int Game::LoadRandomReplay()
{
    const std::string folder = GetModuleFolder() + REPLAY_FOLDER + "/";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    std::vector<std::string> names;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != ".." && name.find(REPLAY_NAME_PART) != std::string::npos) names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    if (names.empty()) return 0;

    GameSrand(timeGetTime());
    const std::size_t k = static_cast<std::size_t>(GameRand()) % names.size();
    return LoadReplay(folder + names[k]);
}

int Game::UpdateDemo()
{
    Controls* controls = Controls::Instance();
    if (!demoQueue.empty()) {
        const ReplayFrame frame = demoQueue.front();
        demoQueue.pop_front();
        controls->EndFrame();
        controls->ApplySnapshot(frame.input);
        FrameTimer::Instance()->SetDelta(frame.frameTime);
        demoInput_ = frame.input;
    } else {
        // The recording has run out: the keys and buttons stay as they were
        // last played, without new movement, and the live frame time runs.
        // The live input never steers the demo, and a live key still ends it.
        InputSnapshot held = demoInput_;
        held.lX = held.lY = held.lZ = 0;
        controls->EndFrame();
        controls->ApplySnapshot(held);
    }
    return PlayField::Instance()->UpdateReplay();
}

void Game::DrawDemo(float fadeAlpha)
{
    PlayField::Instance()->DrawReplay();
    if (fadeAlpha > 0.0f) Graphics::Instance()->sprites.FillRect(nullptr, fadeAlpha, 0x000000);
}
