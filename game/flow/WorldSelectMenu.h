// The ring of nine worlds to choose from, with their cleared marks.
#pragma once

struct SaveData;

class WorldSelectMenu {
public:
    // Takes the cleared marks from the save record.
    void LoadProgress(const SaveData& save);
};
