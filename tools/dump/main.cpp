// zederi9-dump: shows every PSI/SI table of an MPEG-2 transport stream, as text or JSON Lines.
#include <zederi9/version.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "dump_app.h"
#include "sample_stream.h"
#include "tables_json.h"

int main(int argc, char** argv) {
  using namespace zddump;
  CLI::App app{
      "Shows every PSI/SI table of an MPEG-2 transport stream: PAT, PMT, CAT, the DVB SI "
      "tables, SCTE 35 splice information and the ATSC PSIP tables.",
      kProgram};
  AppOptions options;
  std::vector<std::string> pids;
  std::vector<std::string> tables;
  std::vector<std::string> table_names;
  for (size_t t = 0; t < kTableCount; ++t) table_names.push_back(table_name(static_cast<Table>(t)));

  CLI::Option* inputs = app.add_option(
      "input", options.inputs,
      "Transport stream files, - for standard input. None: the embedded sample stream.");
  CLI::Option* cue =
      app.add_option("--cue", options.cues,
                     "Decode this SCTE 35 splice_info_section, given as base64 (as HLS and DASH "
                     "manifests carry cues) or hexadecimal (with or without 0x), in place of a "
                     "stream; repeat for several cues.")
          ->allow_extra_args(false)
          ->type_name("TEXT");
  app.add_option("--pid", pids,
                 "Show only the tables of these PIDs (decimal or 0x hexadecimal; repeat the option "
                 "or separate with commas).")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->type_name("PID");
  app.add_option("--table", tables, "Show only these tables (repeat or separate with commas).")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->type_name("NAME")
      ->check(CLI::IsMember(table_names));
  app.add_flag("--json", options.json,
               "JSON Lines: one object per table, then one summary object per input.");
  app.add_option("--xmltv", options.xmltv,
                 "Also write the programme guide (the SDT's services, the EIT's events) as "
                 "XMLTV to this file; - writes it alone to standard output.")
      ->allow_extra_args(false)
      ->type_name("FILE");
  app.add_flag("--all", options.core.all, "Every delivery of a table, not each version once.");
  app.add_flag("-v,--verbose", options.core.verbose,
               "Also the library's messages, on standard error.");
  app.add_flag("-q,--quiet", options.quiet,
               "Only the tables: no summary, no notices about the input, no progress line.");
  app.add_flag("--tr101290", options.tr101290,
               "Measure the ETSI TR 101 290 indicators of the first and second priority; a "
               "report (or JSON records) after the summary, exit status 1 when one of the first "
               "priority fired.");
  app.add_option("--pid-timeout", options.tr.pid_timeout,
                 "TR 101 290 PID_error: seconds a PID the PMTs refer to may stay silent (5).")
      ->check(CLI::PositiveNumber)
      ->type_name("S");
  cue->excludes(inputs);
  cue->excludes("--xmltv");
  app.set_version_flag("--version", std::string(kProgram) + " " + sectab_version());
  app.footer(
      "Exit status: 0 success, 1 the stream had errors (reported in the summary), 2 a usage or "
      "input error.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "%s: %s\nRun with --help for more information.\n", kProgram, e.what());
    return kExitInputError;
  }

  if (!pids.empty()) {
    options.core.pids.reset();
    for (const std::string& text : pids) {
      uint16_t pid = 0;
      if (!parse_pid(text, pid)) {
        std::fprintf(stderr, "%s: --pid: '%s' is not a PID (0 to 0x1FFF)\n", kProgram,
                     text.c_str());
        return kExitInputError;
      }
      options.core.pids.set(pid);
    }
  }
  if (!tables.empty()) {
    options.core.tables.reset();
    for (const std::string& name : tables)
      options.core.tables.set(static_cast<size_t>(*table_from_name(name)));
  }

  options.sample = zederi9_sample_ts;
  options.sample_size = static_cast<size_t>(zederi9_sample_ts_size);

  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  return run_dump(options, stdout, stderr);
}
