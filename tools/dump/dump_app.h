// The dump tool around its decoding core: reads each input (a file, standard input or the
// embedded sample stream), writes the tables as text or JSON Lines and a summary per input, a
// progress line on a terminal, and tells the exit status.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dump_core.h"
#include "live_input.h"
#include "tr101290.h"

namespace zddump {

class XmltvGuide;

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
  // udp:// and rtp:// inputs.
  LiveOptions live;
  // The embedded sample stream, read when no input is named.
  const uint8_t* sample = nullptr;
  size_t sample_size = 0;
};

// The name under which the sample stream appears in summaries and messages.
inline constexpr const char* kSampleName = "(sample stream)";

// What an input gives a run of the decoding core: its packets, the first fields of its summary
// and the errors it found itself. A file (or pipe) is one kind, live input another.
class PacketFeed {
 public:
  virtual ~PacketFeed() = default;
  // Gets the input ready; false when it cannot be read (said on `err`): exit status 2, no
  // summary.
  virtual bool open(std::FILE* err) = 0;
  // Each packet, with its arrival time for live input (seconds from the start).
  using Push = std::function<void(const uint8_t* packet, std::optional<double> arrival)>;
  // Hands every packet to `push` until the input ends; `core` is there for a progress line.
  // Returns kExitInputError when the input failed on the way (the summary is still written).
  virtual int run(const Push& push, const DumpCore& core) = 0;
  // The input's own summary fields, which come before the core's.
  virtual void summary_fields(Json& summary) const = 0;
  // The errors it found (loss of sync, lost datagrams, ...), counted with the core's.
  virtual uint64_t errors() const = 0;

  // Called by a live input that received nothing for a while, with the time it has reached (the
  // clock of the arrival times): the measurement's clock moves on during a silence.
  using Silence = std::function<void(double arrival)>;
  void on_silence(Silence silence) { silence_ = std::move(silence); }

 protected:
  Silence silence_;
};

// One input through the decoding core (and the TR 101 290 measurement): its tables, summary and
// report, and its exit status. A record completed by a packet that has an arrival time carries
// it as its `time` (`time_source` "arrival").
int dump_feed(const AppOptions& options, const std::string& name, PacketFeed& feed,
              XmltvGuide* guide, std::FILE* out, std::FILE* err);

// A live input (udp://, rtp://) until it is interrupted (SIGINT, SIGTERM) or for
// options.live.duration seconds (live_input.cpp).
int dump_live(const AppOptions& options, const std::string& url, XmltvGuide* guide, std::FILE* out,
              std::FILE* err);

// Writes "zederi9-dump: LINE" on `err`.
void say(std::FILE* err, const std::string& line);

// Decodes every input in turn, or every cue when there are cues; returns the exit status (the
// worst over the inputs or cues; a cue that is not a valid splice_info_section is an input
// error).
int run_dump(const AppOptions& options, std::FILE* out, std::FILE* err);

}  // namespace zddump
