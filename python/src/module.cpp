// zederi9._zederi9: the extension module under the zederi9 package (python/zederi9/).
#include <zederi9/version.h>
#include <zederi9/zederi9.h>

#include "convert.h"
#include "cue.h"
#include "reading.h"
#include "writing.h"

namespace py = pybind11;

namespace {

// One cue through the dump tool's cue reader: its record, or ValueError with the reason the
// dump tool gives. Bytes are given to it as their hexadecimal text.
py::object decode_cue(const py::object& cue) {
  // The cue reader takes text only, so a str passes unchanged and binary input is spelled out in
  // hexadecimal: the bytes FC 30 become "fc30".
  std::string text;
  if (py::isinstance<py::str>(cue)) {
    text = cue.cast<std::string>();
  } else if (py::isinstance<py::bytes>(cue) || py::isinstance<py::bytearray>(cue) ||
             py::isinstance<py::memoryview>(cue)) {
    // bytes() first copies any of the three types into one plain object, so hex() sees the same
    // type each time.
    text = py::module_::import("builtins").attr("bytes")(cue).attr("hex")().cast<std::string>();
  } else {
    throw py::type_error("decode() takes a base64 or hexadecimal str, or bytes, not " +
                         std::string(py::str(cue.get_type().attr("__name__"))));
  }
  std::string error;
  // An empty result means the cue was refused, and error then holds the text for the ValueError.
  const std::optional<zddump::Json> record = zddump::cue_record(text, error);
  if (!record) throw py::value_error(error);
  return zdpy::to_python(*record);
}

}  // namespace

// Runs once at import. The functions and classes registered here are thin bindings; the work is
// done in the zdpy functions, whose C++ exceptions pybind11 turns into Python ones.
PYBIND11_MODULE(_zederi9, m) {
  m.doc() = "The zederi9 library and the dump tool's decoding core (use the zederi9 package).";
  m.attr("library_version") = sectab_version();
  // Names are listed in the order of the Table enumeration, so a position in TABLE_NAMES equals
  // the enumerator's value.
  py::list names;
  for (size_t t = 0; t < zddump::kTableCount; ++t)
    names.append(zddump::table_name(static_cast<zddump::Table>(t)));
  m.attr("TABLE_NAMES") = py::tuple(names);

  // Takes the default core options, so it measures all that the core decodes by default; the
  // records are counted and dropped.
  m.def("decode_only", &zdpy::decode_only, py::arg("data"),
        "Decodes a buffer with the dump tool's core alone (records built, no Python objects); "
        "returns the number of records. The benchmark's reference.");

  m.def("decode_cue", &decode_cue, py::arg("cue"),
        "The record of one SCTE 35 cue as the dump tool's --cue gives it (use "
        "zederi9.scte35.decode).");
  m.def("build_sections", &zdpy::build_sections, py::arg("table"),
        "The sections of a PAT, PMT, SDT, EIT, NIT or SIS dict whose times are already coded "
        "(use zederi9.build).");
  // The returned counter is meant to be passed to the next call for the same PID, so that
  // receivers see no gap. It is a 4-bit field: three packets starting at 14 carry 14, 15 and 0,
  // and the next is 1.
  m.def("packetize", &zdpy::packetize_sections, py::arg("sections"), py::arg("pid"),
        py::arg("continuity_counter") = 0, py::arg("packed") = false,
        "Cuts sections (bytes each) into 188-byte packets of one PID: returns (packets, the "
        "continuity_counter of the PID's next packet). Each section starts a packet unless "
        "packed.");

  // The object is its own iterator and works in one pass: a second loop goes on where the first
  // stopped. Records are decoded on demand, so the summary read in mid-loop covers only the input
  // taken so far.
  py::class_<zdpy::Reader>(m, "Reader",
                           R"(Reader(source, pids=None, tables=None, all_versions=False)

The tables of one input (a path or a binary file object), as dicts with the fields of the
dump tool's JSON records, in the order the stream completes them. The packets are decoded
with the GIL released. summary is the dump tool's summary object of the input.)")
      .def(py::init([](py::object source, py::object pids, py::object tables, bool all_versions) {
             // The options are checked before the Reader is constructed, so a bad PID or table
             // name raises before the source is opened.
             return new zdpy::Reader(std::move(source),
                                     zdpy::core_options(pids, tables, all_versions));
           }),
           py::arg("source"), py::arg("pids") = py::none(), py::arg("tables") = py::none(),
           py::arg("all_versions") = false)
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", &zdpy::Reader::next)
      .def_property_readonly("summary", &zdpy::Reader::summary)
      .def_property_readonly("packet_size", &zdpy::Reader::packet_size);

  // The callback runs in the thread that called push() or close(), after the decoding of that call
  // has ended and with the GIL held. After close(), push() raises ValueError, while another
  // close() returns an empty list.
  py::class_<zdpy::Demux>(m, "Demux",
                          R"(Demux(pids=None, tables=None, all_versions=False, callback=None, name=None)

Decodes bytes pushed in pieces of any size (bytes, bytearray, memoryview): push() returns the
tables the bytes completed and gives each to callback; close() ends the input. The packet size
(188, 192 or 204) is found from the sync bytes. Damage is never raised, it is counted in
summary, the dump tool's summary object. name is the input's name in each table's "file" and
in the summary; None leaves "file" null in the tables and out of the summary. Tables wait
until the stream shows its time (its second PCR; in a stream without PCRs, its UTC times ten
seconds apart), at most 256 of them; close() hands on those still waiting.)")
      .def(py::init([](py::object pids, py::object tables, bool all_versions, py::object callback,
                       py::object name) {
             // Options are validated first here too; the constructor then checks the types of
             // callback and name.
             return new zdpy::Demux(zdpy::core_options(pids, tables, all_versions),
                                    std::move(callback), std::move(name));
           }),
           py::arg("pids") = py::none(), py::arg("tables") = py::none(),
           py::arg("all_versions") = false, py::arg("callback") = py::none(),
           py::arg("name") = py::none())
      .def("push", &zdpy::Demux::push, py::arg("data"),
           "Decodes the bytes with the GIL released; returns the tables they completed.")
      .def("close", &zdpy::Demux::close,
           "Ends the input (a last packet cut short is counted); returns the last tables.")
      .def_property_readonly("summary", &zdpy::Demux::summary)
      .def_property_readonly("packet_size", &zdpy::Demux::packet_size)
      .def_property_readonly("packets", &zdpy::Demux::packets);
}
