// The dump tool around its decoding core: reads each input (a file, standard input or the
// embedded sample stream), writes the tables as text or JSON Lines and a summary per input, a
// progress line on a terminal, and tells the exit status.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dump_core.h"
#include "tr101290.h"

namespace zddump {

// The program's name in its messages.
inline constexpr const char* kProgram = "zederi9-dump";

// Exit status: 0 success, 1 the stream had errors (reported), 2 a usage or input error.
enum ExitStatus : int { kExitOk = 0, kExitStreamErrors = 1, kExitInputError = 2 };

struct AppOptions {
  CoreOptions core;
  bool json = false;
  // Neither summary nor notices nor progress: only the tables and the one-line error messages.
  bool quiet = false;
  // Paths, "-" for standard input. Empty: the sample stream.
  std::vector<std::string> inputs;
  // SCTE 35 cues as text (base64 or hexadecimal), shown in place of any stream.
  std::vector<std::string> cues;
  // Where the programme guide goes as XMLTV ("-" for standard output, which then carries the
  // guide alone: no tables, no summary). Empty: no guide.
  std::string xmltv;
  // The TR 101 290 measurement over each input: a report after its summary, exit status 1 when
  // an indicator of the first priority fired.
  bool tr101290 = false;
  Tr101290Options tr;
  // The embedded sample stream, read when no input is named.
  const uint8_t* sample = nullptr;
  size_t sample_size = 0;
};

// The name under which the sample stream appears in summaries and messages.
inline constexpr const char* kSampleName = "(sample stream)";

// Decodes every input in turn, or every cue when there are cues; returns the exit status (the
// worst over the inputs or cues; a cue that is not a valid splice_info_section is an input
// error).
int run_dump(const AppOptions& options, std::FILE* out, std::FILE* err);

}  // namespace zddump
