// The placement limits of the generators whose loops carry entries with descriptors (SDT
// services, PMT streams, NIT and BAT transport streams), checked as rows of one shape.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/support.h"

namespace zdtest {

// One case of a generator's placement limits: an entry of a loop (a service, a stream, a
// transport stream) of entry_size bytes, its fixed part then descriptors made with
// lengths_filling, alone in the table or after an entry without descriptors; the sizes of the
// sections generated, and whether the entry fitted, moved to a new section (with the generator's
// debug message) or lost its last descriptor (with its error message).
struct EntryLimit {
  enum Outcome { fits, moves, drops };
  const char* name;
  bool after_entry;
  size_t entry_size;
  std::vector<size_t> section_sizes;
  Outcome outcome;
};
// Runs each row: generate(row) builds the table and returns what its generation gave (sections
// and message texts).
template <class Generate>
void check_entry_limits(const std::vector<EntryLimit>& rows, const std::string& moved,
                        const std::string& dropped, Generate&& generate) {
  for (const EntryLimit& row : rows) {
    SCOPED_TRACE(row.name);
    const auto g = generate(row);
    std::vector<size_t> sizes;
    for (const Bytes& section : g.sections) sizes.push_back(section.size());
    EXPECT_EQ(sizes, row.section_sizes);
    std::vector<std::string> expected;
    if (row.outcome == EntryLimit::moves) expected.push_back(moved);
    if (row.outcome == EntryLimit::drops) expected.push_back(dropped);
    EXPECT_EQ(g.messages, expected);
  }
}

}  // namespace zdtest
