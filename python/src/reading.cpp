/*
 * Feeds transport stream bytes to a DumpCore and hands out its records as Python objects, on
 * demand in Reader and from pushed pieces in Demux. Decoding runs with the GIL released; the
 * core's record callback takes it back in Records::add, which queues the object or keeps the error
 * until code holding the GIL can throw it. Reader leaves the framing to a PacketReader, while
 * Demux carries unfinished bytes from one push to the next itself. The core's finish() must follow
 * the last packet, since it can still produce records.
 */
#include "reading.h"

#include <fcntl.h>
#include <unistd.h>
#include <zederi9/packet_sync.h>

#include <cerrno>
#include <cstring>
#include <zederi9/zederi9.hpp>

namespace zdpy {

namespace {

// The bytes the sync rule looks at: a sync byte and the three units after it.
constexpr size_t kSyncWindow = 4 * 204;
// Joined in front of an incomplete unit from the next bytes pushed: enough for the rule to
// decide, so the rest of the new bytes is walked where it lies.
constexpr size_t kJoin = 2 * kSyncWindow;

zederi9::packet_size packet_size_of(size_t unit) {
  switch (unit) {
    case 188:
      return zederi9::packet_size::ts188;
    case 192:
      return zederi9::packet_size::m2ts192;
    case 204:
      return zederi9::packet_size::rs204;
    default:
      return zederi9::packet_size::detect;
  }
}

// The callback holds a reference to records, which must therefore stay in place for as long as the
// core can be used. The core's text messages are discarded.
std::unique_ptr<zddump::DumpCore> make_core(const zddump::CoreOptions& options, Records& records) {
  return std::make_unique<zddump::DumpCore>(
      options, [&records](const zddump::Json& record) { records.add(record); },
      [](const std::string&) {});
}

py::list take_records(Records& records, const py::object& callback) {
  records.raise_error();
  py::list out;
  // The queue is tested afresh each round because the callback may push to the same Demux, and
  // that inner call drains the queue. A record leaves the queue before the callback sees it; if
  // the callback raises, the later ones stay queued.
  while (!records.items.empty()) {
    py::object r = std::move(records.items.front());
    records.items.pop_front();
    if (!callback.is_none()) callback(r);
    out.append(std::move(r));
  }
  return out;
}

// The bytes of a buffer object, held for as long as the view lives.
class BufferView {
 public:
  explicit BufferView(const py::object& data, const char* what) {
    if (py::isinstance<py::str>(data) || !PyObject_CheckBuffer(data.ptr()))
      throw py::type_error(std::string(what) + " takes bytes, bytearray or memoryview, not " +
                           std::string(py::str(data.get_type().attr("__name__"))));
    // PyBUF_SIMPLE asks for one contiguous run of bytes, which a view such as memoryview(b)[::2]
    // cannot give. If this throws, the destructor does not run, so a view that was never filled is
    // not released.
    if (PyObject_GetBuffer(data.ptr(), &view_, PyBUF_SIMPLE) != 0) {
      PyErr_Clear();
      throw py::value_error(std::string(what) + " needs a contiguous buffer of bytes");
    }
  }
  ~BufferView() { PyBuffer_Release(&view_); }
  BufferView(const BufferView&) = delete;
  BufferView& operator=(const BufferView&) = delete;
  const uint8_t* data() const { return static_cast<const uint8_t*>(view_.buf); }
  size_t size() const { return static_cast<size_t>(view_.len); }

