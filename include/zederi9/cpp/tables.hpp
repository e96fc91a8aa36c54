// zederi9 C++ layer: table_traits made from the table list (tables.def), the named lists of
// each table record and make<T>. Included by zederi9.hpp.
#ifndef ZEDERI9_CPP_TABLES_HPP
#define ZEDERI9_CPP_TABLES_HPP

#include "owners.hpp"

namespace zederi9 {

// ---------------------------------------------------------------------------------------------
// Tables. table_traits<Record> is made from the table list, one specialisation per line of
// tables.def, and names the table's C functions:
//   callback      the table callback type (void (*)(void*, Record*))
//   new_fn        Record* (*)(header fields...)
//   delete_fn     void (*)(Record*)
//   attach_fn     bool (*)(sectab_t*, keys..., callback, void*)
//   detach_fn     void (*)(sectab_t*) for a table attached directly,
//                 void (*)(sectab_t*, uint8_t, uint16_t) under the demultiplexer
//   gather_fn     the gather function of a table attached directly (else nullptr)
//   generate_fn   sectab_psi_section_t* (*)(sectab_t*, Record*, limits...)  (else nullptr)
//   keyed_by_table_id  true when the decoder registers under (table_id, 0) whatever extension
//                 it is given (SIS, ATSC STT, TDT/TOT)
//   name, where, table_id_ranges  the table's short name, where it lives (ZEDERI9_ON_* flags)
//                 and the table_id ranges it takes, as (first, last) pairs
//   access<Self>  what views and owners of the record offer: table_access below

// The named lists of a table record, for the tables that have some; every record offers its
// descriptors (record_access).
template <class T, class Self>
struct table_access : record_access<T, Self> {};

template <class Self>
struct table_access<sectab_pat_t, Self> : record_access<sectab_pat_t, Self> {
  list<sectab_pat_program_t> programs() const noexcept {
    return list<sectab_pat_program_t>(this->record()->p_first_program);
  }
};
template <class Self>
struct table_access<sectab_pmt_t, Self> : record_access<sectab_pmt_t, Self> {
  list<sectab_pmt_es_t> streams() const noexcept {
    return list<sectab_pmt_es_t>(this->record()->p_first_es);
  }
};
template <class Self>
struct table_access<sectab_rst_t, Self> : record_access<sectab_rst_t, Self> {
  list<sectab_rst_event_t> events() const noexcept {
    return list<sectab_rst_event_t>(this->record()->p_first_event);
  }
};
template <class Self>
struct table_access<sectab_sdt_t, Self> : record_access<sectab_sdt_t, Self> {
  list<sectab_sdt_service_t> services() const noexcept {
    return list<sectab_sdt_service_t>(this->record()->p_first_service);
  }
};
template <class Self>
struct table_access<sectab_sit_t, Self> : record_access<sectab_sit_t, Self> {
  list<sectab_sit_service_t> services() const noexcept {
    return list<sectab_sit_service_t>(this->record()->p_first_service);
  }
};
template <class Self>
struct table_access<sectab_ait_t, Self> : record_access<sectab_ait_t, Self> {
  list<sectab_ait_application_t> applications() const noexcept {
    return list<sectab_ait_application_t>(this->record()->p_first_application);
  }
};
template <class Self>
struct table_access<sectab_eit_t, Self> : record_access<sectab_eit_t, Self> {
  list<sectab_eit_event_t> events() const noexcept {
    return list<sectab_eit_event_t>(this->record()->p_first_event);
  }
};
template <class Self>
struct table_access<sectab_nit_t, Self> : record_access<sectab_nit_t, Self> {
  list<sectab_nit_ts_t> transport_streams() const noexcept {
    return list<sectab_nit_ts_t>(this->record()->p_first_ts);
  }
};
template <class Self>
struct table_access<sectab_bat_t, Self> : record_access<sectab_bat_t, Self> {
  list<sectab_bat_ts_t> transport_streams() const noexcept {
    return list<sectab_bat_ts_t>(this->record()->p_first_ts);
  }
};
template <class Self>
struct table_access<sectab_atsc_mgt_t, Self> : record_access<sectab_atsc_mgt_t, Self> {
  list<sectab_atsc_mgt_table_t> tables() const noexcept {
    return list<sectab_atsc_mgt_table_t>(this->record()->p_first_table);
  }
};
template <class Self>
struct table_access<sectab_atsc_vct_t, Self> : record_access<sectab_atsc_vct_t, Self> {
  list<sectab_atsc_vct_channel_t> channels() const noexcept {
    return list<sectab_atsc_vct_channel_t>(this->record()->p_first_channel);
  }
};
template <class Self>
struct table_access<sectab_atsc_eit_t, Self> : record_access<sectab_atsc_eit_t, Self> {
  list<sectab_atsc_eit_event_t> events() const noexcept {
    return list<sectab_atsc_eit_event_t>(this->record()->p_first_event);
  }
};
template <class Self>
struct table_access<sectab_atsc_ett_t, Self> : record_access<sectab_atsc_ett_t, Self> {
  // extended_text_message as transmitted.
  bytes text() const noexcept {
    return bytes(this->record()->p_etm_data, this->record()->i_etm_length);
  }
};
template <class Self>
struct table_access<sectab_atsc_rrt_t, Self> : record_access<sectab_atsc_rrt_t, Self> {
  list<sectab_atsc_rrt_dimension_t> dimensions() const noexcept {
    return list<sectab_atsc_rrt_dimension_t>(this->record()->p_first_dimension);
  }
};
template <class Self>
struct table_access<sectab_scte18_ea_t, Self> : record_access<sectab_scte18_ea_t, Self> {
  list<sectab_scte18_ea_location_t> locations() const noexcept {
    return list<sectab_scte18_ea_location_t>(this->record()->p_first_location);
  }
  list<sectab_scte18_ea_exception_t> exceptions() const noexcept {
    return list<sectab_scte18_ea_exception_t>(this->record()->p_first_exception);
  }
  // alert_text as transmitted.
  bytes alert_text() const noexcept {
    return bytes(this->record()->p_alert_text, this->record()->i_alert_text_length);
  }
};

namespace detail {
// What one line of the table list gives table_traits.
template <class Record, class Callback, auto New, auto Delete, auto Attach, auto Detach,
          auto Gather, auto Generate, bool Keyed, unsigned Where>
struct table_entry {
  using callback = Callback;
  static constexpr auto new_fn = New;
  static constexpr auto delete_fn = Delete;
  static constexpr auto attach_fn = Attach;
  static constexpr auto detach_fn = Detach;
  static constexpr auto gather_fn = Gather;
  static constexpr auto generate_fn = Generate;
  static constexpr bool keyed_by_table_id = Keyed;
  static constexpr unsigned where = Where;
  template <class Self>
  using access = table_access<Record, Self>;
};
}  // namespace detail

#define ZEDERI9_HPP_UNPAREN(...) __VA_ARGS__
#define ZEDERI9_NONE nullptr
#define ZEDERI9_TABLE(name_, record, callback_, new_, delete_, attach_, detach_, gather_, \
                      generate_, keyed_, where_, table_ids_)                              \
  template <>                                                                             \
  struct table_traits<record>                                                             \
      : detail::table_entry<record, callback_, new_, delete_, attach_, detach_, gather_,  \
                            generate_, (keyed_) != 0, where_> {                           \
    static constexpr const char* name = name_;                                            \
    static constexpr std::uint8_t table_id_ranges[] = {ZEDERI9_HPP_UNPAREN table_ids_};   \
  };
#include "../tables.def"

namespace detail {
// Every table of the list, in list order.
#define ZEDERI9_TABLE(name_, record, ...) , record
using all_tables = rest_of<type_list<void
#include "../tables.def"
                                     >>::type;
}  // namespace detail
#undef ZEDERI9_HPP_UNPAREN

namespace detail {
template <class T, std::size_t... I, class... Fields>
owned<T> make_from(std::index_sequence<I...>, Fields... fields) noexcept {
  using sig = signature<std::decay_t<decltype(table_traits<T>::new_fn)>>;
  return owned<T>(table_traits<T>::new_fn(static_cast<typename sig::template param<I>>(fields)...));
}
}  // namespace detail

// A new table record from its header fields (the table's new function); null when out of
// memory.
template <class T, class... Fields>
owned<T> make(Fields... fields) noexcept {
  using sig = detail::signature<std::decay_t<decltype(table_traits<T>::new_fn)>>;
  static_assert(sizeof...(Fields) == sig::arity, "make<T>: give every header field of T's new");
  return detail::make_from<T>(std::index_sequence_for<Fields...>{}, fields...);
}

}  // namespace zederi9

#endif
