// The layers depend downwards only: app -> game -> engine -> platform. An
// include that points up would tie a lower layer to the game built on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/SourceFiles.h"

namespace {

// Every line of the layer's sources and headers that includes a file of one
// of the given layers, as "file:line: text".
std::vector<std::string> UpwardIncludes(const std::string& layer, const std::vector<std::string>& above)
{
    std::vector<std::string> found;
    const std::filesystem::path root = SourceFile(layer);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (line.find("#include") == std::string::npos) continue;
            for (const std::string& upper : above) {
                if (line.find("\"" + upper + "/") != std::string::npos) {
                    found.push_back(entry.path().lexically_relative(SourceFile("")).string() + ":" +
                                    std::to_string(number) + ": " + line);
                }
            }
        }
    }
    return found;
}

TEST(Layers, NoIncludePointsUp)
{
    const struct {
        const char* layer;
        std::vector<std::string> above;
    } cases[] = {
        {"platform", {"engine", "game", "app"}},
        {"engine", {"game", "app"}},
        {"game", {"app"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        EXPECT_EQ(UpwardIncludes(c.layer, c.above), std::vector<std::string>{});
    }
}

}  // namespace