 private:
  Py_buffer view_;
};

}  // namespace

// Called from inside the core while the decoding thread has released the GIL, so it is taken again
// for each record.
void Records::add(const zddump::Json& record) {
  py::gil_scoped_acquire gil;
  // After a failed conversion, further records are dropped until raise_error() has handed the
  // error on.
  if (error) return;
  try {
    items.push_back(to_python(record, keys));
  } catch (py::error_already_set& e) {
    error = std::make_unique<py::error_already_set>(std::move(e));
  }
}

void Records::raise_error() {
  if (!error) return;
  // Moved out before the throw, so the error is reported once and the queue can be used again.
  auto e = std::move(error);
  throw *e;
}

// Callers construct this before they release the GIL, so testing and setting a plain bool cannot
// interleave with another thread. When it throws, the flag is left set for the call that owns it.
Busy::Busy(bool& flag, const char* what) : flag_(flag) {
  if (flag_) throw py::value_error(std::string(what) + " is already running in another thread");
  flag_ = true;
}

size_t decode_only(const py::object& data) {
  BufferView view(data, "decode_only()");
  size_t records = 0;
  // Declared after view and before core: on return the core goes first, then the GIL is taken
  // back, and only then is the buffer released, which needs the GIL.
  py::gil_scoped_release nogil;
  zddump::DumpCore core(
      zddump::CoreOptions(), [&records](const zddump::Json&) { ++records; },
      [](const std::string&) {});
  zederi9::for_each_packet(zederi9::bytes(view.data(), view.size()), zederi9::packet_size::detect,
                           [&core](const uint8_t* packet) { core.push(packet); });
  core.finish();
  return records;
}

// ---------------------------------------------------------------------------------------------

Reader::Reader(py::object source, const zddump::CoreOptions& options) {
  py::module_ os = py::module_::import("os");
  if (py::isinstance<py::str>(source) || py::isinstance<py::bytes>(source) ||
      py::hasattr(source, "__fspath__")) {
    // fsdecode() accepts str, bytes and path objects alike and gives one str, used for opening,
    // for errors and as the input's name.
    py::object path = os.attr("fsdecode")(source);
    const std::string p = path.cast<std::string>();
    fd_ = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
      errno = errno ? errno : EIO;
      PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, path.ptr());
      throw py::error_already_set();
    }
    name_ = path;
  } else if (py::hasattr(source, "readinto") || py::hasattr(source, "read")) {
    file_ = source;
    name_ = py::getattr(source, "name", py::str("-"));
    // The name attribute need not be text: a file opened from a descriptor number has an int
    // there, and is then called "-".
    if (!py::isinstance<py::str>(name_)) name_ = py::str("-");
  } else {
    throw py::type_error("read() takes a path or a binary file object, not " +
                         std::string(py::str(source.get_type().attr("__name__"))));
  }
  // The records carry the input's name as the summary does.
  zddump::CoreOptions named = options;
  named.input = std::string(py::str(name_));
  core_ = make_core(named, records_);
  zddump::PacketReader::Source src;
  if (fd_ >= 0) {
    // Captures this, so the Reader must not move. A failed read returns 0 just as the end of the
    // file does; read_error_ is what lets pull() tell them apart. An interrupted read is simply
    // repeated.
    src = [this](uint8_t* buf, size_t n) -> size_t {
      while (true) {
        const ssize_t r = ::read(fd_, buf, n);
        if (r >= 0) return static_cast<size_t>(r);
        if (errno == EINTR) continue;
        read_error_ = std::strerror(errno);
        return 0;
      }
    };
  } else {
    // A file object is read with the GIL held, into the reader's own buffer.
    src = [this](uint8_t* buf, size_t n) -> size_t {
      // Once the file object has raised, it is not called again until pull() has thrown that
      // error.
      if (pending_error_) return 0;
      py::gil_scoped_acquire gil;
      try {
        if (py::hasattr(file_, "readinto")) {
          py::memoryview view = py::memoryview::from_memory(buf, static_cast<ssize_t>(n), false);
          py::object got = file_.attr("readinto")(view);
          if (got.is_none()) return 0;
          // The count comes from foreign code; the limit keeps a count above n from reaching past
          // the buffer.
          return std::min(n, got.cast<size_t>());
        }
        py::object got = file_.attr("read")(n);
        if (!py::isinstance<py::bytes>(got))
          throw py::type_error("the file object's read() must return bytes (open it in 'rb' mode)");
        // The view points into the bytes object held by got, which must live until the copy is
        // done.
        const std::string_view s = got.cast<std::string_view>();
        const size_t k = std::min(n, s.size());
        std::memcpy(buf, s.data(), k);
        return k;
      } catch (py::error_already_set& e) {
        pending_error_ = std::make_unique<py::error_already_set>(std::move(e));
        return 0;
      } catch (py::builtin_exception& e) {
        // pybind11's own exceptions, such as the type_error above, are first made the current
        // Python error, which error_already_set then picks up, so both kinds are kept in one form.
        e.set_error();
        pending_error_ = std::make_unique<py::error_already_set>();
        return 0;
      }
    };
  }
  reader_ = std::make_unique<zddump::PacketReader>(std::move(src), [](const std::string&) {});
}

Reader::~Reader() {
  if (fd_ >= 0) ::close(fd_);
}

