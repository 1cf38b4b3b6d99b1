/*
 * Converts replays between memory and the flat bytes of a file, and names that file. ReplayBytes
 * and ReadReplay mirror each other, copying the header and then frame after frame. The luck and
 * difficulty of the start travel as one packed byte in the first frame's input, so they have to be
 * put there before ReplayBytes runs.
 */
#include "game/flow/ReplayFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/play/PlayField.h"

namespace {
// Reserved byte 0 of the first frame: bit 7 kept, bits 3-4 the difficulty,
// bits 0-2 the luck.
constexpr std::uint8_t START_KEPT = 0x80;
constexpr int DIFFICULTY_SHIFT = 3;
}  // namespace

void KeepReplayStart(const ReplayStart& start, InputSnapshot* firstFrame)
{
    // Held to three bits so that it cannot spill into the difficulty. Luck 5 with difficulty 2
    // gives 0x80 | 0x10 | 0x05 = 0x95.
    const auto luck = static_cast<std::uint8_t>(std::clamp(start.luck, 0, 7));
    const auto difficulty = static_cast<std::uint8_t>(start.difficulty & 3);
    firstFrame->reserved[0] = static_cast<std::uint8_t>(START_KEPT | difficulty << DIFFICULTY_SHIFT | luck);
}

ReplayStart ReplayStartOf(const InputSnapshot& firstFrame)
{
    ReplayStart start;
    const std::uint8_t kept = firstFrame.reserved[0];
    if ((kept & START_KEPT) == 0) return start;
    start.kept = true;
    // Three bits can hold more than the game's highest luck, so a larger value is cut down.
    start.luck = std::min(kept & 7, MAX_LUCK);
    start.difficulty = (kept >> DIFFICULTY_SHIFT) & 3;
    return start;
}

std::string ReplayFileName(int world, int stage)
{
    char name[48];
    std::snprintf(name, sizeof(name), "world%d_%d.rep", world + 1, stage + 1);
    return name;
}

bool ReadReplay(const unsigned char* data, std::size_t size, ReplayHeader* header, std::deque<ReplayFrame>* frames)
{
    if (data == nullptr || size < sizeof(ReplayHeader)) return false;
    ReplayHeader read;
    std::memcpy(&read, data, sizeof(read));
    // In 64 bits: no frame count can wrap round to a size that fits.
    const std::uint64_t needed = sizeof(ReplayHeader) + std::uint64_t{read.frameCount} * sizeof(ReplayFrame);
    // Bytes beyond the last frame are accepted and ignored.
    if (needed > size) return false;
    // Every check comes before the first push_back, so a refused replay leaves the caller's frames
    // as they were.
    if (read.stage < 0 || read.stage >= STAGES_PER_WORLD) return false;
    if (read.world < -1 || read.world > 7) return false;
    if (read.bombsAtStart < 0 || read.bombsAtStart > MAX_BOMBS) return false;

    const unsigned char* at = data + sizeof(ReplayHeader);
    for (std::uint32_t k = 0; k < read.frameCount; ++k, at += sizeof(ReplayFrame)) {
        ReplayFrame frame;
        std::memcpy(&frame, at, sizeof(frame));
        frames->push_back(frame);
    }
    *header = read;
    return true;
}

std::vector<unsigned char> ReplayBytes(ReplayHeader header, const std::deque<ReplayFrame>& frames)
{
    // The header is a copy, so the caller's own counts do not change.
    header.frameCount = static_cast<std::uint32_t>(frames.size());
    header.byteCount = static_cast<std::uint32_t>(frames.size() * sizeof(ReplayFrame));
    std::vector<unsigned char> bytes(sizeof(ReplayHeader) + frames.size() * sizeof(ReplayFrame));
    std::memcpy(bytes.data(), &header, sizeof(header));
    unsigned char* at = bytes.data() + sizeof(ReplayHeader);
    for (const ReplayFrame& frame : frames) {
        std::memcpy(at, &frame, sizeof(frame));
        at += sizeof(frame);
    }
    return bytes;
}
