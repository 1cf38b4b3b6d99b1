// Writes the sample data set into a folder, for a game with no original
// data: make-sample-data <folder> [--windowed-save]
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/writers/SampleData.h"

// Exit codes: 0 when the set is written, 1 when writing fails, 2 for wrong arguments.
int main(int argc, char** argv)
{
    std::string folder;
    bool windowedSave = false;
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--windowed-save") == 0) {
            windowedSave = true;
        } else if (folder.empty() && argv[k][0] != '-') {
            folder = argv[k];
        } else {
            // Clearing the folder sends a second folder or an unknown option to the usage message
            // below. The loop must stop here, or a later argument could fill the folder again: in
            // "a --bad b", b would be taken.
            folder.clear();
            break;
        }
    }
    if (folder.empty()) {
        std::fprintf(stderr,
                     "usage: %s <folder> [--windowed-save]\n"
                     "  writes vsk1000.pr6, world1.tqe ... world8.tqe and tur.tqe into the folder;\n"
                     "  --windowed-save also a fresh vsk1000.dat that starts in a window, if none is there\n",
                     argv[0]);
        return 2;
    }
    std::string error;
    if (!WriteSampleData(folder, windowedSave, &error)) {
        std::fprintf(stderr, "make-sample-data: %s\n", error.c_str());
        return 1;
    }
    std::printf("sample data written to %s\n", folder.c_str());
    return 0;
}
