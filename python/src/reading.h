// Reading a stream: a Reader pulls the packets of a file or a file object through the dump
// tool's packet reader, a Demux takes bytes pushed in pieces through the C++ layer's packet
// walk. Both hand the packets to the dump tool's decoding core and keep its records until
// Python takes them; the GIL is released while the C++ side decodes.
#pragma once

#include <deque>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "convert.h"
#include "ts_input.h"

namespace zdpy {

// Marks an object in use while its C++ side runs without the GIL: a second thread calling it
// meanwhile gets a ValueError rather than a data race.
class Busy {
 public:
  explicit Busy(bool& flag, const char* what);
  ~Busy() { flag_ = false; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  bool& flag_;
};

// The records of a core, made Python objects as the core delivers them (with the GIL taken
// for that moment), so a record is never copied.
struct Records {
  std::deque<py::object> items;
  KeyCache keys;
  std::unique_ptr<py::error_already_set> error;  // raised when Python takes the records
  void add(const zddump::Json& record);
  void raise_error();
};

// Decodes a buffer with the dump tool's core alone, building its records but not their Python
// objects; returns how many it built (the benchmark's reference).
size_t decode_only(const py::object& data);

class Reader {
 public:
  Reader(py::object source, const zddump::CoreOptions& options);
  ~Reader();
  // The next record; StopIteration at the end of the input.
  py::object next();
  py::dict summary();
  int packet_size() const { return packet_size_; }

 private:
  void pull();  // decodes packets until a record is waiting or the input ends

  py::object file_;  // a file object, or None when the Reader opened a path
  py::object name_;  // the input's name in the summary
  int fd_ = -1;
  std::string read_error_;  // a Python exception raised by the file object, re-raised
  std::unique_ptr<py::error_already_set> pending_error_;
  Records records_;
  std::unique_ptr<zddump::DumpCore> core_;
  std::unique_ptr<zddump::PacketReader> reader_;
  int packet_size_ = -1;  // -1 until detected
  bool done_ = false;
  bool busy_ = false;
};

class Demux {
 public:
  // name: the input's name in the records and the summary ("file"); None leaves it null in
  // the records and out of the summary.
  Demux(const zddump::CoreOptions& options, py::object callback, py::object name);
  // Decodes the bytes (any buffer object); returns the records they completed.
  py::list push(const py::object& data);
  // The end of the input: a last packet cut short is counted. Returns the last records.
  py::list close();
  py::dict summary();
  int packet_size() const { return static_cast<int>(unit_); }
  uint64_t packets() const { return packets_; }

 private:
  void feed(const uint8_t* data, size_t size);
  size_t scan(const uint8_t* data, size_t size, uint64_t at);
  void take_packet(const uint8_t* packet, uint64_t at);
  py::list deliver();

  Records records_;
  std::unique_ptr<zddump::DumpCore> core_;
  py::object callback_;
  py::object name_;
  std::vector<uint8_t> pending_;  // the bytes of an incomplete unit, given again in front
  uint64_t pending_at_ = 0;       // the stream offset of pending_[0]
  uint64_t bytes_ = 0;
  size_t unit_ = 0;  // 188, 192 or 204 once found
  uint64_t packets_ = 0;
  uint64_t expected_ = 0;  // where the next packet's sync byte lies
  uint64_t sync_losses_ = 0;
  bool truncated_ = false;
  bool closed_ = false;
  bool busy_ = false;
};

}  // namespace zdpy
