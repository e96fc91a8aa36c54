// zederi9-dump: shows every PSI/SI table of an MPEG-2 transport stream, as text or JSON Lines.
#include <unistd.h>
#include <zederi9/version.h>

#include <CLI/CLI.hpp>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "dump_app.h"
#include "option_values.h"
#include "sample_stream.h"
#include "tables_json.h"

// Works in stages: declare the options, refuse flags that were given a value, let CLI11 parse,
// convert the values kept as text, choose the input, then run. Every usage error found on the way
// prints one message to standard error and returns kExitInputError before run_dump is called.
// After that, run_dump's result is the exit status.
int main(int argc, char** argv) {
  using namespace zddump;
  CLI::App app{
      "Shows every PSI/SI table of an MPEG-2 transport stream: PAT, PMT, CAT, the DVB SI "
      "tables, SCTE 35 splice information and the ATSC PSIP tables.",
      kProgram};
  AppOptions options;
  // Kept as text during parsing; parse_numbers takes the commas and ranges apart afterwards and
  // words the refusals.
  std::vector<std::string> pids;
  std::vector<std::string> table_ids;
  std::vector<std::string> extensions;
  bool sample = false;
  // The flags: none of them takes a value ("--json=1" is refused, as a typo would be).
  std::vector<CLI::Option*> flags;
  std::vector<std::string> tables;
  std::vector<std::string> table_names;
  // The accepted names come from the enumeration itself. The list must be filled before --table is
  // declared, because IsMember takes its names when it is built.
  for (size_t t = 0; t < kTableCount; ++t) table_names.push_back(table_name(static_cast<Table>(t)));

  CLI::Option* inputs = app.add_option(
      "input", options.inputs,
      "Transport stream files, - for standard input, or live input: udp://[SOURCE@]GROUP:PORT, "
      "udp://:PORT, rtp://... (IPv6 literals in brackets). None: standard input when it is not "
      "a terminal, else the embedded sample stream.");
  CLI::Option* cue =
      app.add_option("--cue", options.cues,
                     "Decode this SCTE 35 splice_info_section, given as base64 (as HLS and DASH "
                     "manifests carry cues) or hexadecimal (with or without 0x), in place of a "
                     "stream; repeat for several cues.")
          ->allow_extra_args(false)
          ->type_name("TEXT");
  // allow_extra_args(false) limits each occurrence to one value. A vector option would otherwise
  // go on taking arguments, and "--pid 0x100 file.ts" would read file.ts as a second PID instead
  // of an input.
  app.add_option("--pid", pids,
                 "Show only the tables of these PIDs (decimal or 0x hexadecimal; repeat the option "
                 "or separate with commas); a chosen PID that no table announces is read for "
                 "every known table.")
      ->allow_extra_args(false)
      ->type_name("PID");
  // The transform also rewrites a name typed in another case to its spelling in table_names, which
  // the lookup after parsing relies on.
  app.add_option("--table", tables, "Show only these tables (repeat or separate with commas).")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->type_name("NAME")
      ->transform(CLI::IsMember(table_names, CLI::ignore_case));
  // No delimiter here, unlike --table: split_values does the cutting and keeps empty pieces, so
  // that "1,,2" is refused.
  app.add_option("--table-id", table_ids,
                 "Show only the tables of these table_ids (decimal or 0x hexadecimal, or ranges "
                 "such as 0x4E-0x6F; repeat the option or separate with commas).")
      ->allow_extra_args(false)
      ->type_name("ID");
  app.add_option("--extension", extensions,
                 "Show only the tables of these table_id_extensions: the transport_stream_id of "
                 "a PAT or SDT, the program_number of a PMT, the service_id of an EIT, the "
                 "network_id of a NIT, ... (numbers or ranges, as --table-id).")
      ->allow_extra_args(false)
      ->type_name("EXT");
  // Empty means the option was not given, and options.core.max_tables then keeps its default.
  std::string max_tables;
  app.add_option("--max-tables", max_tables,
                 "Stop after this many table records; the run ends as a complete one (summary, "
                 "exit status).")
      ->allow_extra_args(false)
      ->type_name("N");
  flags.push_back(
      app.add_flag("--json", options.json,
                   "JSON Lines: one object per table, then one summary object per input."));
  app.add_option("--xmltv", options.xmltv,
                 "Also write the programme guide (the SDT's services, the EIT's events) as "
                 "XMLTV to this file; - writes it alone to standard output.")
      ->allow_extra_args(false)
      ->type_name("FILE");
  flags.push_back(
      app.add_flag("--all", options.core.all, "Every delivery of a table, not each version once."));
  flags.push_back(app.add_flag(
      "--all-pids", options.core.all_pids,
      "Read every PID for every known table, wherever it appears, not only the PIDs the tables "
      "announce."));
  flags.push_back(app.add_flag("-v,--verbose", options.core.verbosity,
                               "The library's errors on standard error, each with its PID; -vv "
                               "adds its debug messages."));
  flags.push_back(
      app.add_flag("-q,--quiet", options.quiet,
                   "Only the tables: no summary, no notices about the input, no progress line."));
  flags.push_back(app.add_flag(
      "--tr101290", options.tr101290,
      "Measure the ETSI TR 101 290 indicators of the first and second priority and the SI "
      "indicators of the third; a report (or JSON records) after the summary, exit status 1 "
      "when one of the first priority fired."));
  app.add_option("--pid-timeout", options.tr.pid_timeout,
                 "TR 101 290 PID_error: seconds a PID the PMTs refer to may stay silent (5).")
      ->check(CLI::PositiveNumber)
      ->type_name("S");
  // needs() finds the other option by its name at this moment, so --tr101290 has to be declared
  // above. Without that flag on the command line, --interval is a parse error.
  app.add_option("--interval", options.tr.interval,
                 "TR 101 290: also a report for each interval of S seconds (of stream time).")
      ->check(CLI::PositiveNumber)
      ->type_name("S")
      ->needs("--tr101290");
  std::vector<std::string> si_max, si_min;
  app.add_option("--si-max", si_max,
                 "TR 101 290 SI_repetition_error: the longest interval within which each section "
                 "of a table must come again, TABLE=S (NIT_actual, NIT_other, BAT, SDT_actual, "
                 "SDT_other, EIT_pf_actual, EIT_pf_other, EIT_schedule_actual, "
                 "EIT_schedule_other, TDT, TOT); repeat for several tables.")
      ->allow_extra_args(false)
      ->type_name("TABLE=S")
      ->needs("--tr101290");
  app.add_option("--si-min", si_min,
                 "TR 101 290 SI_repetition_error: the shortest interval before the same section "
                 "of a table may come again, TABLE=S (0.025 for every table).")
      ->allow_extra_args(false)
      ->type_name("TABLE=S")
      ->needs("--tr101290");
  app.add_option("--interface", options.live.interface,
                 "Live input: the network interface (a name, or one of its addresses) on which "
                 "the multicast group is joined.")
      ->allow_extra_args(false)
      ->type_name("IF");
  // PositiveNumber refuses 0, which stays reserved as the default meaning "until interrupted".
  app.add_option("--duration", options.live.duration,
                 "Live input: stop after this many seconds (otherwise at SIGINT or SIGTERM).")
      ->check(CLI::PositiveNumber)
      ->type_name("S");
  flags.push_back(app.add_flag("--progress", options.live.progress,
                               "Live input: the progress line also when standard error is no "
                               "terminal, one line a second."));
  flags.push_back(app.add_flag(
      "--hex", options.core.hex,
      "Add each section's bytes to its table (\"sections\"), and show each section the library "
      "dropped, with its reason and bytes."));
  CLI::Option* sample_flag = app.add_flag(
      "--sample", sample, "Show the embedded sample stream, whatever standard input is.");
  flags.push_back(sample_flag);
  // These exclusions let at most one kind of source through: inputs, cues or the sample. As with
  // needs(), "--xmltv" must already be declared when it is named here.
  cue->excludes(inputs);
  cue->excludes("--xmltv");
  sample_flag->excludes(inputs)->excludes(cue);
  app.set_version_flag("--version", std::string(kProgram) + " " + ZEDERI9_VERSION_STRING +
                                        ", library zederi9 " + sectab_version());
  app.footer(
      "Exit status: 0 success, 1 the stream had errors (reported in the summary), 2 a usage or "
      "input error.");

  // CLI11 would take "--json=1" as --json: a flag given a value is refused, up to a "--".
  for (int i = 1; i < argc && std::string(argv[i]) != "--"; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    if (arg.rfind("--", 0) != 0 || eq == std::string::npos) continue;
    // For "--json=1", eq is 6 and substr(2, 4) gives "json", the form check_lname compares,
    // without dashes. "--pid=0x100" matches no flag and passes on to CLI11.
    for (const CLI::Option* flag : flags)
      if (flag->check_lname(arg.substr(2, eq - 2))) {
        std::fprintf(stderr, "%s: %s takes no value\nRun with --help for more information.\n",
                     kProgram, arg.substr(0, eq).c_str());
        return kExitInputError;
      }
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    // --help and --version arrive here as exceptions. Success derives from ParseError, so this
    // handler must stay first; otherwise a request for help would be reported as a usage error.
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // Not app.exit(), which would return CLI11's own code for each kind of error, where the footer
    // promises a single status for usage errors.
    std::fprintf(stderr, "%s: %s\nRun with --help for more information.\n", kProgram, e.what());
    return kExitInputError;
  }

  // The number lists: a bad value is refused with its message, exit status 2.
  auto numbers = [](const NumberOption& option, const std::vector<std::string>& values,
                    auto& chosen) {
    // An option that was not given leaves its set at the default from AppOptions.
    if (values.empty()) return true;
    // Cleared first, so that the values given replace the default choice rather than add to it.
    chosen.reset();
    // Values are set as they are read, so a bad piece leaves the earlier ones in the set; the
    // caller therefore has to return on false. The set needs room for option.max itself: a PID set
    // needs 0x2000 places.
    const std::string error =
        parse_numbers(option, values, [&chosen](uint32_t v) { chosen.set(v); });
    if (error.empty()) return true;
    std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
    return false;
  };
  // The || stops at the first option refused, so only one message is printed.
  if (!numbers(kPidOption, pids, options.core.pids) ||
      !numbers(kTableIdOption, table_ids, options.core.table_ids) ||
      !numbers(kExtensionOption, extensions, options.core.extensions))
    return kExitInputError;
  if (!max_tables.empty()) {
    uint32_t n = 0;
    // Zero passes parse_number and is refused separately, since the lower bound is 1. Hexadecimal
    // works here too: "0x10" is 16.
    if (!parse_number(max_tables, UINT32_MAX, n) || n == 0) {
      std::fprintf(stderr, "%s: --max-tables: '%s' is not a number of tables (1 to %u)\n", kProgram,
                   max_tables.c_str(), UINT32_MAX);
      return kExitInputError;
    }
    options.core.max_tables = n;
  }
  // All --si-max values are applied before the --si-min ones, whatever their order on the command
  // line.
  for (const bool minimum : {false, true})
    for (const std::string& text : minimum ? si_min : si_max) {
      std::string error;
      if (!parse_si_interval(text, minimum, options.tr, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, minimum ? "--si-min" : "--si-max",
                     error.c_str());
        return kExitInputError;
      }
    }
  if (!tables.empty()) {
    options.core.tables.reset();
    // The optional is dereferenced unchecked: the transform on --table has let only names from
    // table_names through, so table_from_name must know every name that table_name gives.
    for (const std::string& name : tables)
      options.core.tables.set(static_cast<size_t>(*table_from_name(name)));
  }

  // No input named: standard input when something is piped or redirected into it, as cat and
  // jq do; the sample stream on a terminal, and always with --sample.
  if (options.inputs.empty() && options.cues.empty() && !sample && ::isatty(STDIN_FILENO) == 0)
    options.inputs.push_back("-");
  // Set on every run. The sample flag itself is not passed on: its effect is that "-" is not added
  // above, and inputs and cues both left empty stand for the sample stream.
  options.sample = zederi9_sample_ts;
  options.sample_size = static_cast<size_t>(zederi9_sample_ts_size);

  // Has to come before the first output to stdout. The 64 KiB buffer is used on a terminal too, so
  // a line appears only once the buffer fills or is flushed.
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  return run_dump(options, stdout, stderr);
}
