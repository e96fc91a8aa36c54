/*
 * Runs the dump for each input in the options and merges the results into one exit status.
 * run_dump() handles cue strings on their own; otherwise it passes each file, pipe or sample
 * through a FileFeed to dump_feed(), and live URLs to dump_live(). In dump_feed() the feed pushes
 * packets into the core and the optional TR 101 290 measurement, and records come back through a
 * callback that prints them, hands them to the guide, or both. A feed must be opened before it is
 * run, and the core finished before its summary is taken. The guide is shared by the inputs and
 * written after the last.
 */
#include "dump_app.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "cue.h"
#include "ts_input.h"
#include "xmltv.h"

namespace zddump {

namespace {

using Clock = std::chrono::steady_clock;

// Inputs at least this long show a progress line when standard error is a terminal.
constexpr uint64_t kLongInput = 64ull << 20;
// 16384 packets, about 3 MB at 188 bytes each, so the clock is not read for every packet.
constexpr uint64_t kProgressEveryPackets = 1 << 14;
// A second limit on top of the packet count: update() ignores calls that come sooner than this
// after the last line drawn.
constexpr auto kProgressInterval = std::chrono::milliseconds(250);

// One input: a file descriptor, or the sample stream in memory.
class Input {
 public:
  // owned tells whether the destructor closes the descriptor; standard input is passed with false.
  Input(std::string name, int fd, bool owned) : name_(std::move(name)), fd_(fd), owned_(owned) {}
  // fd_ stays -1 here, and that is how read() knows to serve from memory. The data is not copied,
  // so it must outlive this object.
  Input(const uint8_t* data, size_t size) : name_(kSampleName), data_(data), size_(size) {}
  ~Input() {
    if (owned_ && fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  const std::string& name() const { return name_; }
  int read_errno() const { return read_errno_; }
  uint64_t total() const { return total_; }

  // The input's size when it is a regular file, else 0.
  uint64_t regular_size() const {
    // Pipes, the sample and a failed fstat() all give 0, which is below kLongInput and so also
    // keeps the progress line off where no total is known.
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<uint64_t>(st.st_size);
  }

  // Returns the number of bytes placed in buf, which may be less than n. Zero stands for both the
  // end and a failure; read_errno() tells them apart.
  size_t read(uint8_t* buf, size_t n) {
    if (fd_ < 0) {
      // Never more than what is left: asked for 188 with 100 left it gives 100, and 0 on the next
      // call.
      size_t k = std::min(n, size_ - pos_);
      if (k != 0) std::memcpy(buf, data_ + pos_, k);
      pos_ += k;
      total_ += k;
      return k;
    }
    while (true) {
      ssize_t r = ::read(fd_, buf, n);
      if (r >= 0) {
        total_ += static_cast<uint64_t>(r);
        return static_cast<size_t>(r);
      }
      // A signal that interrupts the call is not a failure of the input, so the read is tried
      // again.
      if (errno == EINTR) continue;
      // Saved at once, because later library calls may change errno before the message is
      // composed.
      read_errno_ = errno;
      return 0;
    }
  }

 private:
  std::string name_;
  int fd_ = -1;
  bool owned_ = false;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  int read_errno_ = 0;
  uint64_t total_ = 0;
};

std::string quoted(const std::string& name) {
  return name == kSampleName ? name : "'" + name + "'";
}

// Draws one line over itself on the terminal. total must not be zero, since the percentage divides
// by it; the caller creates this only for inputs of at least kLongInput bytes.
class Progress {
 public:
  Progress(std::FILE* err, const std::string& name, uint64_t total)
      : err_(err), name_(name), total_(total), start_(Clock::now()), last_(start_) {}
  // Returns to the first column and erases the line, but only if one was drawn.
  ~Progress() {
    if (shown_) std::fprintf(err_, "\r\033[K");
  }
  void update(uint64_t bytes) {
    const auto now = Clock::now();
    // last_ starts out equal to start_, so an input that is done within the first interval shows
    // no line at all.
    if (now - last_ < kProgressInterval) return;
    last_ = now;
    shown_ = true;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double mb = static_cast<double>(bytes) / 1e6;
    // The closing escape erases what remains of a longer previous line.
    std::fprintf(err_, "\r%s: %s: %.1f of %.1f MB (%.0f%%), %.1f MB/s\033[K", kProgram,
                 name_.c_str(), mb, static_cast<double>(total_) / 1e6,
                 100.0 * static_cast<double>(bytes) / static_cast<double>(total_),
                 seconds > 0 ? mb / seconds : 0.0);
    std::fflush(err_);
  }

 private:
  std::FILE* err_;
  std::string name_;
  uint64_t total_;
  Clock::time_point start_, last_;
  bool shown_ = false;
};

// The guide on standard output leaves no room there for the tables and the summary.
bool guide_alone(const AppOptions& options) { return options.xmltv == "-"; }

// A file, a pipe or the sample stream, through the packet reader.
class FileFeed : public PacketFeed {
 public:
  FileFeed(const AppOptions& options, Input& input)
      : options_(options),
        input_(input),
        reader_([this](uint8_t* buf, size_t n) { return input_.read(buf, n); },
                [this](const std::string& notice) {
                  if (!options_.quiet) say(err_, input_.name() + ": " + notice);
                }) {}

  bool open(std::FILE* err) override {
    err_ = err;
    const std::string& name = input_.name();
    if ((packet_size_ = reader_.packet_size()) != 0) return true;
    // Tested before the byte total, because a first read that fails also leaves the total at zero
    // and would otherwise be reported as an empty input.
    if (input_.read_errno() != 0)
      say(err, "cannot read " + quoted(name) + ": " + std::strerror(input_.read_errno()));
    else if (input_.total() == 0)
      say(err, quoted(name) + " is empty");
    else
      say(err, quoted(name) +
                   " holds no transport stream (no sync bytes at 188, 192 or 204-byte "
                   "spacing)");
    return false;
  }

  int run(const Push& push, const DumpCore& core) override {
    const uint64_t size = input_.regular_size();
    std::unique_ptr<Progress> progress;
    if (!options_.quiet && size >= kLongInput && ::isatty(::fileno(err_)))
      progress = std::make_unique<Progress>(err_, input_.name(), size);
    // --max-tables: the run ends at the packet that completed the last record wanted.
    while (!core.done()) {
      const uint8_t* packet = reader_.next();
      if (packet == nullptr) break;
      push(packet, std::nullopt);
      if (progress && reader_.packets() % kProgressEveryPackets == 0)
        progress->update(reader_.bytes_read());
    }
    // Erases the progress line before an error message is written to the same stream.
    progress.reset();
    // next() returns null both at the end and after a failed read; only the saved errno separates
    // the two.
    if (input_.read_errno() == 0) return kExitOk;
    say(err_, "cannot read " + quoted(input_.name()) + ": " + std::strerror(input_.read_errno()));
    return kExitInputError;
  }

  void summary_fields(Json& summary) const override {
    summary["bytes"] = reader_.bytes_read();
    summary["packet_size"] = packet_size_;
    summary["sync_losses"] = reader_.sync_losses();
    summary["truncated"] = reader_.truncated();
  }

  // A truncated end counts as one error, so two sync losses and a truncation make three.
  uint64_t errors() const override { return reader_.sync_losses() + (reader_.truncated() ? 1 : 0); }

 private:
  const AppOptions& options_;
  Input& input_;
  // Declared before reader_, so it is initialized first: the reader's notice callback uses it.
  // open() then replaces it with the caller's stream.
  std::FILE* err_ = stderr;
  PacketReader reader_;
  int packet_size_ = 0;
};

int dump_one(const AppOptions& options, Input& input, XmltvGuide* guide, std::FILE* out,
             std::FILE* err) {
  FileFeed feed(options, input);
  return dump_feed(options, input.name(), feed, guide, out, err);
}

}  // namespace

void say(std::FILE* err, const std::string& line) {
  std::fprintf(err, "%s: %s\n", kProgram, line.c_str());
}

// Gives up with kExitInputError if the feed does not open. Otherwise the feed's own status stands,
// and errors in the stream change it only if it was kExitOk.
int dump_feed(const AppOptions& options, const std::string& name, PacketFeed& feed,
              XmltvGuide* guide, std::FILE* out, std::FILE* err) {
  auto write_record = [&](const Json& record) {
    const std::string text = options.json ? render_json(record) + "\n" : render_text(record) + "\n";
    std::fwrite(text.data(), 1, text.size(), out);
  };
  // The guide reads the SDT and the EIT whatever --table shows.
  CoreOptions core_options = options.core;
  core_options.input = name;
  if (guide) {
    // Set in the copy only: options.core keeps the tables the user chose, and the records callback
    // compares against those.
    core_options.tables.set(static_cast<size_t>(Table::sdt));
    core_options.tables.set(static_cast<size_t>(Table::eit));
  }
  auto records = [&](const Json& record) {
    if (guide) {
      guide->add(record);
      const std::optional<Table> table = table_from_name(record.value("table", ""));
      // Records of tables enabled only for the guide end here. With a guide and only the SDT
      // chosen, an EIT record reaches the guide but is not printed. A record without a known table
      // name is printed unless the guide has standard output to itself.
      if (guide_alone(options) || (table && !options.core.tables.test(static_cast<size_t>(*table))))
        return;
    }
    write_record(record);
  };
  auto messages = [&](const std::string& m) { say(err, name + ": " + m); };
  DumpCore core(core_options, records, messages);
  if (!feed.open(err)) return kExitInputError;

  // Live input: the arrival time reached, by the last packet or a silence after it.
  std::optional<double> live_time;
  // The TR 101 290 report: of each interval as it ends, and of the whole input at the end; live,
  // each record carries the arrival time at which it was written (`time`).
  auto tr_report = [&](const IndicatorCounts& counts, const IntervalSpan* interval) {
    if (options.json) {
      // Taken by value so that the time can be added to it.
      for (Json record : tr101290_records(counts, interval)) {
        if (live_time) record["time"] = *live_time;
        records(record);
      }
    } else {
      const std::string text = tr101290_text(counts, interval);
      std::fwrite(text.data(), 1, text.size(), out);
    }
  };
  std::unique_ptr<Tr101290> tr;
  if (options.tr101290)
    tr = std::make_unique<Tr101290>(
        options.tr, [&](const IntervalSpan& interval, const IndicatorCounts& counts) {
          // A non-null interval marks the report of one interval; the call near the end passes
          // null for the whole input.
          tr_report(counts, &interval);
          std::fflush(out);  // a monitor reads each interval's report as it ends
        });
  // A silence of live input: the clock of the measurement goes on without packets.
  if (tr)
    feed.on_silence([&](double time) {
      // Set before tick(), because a report that tick() sets off reads live_time.
      live_time = time;
      tr->tick(time);
    });
  uint64_t index = 0;
  int status = feed.run(
      [&](const uint8_t* packet, std::optional<double> time) {
        // The arrival time goes in before the packet, so the core already has it while handling
        // that packet.
        core.set_arrival(time);
        // A feed that gives no times, such as FileFeed, leaves live_time empty, and its report
        // records carry no "time".
        if (time) live_time = time;
        core.push(packet);
        if (tr) tr->push(packet, index, time);
        ++index;
      },
      core);
  // Cleared first, so that finish() does not run under the arrival time of the last packet.
  core.set_arrival(std::nullopt);
  core.finish();
  if (tr) tr->finish();

  Json summary;
  summary["file"] = name;
  feed.summary_fields(summary);
  summary.update(core.summary_json());
  // Adds the feed's own errors, such as sync losses, to those of the core. It is stored after the
  // update so that this total is the one that stands.
  const uint64_t errors = core.summary().errors() + feed.errors();
  summary["errors"] = errors;
  if (!options.quiet && !guide_alone(options)) {
    if (options.json) {
      Json line;
      line["summary"] = std::move(summary);
      write_record(line);
    } else {
      const std::string text = render_summary_text(summary);
      std::fwrite(text.data(), 1, text.size(), out);
    }
  }
  if (tr) tr_report(tr->counts(), nullptr);
  std::fflush(out);
  // Comes before the general error count and changes the status, so only one of the two messages
  // is printed. An input error from the feed is kept and suppresses both.
  if (tr && tr->first_priority_fired() && status == kExitOk) {
    say(err, quoted(name) + ": a first-priority TR 101 290 indicator fired");
    status = kExitStreamErrors;
  }
  if (errors != 0 && status == kExitOk) {
    say(err, quoted(name) + ": " + std::to_string(errors) + " error" + (errors == 1 ? "" : "s") +
                 " in the stream");
    status = kExitStreamErrors;
  }
  return status;
}

namespace {

// The guide of every input together, to standard output or the named file.
int write_guide(const AppOptions& options, const XmltvGuide& guide, std::FILE* out,
                std::FILE* err) {
  const std::string document = guide.document();
  if (document.empty()) {
    say(err, "--xmltv: the guide could not be written");
    return kExitInputError;
  }
  if (guide_alone(options)) {
    std::fwrite(document.data(), 1, document.size(), out);
    std::fflush(out);
    return kExitOk;
  }
  std::FILE* file = std::fopen(options.xmltv.c_str(), "wb");
  if (!file) {
    say(err, "cannot write " + quoted(options.xmltv) + ": " + std::strerror(errno));
    return kExitInputError;
  }
  // A short write is remembered, not acted on at once, so that the file is still closed. fclose()
  // is checked too, because buffered bytes may fail only when they are flushed there.
  const bool written = std::fwrite(document.data(), 1, document.size(), file) == document.size();
  if (std::fclose(file) != 0 || !written) {
    say(err, "cannot write " + quoted(options.xmltv) + ": " + std::strerror(errno));
    return kExitInputError;
  }
  return kExitOk;
}

}  // namespace

int run_dump(const AppOptions& options, std::FILE* out, std::FILE* err) {
  int status = kExitOk;
  // Keeps the highest status seen, which relies on the exit codes being numbered in order of
  // severity.
  auto worst = [&status](int s) { status = std::max(status, s); };
  // Cue strings exclude everything else: the function returns after them without reading an input
  // or writing a guide.
  if (!options.cues.empty()) {
    for (const std::string& cue : options.cues) {
      std::string error;
      const std::optional<Json> record = cue_record(cue, error);
      if (!record) {
        say(err, "--cue '" + cue + "': " + error);
        worst(kExitInputError);
        // A cue that does not parse is reported and recorded in the status, and the remaining ones
        // are still printed.
        continue;
      }
      const std::string text =
          options.json ? render_json(*record) + "\n" : render_text(*record) + "\n";
      std::fwrite(text.data(), 1, text.size(), out);
    }
    std::fflush(out);
    return status;
  }
  std::unique_ptr<XmltvGuide> guide;
  if (!options.xmltv.empty()) guide = std::make_unique<XmltvGuide>();
  // Without any input named, the built-in sample is dumped, through the same path as a file.
  if (options.inputs.empty()) {
    Input sample(options.sample, options.sample_size);
    worst(dump_one(options, sample, guide.get(), out, err));
    if (guide) worst(write_guide(options, *guide, out, err));
    return status;
  }
  for (const std::string& path : options.inputs) {
    if (is_live_url(path)) {
      worst(dump_live(options, path, guide.get(), out, err));
      continue;
    }
    if (path == "-") {
      Input in("-", STDIN_FILENO, false);
      worst(dump_one(options, in, guide.get(), out, err));
      continue;
    }
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
      say(err, "cannot open " + quoted(path) + ": " + std::strerror(errno));
      worst(kExitInputError);
      continue;
    }
    // Lives for one pass of the loop, so each file is closed before the next one is opened.
    Input in(path, fd, true);
    worst(dump_one(options, in, guide.get(), out, err));
  }
  // Written once, after the last input, and even when some inputs failed, with what the others
  // contributed.
  if (guide) worst(write_guide(options, *guide, out, err));
  return status;
}

}  // namespace zddump
