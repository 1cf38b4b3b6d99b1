/*
 * Joins `relative` to VSK_SOURCE_DIR; an absolute path would replace that root.
 */
#include "tests/support/SourceFiles.h"

std::filesystem::path SourceFile(const std::string& relative) { return std::filesystem::path(VSK_SOURCE_DIR) / relative; }
