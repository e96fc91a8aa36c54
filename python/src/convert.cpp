/*
 * Builds Python objects from the dump core's JSON and core options from Python arguments. A record
 * is walked recursively by node(), whose helpers hand back new references and report failure as
 * null with a Python error set; to_python() turns that null into a C++ exception. Object keys go
 * through a KeyCache that a caller can keep from one record to the next. Everything here touches
 * Python objects, so the GIL must be held throughout.
 */
#include "convert.h"

#include <string>

namespace zdpy {

namespace {

// Built with the C API: records are trees of many small nodes, and each node through pybind11's
// accessors costs several times what the C API does. Null on a Python error.
PyObject* text(const std::string& s) {
  // Strict UTF-8 comes first and only a decoding error falls through to the replacing decoder: the
  // bytes 41 FF become "A" and U+FFFD. Another failure, such as lack of memory, is returned as
  // null with its error still set.
  PyObject* o = PyUnicode_FromStringAndSize(s.data(), static_cast<Py_ssize_t>(s.size()));
  if (o != nullptr || !PyErr_ExceptionMatches(PyExc_UnicodeDecodeError)) return o;
  PyErr_Clear();
  return PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "replace");
}

PyObject* key_of(const std::string& k, KeyCache& keys) {
  auto it = keys.find(k);
  if (it == keys.end()) {
    PyObject* o = text(k);
    if (o == nullptr) return nullptr;
    // Interning may swap o for an equal string that already exists, so o is stored only after this
    // call.
    PyUnicode_InternInPlace(&o);
    it = keys.emplace(k, py::reinterpret_steal<py::object>(o)).first;
  }
  // The cache keeps its own reference; the caller gets an extra one and must release it.
  return it->second.inc_ref().ptr();
}

PyObject* node(const zddump::Json& value, KeyCache& keys) {
  using T = zddump::Json::value_t;
  switch (value.type()) {
    case T::object: {
      PyObject* d = PyDict_New();
      if (d == nullptr) return nullptr;
      for (auto it = value.begin(); it != value.end(); ++it) {
        PyObject* key = key_of(it.key(), keys);
        // A failed key skips the value, and either null ends in failed = -1. PyDict_SetItem takes
        // references of its own, so both of ours are dropped on success and on failure alike.
        PyObject* v = key ? node(*it, keys) : nullptr;
        const int failed = v ? PyDict_SetItem(d, key, v) : -1;
        Py_XDECREF(key);
        Py_XDECREF(v);
        if (failed != 0) {
          Py_DECREF(d);
          return nullptr;
        }
      }
      return d;
    }
    case T::array: {
      PyObject* l = PyList_New(static_cast<Py_ssize_t>(value.size()));
      if (l == nullptr) return nullptr;
      Py_ssize_t i = 0;
      for (const auto& item : value) {
        PyObject* v = node(item, keys);
        if (v == nullptr) {
          Py_DECREF(l);
          return nullptr;
        }
        // The list takes over the reference to v, so there is no decref here, unlike in the dict
        // case.
        PyList_SET_ITEM(l, i++, v);
      }
      return l;
    }
    case T::string: {
      return text(value.get_ref<const std::string&>());
    }
    case T::boolean:
      return PyBool_FromLong(value.get<bool>() ? 1 : 0);
    case T::number_integer:
      return PyLong_FromLongLong(value.get<int64_t>());
    case T::number_unsigned:
      // Kept apart from the signed case so that values above 2^63 - 1 do not turn negative.
      return PyLong_FromUnsignedLongLong(value.get<uint64_t>());
    case T::number_float:
      return PyFloat_FromDouble(value.get<double>());
    case T::binary: {
      const auto& b = value.get_binary();
      return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(b.data()),
                                       static_cast<Py_ssize_t>(b.size()));
    }
    default:
      Py_RETURN_NONE;
  }
}

}  // namespace

py::object to_python(const zddump::Json& value) {
  KeyCache keys;
  return to_python(value, keys);
}

py::object to_python(const zddump::Json& value, KeyCache& keys) {
  PyObject* o = node(value, keys);
  if (o == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(o);
}

namespace {

// A lone str is one name; bytes and other iterables of names are lists.
py::list as_list(const py::object& o, const char* what) {
  // A str is itself iterable: without this case "PAT" would be read as the names "P", "A" and "T".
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
    // A given value replaces the default selection, so an empty iterable selects no PID; None
    // leaves the default as it is.
    options.pids.reset();
    py::list l = py::isinstance<py::int_>(pids) ? py::list() : as_list(pids, "pids");
    if (py::isinstance<py::int_>(pids)) l.append(pids);
    for (auto item : l) {
      // bool is a subclass of int in Python; without the second test True would select PID 1.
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
  // Set after update(), so this total stands even if the core's object has a key of the same name.
  // With 2 core errors, 1 sync loss and a truncated end it is 4.
  summary["errors"] = core.summary().errors() + sync_losses + (truncated ? 1 : 0);
  return summary;
}

}  // namespace zdpy
