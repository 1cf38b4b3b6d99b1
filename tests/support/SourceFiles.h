// Files committed with the tests (fixtures), found in the source tree.
#pragma once

#include <filesystem>
#include <string>

// `relative` to the repository's root, e.g. "tests/game/fixtures/x.txt".
std::filesystem::path SourceFile(const std::string& relative);