// Decodes until at least one record is queued, a conversion fails or the input ends. One packet
// may complete several records; next() hands those out before it pulls again.
void Reader::pull() {
  Busy busy(busy_, "this Reader");
  {
    py::gil_scoped_release nogil;
    if (packet_size_ < 0) packet_size_ = reader_->packet_size();
    while (records_.items.empty() && !records_.error) {
      const uint8_t* packet = reader_->next();
      if (packet == nullptr) {
        // Finishing may queue the last records; done_ keeps next() from pulling again once they
        // are gone.
        core_->finish();
        done_ = true;
        break;
      }
      core_->push(packet);
    }
  }
  // Source errors are thrown only here, with the GIL held again. The reader saw them as the end of
  // the input, so finish() may already have run; its records stay queued for later calls of
  // next().
  if (pending_error_) {
    auto e = std::move(pending_error_);
    throw *e;
  }
  if (!read_error_.empty()) {
    const std::string m = read_error_;
    read_error_.clear();
    throw py::value_error("cannot read " + std::string(py::repr(name_)) + ": " + m);
  }
  if (done_ && fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

py::object Reader::next() {
  if (records_.items.empty() && !done_) pull();
  // A conversion error comes before queued records; those remain for the following calls.
  records_.raise_error();
  if (records_.items.empty()) throw py::stop_iteration();
  py::object r = std::move(records_.items.front());
  records_.items.pop_front();
  return r;
}

py::dict Reader::summary() {
  // Asked for before the first record, the summary has to find the packet size itself, which reads
  // from the source.
  if (packet_size_ < 0) {
    Busy busy(busy_, "this Reader");
    py::gil_scoped_release nogil;
    packet_size_ = reader_->packet_size();
  }
  return to_python(input_summary(*core_, name_, reader_->bytes_read(), packet_size_,
                                 reader_->sync_losses(), reader_->truncated()));
}

// ---------------------------------------------------------------------------------------------

// The records carry the name given to the Demux, or null.
zddump::CoreOptions named(const zddump::CoreOptions& options, const py::object& name) {
  zddump::CoreOptions out = options;
  if (!name.is_none()) out.input = std::string(py::str(name));
  return out;
}

Demux::Demux(const zddump::CoreOptions& options, py::object callback, py::object name)
    : core_(make_core(named(options, name), records_)),
      callback_(std::move(callback)),
      name_(std::move(name)) {
  if (!name_.is_none() && !py::isinstance<py::str>(name_))
    throw py::type_error("name must be a str or None, not " +
                         std::string(py::str(name_.get_type().attr("__name__"))));
  if (!callback_.is_none() && !PyCallable_Check(callback_.ptr()))
    throw py::type_error("callback must be callable or None");
}

void Demux::take_packet(const uint8_t* packet, uint64_t at) {
  // A packet that does not start where the last one ended counts as one loss, however large the
  // gap: with 188-byte units, a packet at 0 expects 188, and one at 200 adds 1. The first packet
  // never counts. For 192-byte units the offsets are those of the sync byte, 4 bytes into the
  // unit.
  if (packets_ > 0 && at != expected_) ++sync_losses_;
  expected_ = at + unit_;
  ++packets_;
  core_->push(packet);
}

// Walks the packets of [data, data + size), which begins at stream offset `at`; returns the
// bytes used up.
size_t Demux::scan(const uint8_t* data, size_t size, uint64_t at) {
  const zederi9::push_result r = zederi9::for_each_packet(
      zederi9::bytes(data, size), packet_size_of(unit_), [&](const uint8_t* packet) {
        take_packet(packet, at + static_cast<uint64_t>(packet - data));
      });
  return r.consumed;
}

// Between calls pending_ holds the bytes not yet used and pending_at_ the stream offset of the
// first of them. Until the packet size is known, all input goes through pending_; afterwards only
// the seams between pushes are copied.
void Demux::feed(const uint8_t* data, size_t size) {
  uint64_t at = bytes_;
  bytes_ += size;
  while (unit_ == 0 && size > 0) {
    // The packet size is found on the first bytes, copied as they come until the rule decides.
    const size_t take = std::min(size, kJoin);
    pending_.insert(pending_.end(), data, data + take);
    data += take;
    size -= take;
    at += take;
    size_t offset = 0;
    int unit = 0;
    const auto found = sectab_packet_sync(pending_.data(), pending_.size(), 0, &offset, &unit);
    // With no sync found, none of the bytes are kept; otherwise those before the candidate offset
    // go. The drop is applied only while the size is undecided.
    const size_t drop = found == SECTAB_PACKET_SYNC_NONE ? pending_.size() : offset;
    // A match counts only with 816 bytes (4 * 204) from the offset on, enough for four units of
    // the largest size; with fewer, the loop waits for more input.
    if (found == SECTAB_PACKET_SYNC_FOUND && pending_.size() - offset >= kSyncWindow)
      unit_ = static_cast<size_t>(unit);
    if (unit_ == 0) {
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(drop));
      pending_at_ += drop;
    }
  }
  if (!pending_.empty() && unit_ != 0) {
    // An incomplete unit: joined with the head of the new bytes and walked.
    const size_t old = pending_.size();
    const size_t take = std::min(size, kJoin);
    pending_.insert(pending_.end(), data, data + take);
    const size_t used = scan(pending_.data(), pending_.size(), pending_at_);
    // The old bytes are used up, so the walk continues in the caller's buffer just past what the
    // join consumed: with old 100 and used 1692, that is 1592 bytes into the new data.
    if (used >= old) {
      data += used - old;
      size -= used - old;
      at += used - old;
      pending_.clear();
      pending_at_ = at;
    } else {
      // The walk stopped within the old bytes, so all the new data must join them. The second scan
      // starts at used, since walking the first part again would push its packets twice.
      pending_.insert(pending_.end(), data + take, data + size);
      const size_t again =
          used + scan(pending_.data() + used, pending_.size() - used, pending_at_ + used);
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(again));
      pending_at_ += again;
      return;
    }
  }
  if (size > 0 && unit_ != 0) {
    const size_t used = scan(data, size, at);
    // pending_ is empty at this point, so the unused tail can simply replace it.
    pending_.assign(data + used, data + size);
    pending_at_ = at + used;
  }
}

