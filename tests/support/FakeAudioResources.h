// Hands sound and music bytes to the audio code from memory, by name, and
// counts how often each name was asked for.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

class FakeAudioResources {
public:
    FakeAudioResources();
    ~FakeAudioResources();
    FakeAudioResources(const FakeAudioResources&) = delete;
    FakeAudioResources& operator=(const FakeAudioResources&) = delete;

    void Add(const std::string& name, std::vector<unsigned char> bytes);
    int Requests(const std::string& name) const;

private:
    unsigned char* Load(const std::string& name, int* size);

    mutable std::mutex mutex_;
    std::map<std::string, std::vector<unsigned char>> files_;
    std::map<std::string, int> requests_;
};
