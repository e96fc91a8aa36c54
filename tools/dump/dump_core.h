// The decoding core of the dump tool: 188-byte packets in, one JSON record per delivered table
// out. PIDs are discovered as a receiver discovers them: the PAT on PID 0, then each PMT PID and
// the network PID it lists; the CAT on PID 1; DVB SI on PIDs 0x10 to 0x14 through a subtable
// demultiplexer, with a decoder attached for every (table_id, table_id_extension) that appears;
// SCTE 35 on every PID a PMT announces with stream_type 0x86; ATSC PSIP on the base PID 0x1FFB
// (MGT, VCT, STT), then the ATSC EIT and ETT PIDs the MGT announces. The packets of a table
// that comes before the table announcing its PID are kept, a bounded number, until then. A PID
// chosen with --pid that nothing announces, or any PID with --all-pids, is read from the first
// packet that starts a section of a table of the list. Memory stays bounded by the PID space
// and what the stream announces, whatever its length.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "render.h"
#include "summary.h"
#include "tables_json.h"

namespace zddump {

struct CoreOptions {
  // Every delivery of every table, rather than each version once.
  bool all = false;
  // Which of the library's messages are handed on (its errors are always counted): 0 none
  // (the default), 1 its errors (-v), 2 its debug messages too (-vv).
  int verbosity = 0;
  // Every PID read for every table of the list, wherever it appears (--all-pids): a PID that no
  // table announces is read from its first packet that starts a section of a known table_id.
  bool all_pids = false;
  // Which records are produced; decoding and discovery always cover every table and PID.
  std::bitset<kPidCount> pids = std::bitset<kPidCount>().set();
  std::bitset<kTableCount> tables = std::bitset<kTableCount>().set();
  // And of these table_ids and table_id_extensions (a table without an extension, as the CAT,
  // the RST and the DIT, is left out once extensions are chosen).
  std::bitset<256> table_ids = std::bitset<256>().set();
  std::bitset<65536> extensions = std::bitset<65536>().set();
  // Stop after this many records (0: no limit): done() turns true.
  uint64_t max_tables = 0;
  // Each section's bytes in its table's record ("sections"), and a record for each section the
  // library dropped, with its reason (--hex).
  bool hex = false;
  // The input's name in every record ("file"); none gives null.
  std::optional<std::string> input;
};

class DumpCore {
 public:
  // Receives each record to show. Without a sink, tables are decoded and counted but no record
  // is built.
  using RecordSink = std::function<void(const Json& record)>;
  // Receives the library's messages when they are wanted (-v, -vv), prefixed with the PID.
  using MessageSink = std::function<void(const std::string& message)>;

  DumpCore(const CoreOptions& options, RecordSink records, MessageSink messages);
  ~DumpCore();
  DumpCore(const DumpCore&) = delete;
  DumpCore& operator=(const DumpCore&) = delete;

  // One 188-byte packet. Its index in the input is the number of packets pushed before it.
  void push(const uint8_t* packet);
  // The end of the input: the records still waiting for the stream's time are handed on, with
  // the time the end of the input gives them, if any.
  void finish();
  // True once max_tables records were made: the caller stops pushing and calls finish().
  bool done() const;
  // Live input: the arrival time of the packets pushed next (seconds from the start of
  // reception), which their records carry instead of the stream's time; nullopt for a file.
  void set_arrival(std::optional<double> seconds);

  const Summary& summary() const;
  // The counters as a JSON object: packets and the bitrate, per PID (with what it was read
  // for, its roles, packets, bitrate and scrambled packets), continuity and CRC errors,
  // sections dropped by kind, tables delivered and shown by type, the services list and the
  // notices (programs whose PMT never arrived, chosen PIDs that carried no table).
  Json summary_json() const;

  struct State;  // the decoders and counters; opaque outside dump_core.cpp

 private:
  std::unique_ptr<State> state_;
};

}  // namespace zddump