py::list Demux::deliver() { return take_records(records_, callback_); }

py::list Demux::push(const py::object& data) {
  if (closed_) throw py::value_error("push() on a closed Demux");
  // The view outlives the block below, so the bytes stay in place while the GIL is released.
  BufferView view(data, "push()");
  {
    Busy busy(busy_, "this Demux");
    py::gil_scoped_release nogil;
    feed(view.data(), view.size());
  }
  // Outside the Busy scope, so a callback may push to this same Demux.
  return deliver();
}

py::list Demux::close() {
  if (closed_) return py::list();
  {
    Busy busy(busy_, "this Demux");
    // Set only after Busy has accepted the call, so a close() refused because of a running push
    // leaves the Demux open.
    closed_ = true;
    py::gil_scoped_release nogil;
    if (unit_ == 0 && !pending_.empty()) {
      // A short input: the rule decides on what there is.
      size_t offset = 0;
      int unit = 0;
      // Unlike feed(), this accepts a match without asking for 816 bytes, since no more will come.
      if (sectab_packet_sync(pending_.data(), pending_.size(), 0, &offset, &unit) ==
          SECTAB_PACKET_SYNC_FOUND)
        unit_ = static_cast<size_t>(unit);
    }
    if (unit_ != 0 && !pending_.empty()) {
      const size_t used = scan(pending_.data(), pending_.size(), pending_at_);
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(used));
      pending_at_ += used;
      // The last unit needs only its 188 bytes, not its trailing parity.
      const size_t prefix = unit_ == 192 ? 4 : 0;
      // With 204-byte units, a last unit cut to 188 bytes is still decoded; with 192-byte units
      // the 4-byte prefix makes the whole unit necessary.
      if (pending_.size() >= prefix + 188 && pending_[prefix] == 0x47) {
        take_packet(pending_.data() + prefix, pending_at_ + prefix);
        pending_.clear();
      }
    }
    if (!pending_.empty() && packets_ > 0) {
      const size_t prefix = unit_ == 192 ? 4 : 0;
      // A remainder that starts with a sync byte exactly where the next packet was due is a packet
      // cut short; anything else left over is one sync loss. An input in which no packet was found
      // counts as neither.
      if (pending_at_ + prefix == expected_ && pending_.size() > prefix && pending_[prefix] == 0x47)
        truncated_ = true;
      else
        ++sync_losses_;
    }
    pending_.clear();
    core_->finish();
  }
  return deliver();
}

py::dict Demux::summary() {
  // The packet size is reported as 0 while it has not been found.
  return to_python(
      input_summary(*core_, name_, bytes_, static_cast<int>(unit_), sync_losses_, truncated_));
}

}  // namespace zdpy
