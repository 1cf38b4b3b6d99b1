// The test programs' own runner picks the cases a --gtest_filter names, as
// GoogleTest does, to run each in a process of its own.
#include <gtest/gtest.h>

#include "tests/support/CaseProcesses.h"

namespace {

TEST(CaseProcesses, FilterPatternsPickCasesAsGoogleTestDoes)
{
    // Patterns must match the whole name, so "Sizes/Param.Case/1" rejects "Sizes/Param.Case/12",
    // and ? takes exactly one character. Colons separate alternatives, and those after the dash
    // exclude: "*Files*-*Damaged*:*Twice" admits Resources.DamagedFiles through *Files*, then
    // drops it through *Damaged*. An empty filter, or nothing before the dash, admits every name
    // at first.
    const struct {
        const char* filter;
        const char* name;
        bool passes;
    } cases[] = {
        {"*", "Lzss.DecodesVectors", true},
        {"", "Lzss.DecodesVectors", true},
        {"Lzss.*", "Lzss.DecodesVectors", true},
        {"Lzss.*", "LzssX.DecodesVectors", false},
        {"Lzss.Decode?Vectors", "Lzss.DecodesVectors", true},
        {"Lzss.Decode?Vectors", "Lzss.DecodeVectors", false},
        {"A.*:Lzss.*", "Lzss.DecodesVectors", true},
        {"*-Lzss.*", "Lzss.DecodesVectors", false},
        {"*-Lzss.*", "PackedFile.Reads", true},
        {"-*Vectors", "Lzss.DecodesVectors", false},
        {"-*Vectors", "Lzss.Encodes", true},
        {"*Files*-*Damaged*:*Twice", "Resources.FilesAreFound", true},
        {"*Files*-*Damaged*:*Twice", "Resources.DamagedFiles", false},
        {"Sizes/Param.Case/1", "Sizes/Param.Case/1", true},
        {"Sizes/Param.Case/1", "Sizes/Param.Case/12", false},
    };
    for (const auto& c : cases) {
        // The rows share one expectation, so the trace tells which filter and name failed.
        SCOPED_TRACE(std::string(c.filter) + " " + c.name);
        EXPECT_EQ(PassesFilter(c.name, c.filter), c.passes);
    }
}

}  // namespace
