// Runs each test case of a test program in a process of its own, as CTest
// does, when the program is started by hand with more than one case to run:
// no case then meets the singletons, queues or counters another left behind.
#pragma once

#include <string>
#include <vector>

// Call after InitGoogleTest with the arguments as the program was given
// them. The program's exit code when the cases ran in their own processes
// (0 when all passed), or -1 when there is at most one case (or a listing):
// run them here.
int RunCasesInOwnProcesses(const std::vector<std::string>& arguments);

// Whether a case's full name ("Suite.Name") passes a --gtest_filter value:
// positive patterns, then optionally '-' and negative ones, ':' between
// patterns, '*' and '?' as wildcards.
bool PassesFilter(const std::string& name, const std::string& filter);
