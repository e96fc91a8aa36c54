// Reading a stream: a Reader pulls the packets of a file or a file object through the dump
// tool's packet reader, a Demux takes bytes pushed in pieces through the C++ layer's packet
// walk. Both hand the packets to the dump tool's decoding core and keep its records until
// Python takes them; the GIL is released while the C++ side decodes.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "convert.h"
#include "ts_input.h"

namespace zdpy {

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
  std::deque<zddump::Json> records_;
  std::unique_ptr<zddump::DumpCore> core_;
  std::unique_ptr<zddump::PacketReader> reader_;
  int packet_size_ = -1;  // -1 until detected
  bool done_ = false;
};

class Demux {
 public:
  Demux(const zddump::CoreOptions& options, py::object callback);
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

  std::deque<zddump::Json> records_;
  std::unique_ptr<zddump::DumpCore> core_;
  py::object callback_;
  std::vector<uint8_t> pending_;  // the bytes of an incomplete unit, given again in front
  uint64_t pending_at_ = 0;       // the stream offset of pending_[0]
  uint64_t bytes_ = 0;
  size_t unit_ = 0;  // 188, 192 or 204 once found
  uint64_t packets_ = 0;
  uint64_t expected_ = 0;  // where the next packet's sync byte lies
  uint64_t sync_losses_ = 0;
  bool truncated_ = false;
  bool closed_ = false;
};

}  // namespace zdpy
