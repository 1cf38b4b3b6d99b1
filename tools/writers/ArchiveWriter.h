// Builds resource archives in the game's layout: entry count, directory of
// code page 932 names and offsets, then each entry's header and LZSS stream.
#pragma once

#include <string>
#include <vector>

class ArchiveBuilder {
public:
    // Entries keep the order they are added in. False when the name has no
    // code page 932 form or does not fit the directory's name field.
    bool Add(const std::string& utf8Name, std::vector<unsigned char> bytes);
    // The byte every field the game does not read is filled with (0 unless set).
    void FillUnreadWith(unsigned char value) { unread_ = value; }

    std::vector<unsigned char> Bytes() const;
    // 1 when written.
    int Write(const std::string& path) const;

    std::size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        std::string name;  // code page 932
        std::vector<unsigned char> bytes;
    };
    std::vector<Entry> entries_;
    unsigned char unread_ = 0;
};

// The LZSS stream of the bytes, as the game's own encoder writes it.
std::vector<unsigned char> PackLzss(const std::vector<unsigned char>& bytes);
