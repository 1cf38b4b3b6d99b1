// Stage best times, the names written into new records, and the marathon
// ranking.
#include "game/flow/Game.h"
#include "game/play/PlayField.h"

namespace {

// The stage records exist for worlds 0..9.
constexpr int RECORD_WORLDS = STAGE_RECORDS / 4;

// The current run as a ranking entry, without its name. The counters start at 0 but the ranking
// counts from 1, so both get 1 added.
ScoreEntry MarathonKey(const Game& game)
{
    ScoreEntry key{};
    key.time = game.marathonTotal;
    key.a = static_cast<std::uint32_t>(game.marathonWorld + 1);
    key.b = static_cast<std::uint32_t>(PlayField::Instance()->stage + 1);
    return key;
}

}  // namespace

// World 3, stage 1 beats world 2, stage 4 whatever the times; time decides only between equal
// stages.
bool RanksAbove(const ScoreEntry& x, const ScoreEntry& y)
{
    if (x.a != y.a) return x.a > y.a;
    if (x.b != y.b) return x.b > y.b;
    return x.time < y.time;
}

int Game::UpdateStageBestTimes()
{
    newRecords.clear();
    const PlayField* field = PlayField::Instance();
    const int world = field->world;
    if (world < 0 || world >= RECORD_WORLDS) return 0;  // no records kept for it
    for (int s = 0; s < STAGES_PER_WORLD; ++s) {
        const std::uint32_t t = field->elapsed[s];
        // A time of 0 must not be stored, since the test below reads 0 as "no record yet".
        if (field->cleared[s] == 0 || t == 0) continue;
        ScoreEntry& record = saveData.stageRecords[world * 4 + s];
        // Strictly lower: equalling the record is not a new one.
        if (record.time == 0 || record.time > t) {
            record.time = t;
            // World 3, stage 2 is packed as 0x00030002; StoreNameInNewRecords unpacks it to index
            // 3 * 4 + 2 = 14.
            newRecords.push_back(static_cast<std::uint32_t>(world) << 16 | static_cast<std::uint32_t>(s));
        }
    }
    return static_cast<int>(newRecords.size());
}

// Relies on the list left by the last UpdateStageBestTimes, so it must run after that call and
// before the next.
void Game::StoreNameInNewRecords()
{
    std::uint32_t name[NAME_CODES];
    nameEntry.CopyName(name);
    for (std::uint32_t item : newRecords) {
        const std::uint32_t index = (item >> 16) * 4 + (item & 0xFFFF);
        if (index >= static_cast<std::uint32_t>(STAGE_RECORDS)) continue;
        for (int k = 0; k < NAME_CODES; ++k) saveData.stageRecords[index].name[k] = name[k];
    }
}

int Game::AreAllWorldsCleared()
{
    // The flag of a world's last stage stands for the whole world.
    for (int w = 0; w < 8; ++w) {
        if ((saveData.stageFlags[w][3] & STAGE_CLEARED_WORLD_MODE) == 0) return 0;
    }
    return 1;
}

// Beating the last place is enough because the ranking is kept sorted; a tie with it does not
// qualify.
int Game::QualifiesForRanking() { return RanksAbove(MarathonKey(*this), saveData.ranking[RANKING_ENTRIES - 1]) ? 1 : 0; }

void Game::InsertRankingEntry()
{
    ScoreEntry entry = MarathonKey(*this);
    nameEntry.CopyName(entry.name);
    entry.spare = 0;
    // The last place is overwritten unconditionally, so QualifiesForRanking has to be asked first.
    saveData.ranking[RANKING_ENTRIES - 1] = entry;
    // One upward pass; an equal older entry stays above the new one.
    for (int k = RANKING_ENTRIES - 1; k >= 1; --k) {
        if (RanksAbove(saveData.ranking[k], saveData.ranking[k - 1])) {
            const ScoreEntry above = saveData.ranking[k - 1];
            saveData.ranking[k - 1] = saveData.ranking[k];
            saveData.ranking[k] = above;
        }
    }
}
