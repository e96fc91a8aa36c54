#include "convert.h"

#include <string>

namespace zdpy {

py::object to_python(const zddump::Json& value) {
  using T = zddump::Json::value_t;
  switch (value.type()) {
    case T::object: {
      py::dict d;
      for (auto it = value.begin(); it != value.end(); ++it) d[py::str(it.key())] = to_python(*it);
      return std::move(d);
    }
    case T::array: {
      py::list l(value.size());
      size_t i = 0;
      for (const auto& v : value) l[i++] = to_python(v);
      return std::move(l);
    }
    case T::string: {
      const auto& s = value.get_ref<const std::string&>();
      PyObject* o = PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "replace");
      if (o == nullptr) throw py::error_already_set();
      return py::reinterpret_steal<py::object>(o);
    }
    case T::boolean:
      return py::bool_(value.get<bool>());
    case T::number_integer:
      return py::int_(value.get<int64_t>());
    case T::number_unsigned:
      return py::int_(value.get<uint64_t>());
    case T::number_float:
      return py::float_(value.get<double>());
    case T::binary: {
      const auto& b = value.get_binary();
      return py::bytes(reinterpret_cast<const char*>(b.data()), b.size());
    }
    default:
      return py::none();
  }
}

namespace {

// A lone str is one name; bytes and other iterables of names are lists.
py::list as_list(const py::object& o, const char* what) {
  if (py::isinstance<py::str>(o)) {
    py::list l;
    l.append(o);
    return l;
  }
  if (!py::isinstance<py::iterable>(o) || py::isinstance<py::bytes>(o))
    throw py::type_error(std::string(what) + " must be None or an iterable, not " +
                         std::string(py::str(o.get_type().attr("__name__"))));
  py::list l;
  for (auto item : o) l.append(item);
  return l;
}

}  // namespace

zddump::CoreOptions core_options(const py::object& pids, const py::object& tables,
                                 bool all_versions) {
  zddump::CoreOptions options;
  options.all = all_versions;
  if (!pids.is_none()) {
    options.pids.reset();
    py::list l = py::isinstance<py::int_>(pids) ? py::list() : as_list(pids, "pids");
    if (py::isinstance<py::int_>(pids)) l.append(pids);
    for (auto item : l) {
      if (!py::isinstance<py::int_>(item) || py::isinstance<py::bool_>(item))
        throw py::type_error("a PID must be an int, not " +
                             std::string(py::str(item.get_type().attr("__name__"))));
      const long long v = item.cast<long long>();
      if (v < 0 || v > 0x1FFF)
        throw py::value_error("PID " + std::to_string(v) + " is out of range (0 to 0x1FFF)");
      options.pids.set(static_cast<size_t>(v));
    }
  }
  if (!tables.is_none()) {
    options.tables.reset();
    for (auto item : as_list(tables, "tables")) {
      if (!py::isinstance<py::str>(item))
        throw py::type_error("a table name must be a str, not " +
                             std::string(py::str(item.get_type().attr("__name__"))));
      const std::string name = item.cast<std::string>();
      const auto table = zddump::table_from_name(name);
      if (!table) {
        std::string known;
        for (size_t t = 0; t < zddump::kTableCount; ++t)
          known += std::string(t ? ", " : "") + zddump::table_name(static_cast<zddump::Table>(t));
        throw py::value_error("unknown table '" + name + "' (known: " + known + ")");
      }
      options.tables.set(static_cast<size_t>(*table));
    }
  }
  return options;
}

zddump::Json input_summary(const zddump::DumpCore& core, const py::object& file, uint64_t bytes,
                           int packet_size, uint64_t sync_losses, bool truncated) {
  zddump::Json summary;
  if (!file.is_none()) summary["file"] = std::string(py::str(file));
  summary["bytes"] = bytes;
  summary["packet_size"] = packet_size;
  summary["sync_losses"] = sync_losses;
  summary["truncated"] = truncated;
  summary.update(core.summary_json());
  summary["errors"] = core.summary().errors() + sync_losses + (truncated ? 1 : 0);
  return summary;
}

}  // namespace zdpy
