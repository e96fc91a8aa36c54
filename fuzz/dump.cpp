// Fuzz target: the dump tool's decoding core on arbitrary bytes. Byte 0 chooses the core's
// options (bit 0 every delivery or each version once, bit 1 the library's debug messages or
// not, bit 2 PIDs 0x0020-0x1FFE chosen as with --pid, so that an unannounced one carrying a
// section of a known table is read for every table, bit 4 every PID read so, as with
// --all-pids, bit 5 --hex: each section's bytes and the sections the library dropped), or with
// bit 3 that the rest is one cue as
// --cue takes it (base64 or hexadecimal text), whose record, when it is one, is checked like
// every other. Otherwise the rest is the input, read as the tool reads it (tools/dump/ts_input.h:
// packet size detection, resynchronisation, a truncated last packet) and pushed packet by packet
// into the core, which discovers the PIDs as a receiver does and turns every table it delivers into
// a JSON record. The same packets go through the TR 101 290 measuring core, reporting every 0.1 s
// of stream time. Every record, the summary at the end and every measurement report (each
// interval's and the whole input's) must render as valid JSON and as text of valid UTF-8 without
// control characters other than line feeds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "cue.h"
#include "dump_core.h"
#include "fuzz_support.h"
#include "render.h"
#include "summary.h"
#include "tr101290.h"
#include "ts_input.h"

namespace {

using zdfuzz::require;

void check_record(const zddump::Json& record) {
  const std::string json = zddump::render_json(record);
  require(zddump::Json::accept(json), "a record does not render as valid JSON");
  require(json.find('\n') == std::string::npos, "a JSON Lines record holds a line feed");
  require(zdfuzz::utf8_ok(zddump::render_text(record), true),
          "a record's text holds a control character or invalid UTF-8");
}

void check_measurement(const zddump::IndicatorCounts& counts,
                       const zddump::IntervalSpan* interval) {
  for (const zddump::Json& record : zddump::tr101290_records(counts, interval))
    require(zddump::Json::accept(zddump::render_json(record)),
            "a TR 101 290 record does not render as valid JSON");
  require(zdfuzz::utf8_ok(zddump::tr101290_text(counts, interval), true),
          "a TR 101 290 report holds a control character or invalid UTF-8");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  zdfuzz::ReportTrap trap;
  const uint8_t* input = data + 1;
  const size_t input_size = size - 1;
  if (data[0] & 8) {
    std::string error;
    const std::optional<zddump::Json> record =
        zddump::cue_record(std::string(reinterpret_cast<const char*>(input), input_size), error);
    require(record.has_value() != !error.empty(),
            "a cue gives both a record and an error, or neither");
    if (record) check_record(*record);
    return 0;
  }
  zddump::CoreOptions options;
  options.all = (data[0] & 1) != 0;
  options.verbosity = (data[0] & 2) != 0 ? 2 : 0;
  options.all_pids = (data[0] & 16) != 0;
  options.hex = (data[0] & 32) != 0;
  if (data[0] & 4) {
    options.pids.reset();
    for (size_t pid = 0x0020; pid < 0x1FFF; ++pid) options.pids.set(pid);
  }
  size_t at = 0;
  zddump::DumpCore core(options, &check_record, [](const std::string& message) {
    require(!message.empty(), "an empty message");
  });
  zddump::PacketReader reader(
      [&](uint8_t* buf, size_t n) {
        const size_t take = n < input_size - at ? n : input_size - at;
        if (take != 0) std::memcpy(buf, input + at, take);
        at += take;
        return take;
      },
      [](const std::string& notice) { require(!notice.empty(), "an empty notice"); });
  zddump::Tr101290Options measuring;
  measuring.interval = 0.1;
  zddump::Tr101290 tr(measuring,
                      [](const zddump::IntervalSpan& span, const zddump::IndicatorCounts& counts) {
                        require(span.start < span.end, "an interval that ends before it starts");
                        check_measurement(counts, &span);
                      });
  uint64_t index = 0;
  if (reader.packet_size() != 0) {
    while (const uint8_t* packet = reader.next()) {
      core.push(packet);
      tr.push(packet, index++);
    }
  }
  core.finish();
  tr.finish();
  check_measurement(tr.counts(), nullptr);
  const zddump::Json summary = core.summary_json();
  require(zddump::Json::accept(zddump::render_json(summary)),
          "the summary does not render as valid JSON");
  require(zdfuzz::utf8_ok(zddump::render_summary_text(summary), true),
          "the summary's text holds a control character or invalid UTF-8");
  return 0;
}
