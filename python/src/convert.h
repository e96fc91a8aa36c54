// The dump tool's JSON records as Python objects, and the reading options from Python values.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <unordered_map>

#include "dump_core.h"

namespace zdpy {

namespace py = pybind11;

// Objects become dicts (in the record's order), arrays lists, strings str (anything not UTF-8
// replaced, as the dump tool's output does), numbers int or float, null None.
// Keys repeat from record to record: a cache keeps each key's str (with its hash computed).
using KeyCache = std::unordered_map<std::string, py::object>;
py::object to_python(const zddump::Json& value, KeyCache& keys);
py::object to_python(const zddump::Json& value);

// pids: None or an iterable of ints 0..0x1FFF; tables: None, a name or an iterable of the
// dump tool's --table names. TypeError or ValueError for anything else.
zddump::CoreOptions core_options(const py::object& pids, const py::object& tables,
                                 bool all_versions);

// The summary of one input as the dump tool prints it: the input's fields, the core's
// counters, then the errors that make its exit status 1.
zddump::Json input_summary(const zddump::DumpCore& core, const py::object& file, uint64_t bytes,
                           int packet_size, uint64_t sync_losses, bool truncated);

}  // namespace zdpy
