// Writing: PAT, PMT, SDT, EIT, NIT and SCTE 35 (SIS) sections built from dicts in the shape of
// the records read gives (descriptors from their "raw" bytes, splice descriptors also from their
// fields), and sections cut into 188-byte packets.
#pragma once

#include <pybind11/pybind11.h>

namespace zdpy {

namespace py = pybind11;

// The table's sections, each as bytes (table_id up to the CRC_32).
py::list build_sections(const py::dict& table);
// (packets, next continuity_counter) for the sections on one PID.
py::tuple packetize_sections(const py::object& sections, int pid, int continuity_counter,
                             bool packed);

}  // namespace zdpy
