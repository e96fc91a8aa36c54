// zederi9 C++ layer: the handle and its non-owning view, with the callables the C library
// calls back. Included by zederi9.hpp.
#ifndef ZEDERI9_CPP_HANDLE_HPP
#define ZEDERI9_CPP_HANDLE_HPP

#include "owners.hpp"
#include "packets.hpp"
#include "tables.hpp"

namespace zederi9 {

// ---------------------------------------------------------------------------------------------
// The handle.

class handle_ref;

namespace detail {

struct state;

// A user callable that the C library calls back through a plain function and a data pointer.
struct binding {
  enum class kind : std::uint8_t { message, error, new_subtable, direct, subtable };
  kind what;
  std::uint32_t key = 0;             // subtable: table_id << 16 | extension, as registered
  const void* table_type = nullptr;  // direct and subtable: which table
  state* owner;
  binding* next = nullptr;
  void (*destroy)(binding*) noexcept;
  binding(kind k, state* st, void (*d)(binding*) noexcept) noexcept
      : what(k), owner(st), destroy(d) {}
};

template <class F>
struct bound final : binding {
  F fn;
  template <class G>
  bound(kind k, state* st, G&& g)
      : binding(k, st, [](binding* b) noexcept { delete static_cast<bound*>(b); }),
        fn(std::forward<G>(g)) {}
};

template <class F, class G>
bound<F>* make_binding(binding::kind k, state* st, G&& g) {
  return new (std::nothrow) bound<F>(k, st, std::forward<G>(g));
}

struct state {
  sectab_t* handle = nullptr;
  binding* message = nullptr;
  binding* error = nullptr;
  void (*error_call)(binding*, std::exception_ptr) = nullptr;
  binding* tables = nullptr;  // direct, subtable and new-subtable bindings, newest first
  // What the layer attached last: the decoder, its gather function and its detach function.
  const sectab_decoder_t* attached = nullptr;
  sectab_gather_cb attached_gather = nullptr;
  void (*attached_detach)(sectab_t*) = nullptr;
#if ZEDERI9_HPP_EXCEPTIONS
  std::exception_ptr pending;
#endif

  state() noexcept = default;
  state(const state&) = delete;
  state& operator=(const state&) = delete;
  ~state() { release_all(); }

  bool has_pending() const noexcept {
#if ZEDERI9_HPP_EXCEPTIONS
    return static_cast<bool>(pending);
#else
    return false;
#endif
  }

  // Runs a user callable where the C library called the layer. An exception goes to the
  // error hook or, without one, is kept to be rethrown when the C call has returned; while one
  // is kept, no further user callable runs.
  template <class Fn>
  void guard(Fn&& fn) noexcept {
    if (has_pending()) return;
#if ZEDERI9_HPP_EXCEPTIONS
    try {
      fn();
    } catch (...) {
      fail(std::current_exception());
    }
#else
    fn();
#endif
  }

  void fail(std::exception_ptr e) noexcept {
#if ZEDERI9_HPP_EXCEPTIONS
    if (error != nullptr) {
      try {
        error_call(error, e);
        return;
      } catch (...) {
        e = std::current_exception();
      }
    }
    if (!pending) pending = std::move(e);
#else
    (void)e;
#endif
  }

  void rethrow_pending() {
#if ZEDERI9_HPP_EXCEPTIONS
    if (pending) std::rethrow_exception(std::exchange(pending, nullptr));
#endif
  }
  void drop_pending() noexcept {
#if ZEDERI9_HPP_EXCEPTIONS
    pending = nullptr;
#endif
  }

  void link(binding* b) noexcept {
    b->next = tables;
    tables = b;
  }
  template <class Pred>
  void release_if(Pred pred) noexcept {
    for (binding** at = &tables; *at != nullptr;) {
      binding* b = *at;
      if (pred(*b)) {
        *at = b->next;
        b->destroy(b);
      } else {
        at = &b->next;
      }
    }
  }
  void release_all() noexcept {
    release_if([](const binding&) { return true; });
    if (message != nullptr) message->destroy(std::exchange(message, nullptr));
    if (error != nullptr) error->destroy(std::exchange(error, nullptr));
  }
  void remember(void (*detach)(sectab_t*)) noexcept {
    attached = handle->p_decoder;
    attached_gather = handle->p_decoder != nullptr ? handle->p_decoder->pf_gather : nullptr;
    attached_detach = detach;
  }
};

// The plain functions the C library calls back.
template <class F>
void on_message(sectab_t* h, int level, const char* text) noexcept {
  auto* st = static_cast<state*>(h->p_user_data);
  if (st == nullptr || st->message == nullptr) return;
  auto* b = static_cast<bound<F>*>(st->message);
  st->guard([&] { b->fn(level, text); });
}

template <class T, class F>
void on_table(void* data, T* table) noexcept {
  owned<T> owner(table);  // released here unless the callable keeps it
  auto* b = static_cast<bound<F>*>(data);
  b->owner->guard([&] { b->fn(std::move(owner)); });
}

template <class F>
void on_new_subtable(sectab_t* h, std::uint8_t table_id, std::uint16_t extension,
                     void* data) noexcept;

template <class F>
void on_error(binding* b, std::exception_ptr e) {
  static_cast<bound<F>*>(b)->fn(std::move(e));
}

// The detach function for a decoder attached through the C API: the demultiplexer or one of
// the tables attached directly, recognised by its gather function.
using detach_fn = void (*)(sectab_t*);
template <class T>
detach_fn direct_detach(sectab_gather_cb gather) noexcept {
  if constexpr (demultiplexed<T>()) {
    return nullptr;
  } else {
    return gather == table_traits<T>::gather_fn ? table_traits<T>::detach_fn : nullptr;
  }
}
template <class... T>
detach_fn detach_for(sectab_gather_cb gather, type_list<T...>) noexcept {
  detach_fn found = nullptr;
  ((found = found != nullptr ? found : direct_detach<T>(gather)), ...);
  return found;
}
inline detach_fn detach_for(const sectab_decoder_t* decoder) noexcept {
  if (decoder->pf_gather == &sectab_Demux) return &sectab_DetachDemux;
  return detach_for(decoder->pf_gather, all_tables{});
}

template <class T>
constexpr std::uint32_t subtable_key(std::uint8_t table_id, std::uint16_t extension) noexcept {
  const std::uint16_t ext = keyed_by_table_id<T>::value ? std::uint16_t{0} : extension;
  return (std::uint32_t{table_id} << 16) | ext;
}

}  // namespace detail

// A non-owning view of a handle made by zederi9::handle: every operation of the layer. The
// new-subtable callable receives one. A view must not outlive its handle.
//
// Exceptions thrown by the callables given to the layer never cross the C library: each is
// caught where the library called the layer. With an error hook (on_error), the hook receives
// it and the C call goes on. Without one, the first is kept, no further callable of this
// handle runs until the C call returns (tables delivered meanwhile are released), and the
// layer call that made the C call (push, push_packet, attach, detach, generate) rethrows it
// then; push stops after the packet during which it was thrown.
class handle_ref {
 public:
  // The C handle, for calls of the C API. The layer keeps its state in p_user_data.
  sectab_t* get() const noexcept { return st_->handle; }
  // True when a decoder is attached.
  bool attached() const noexcept { return sectab_decoder_present(st_->handle); }
  int level() const noexcept { return st_->handle->i_msg_level; }
  void set_level(int level) noexcept { st_->handle->i_msg_level = level; }

  // Attaches the decoder of table T, with the table's keys, then a callable taking owned<T>:
  //   attach<sectab_pat_t>(f)                       attach<sectab_pmt_t>(program_number, f)
  //   attach<sectab_sdt_t>(table_id, extension, f)  (under the demultiplexer)
  // False when the C attach function refuses or memory runs out.
  template <class T, class... Args>
  bool attach(Args&&... args) {
    static_assert(detail::is_table<T>::value, "attach<T>: T is not a table record");
    static_assert(sizeof...(Args) >= 1, "attach<T>(keys..., callable)");
    auto all = std::forward_as_tuple(std::forward<Args>(args)...);
    return attach_table<T>(all, std::make_index_sequence<sizeof...(Args) - 1>{});
  }

  // Attaches the subtable demultiplexer. The callable is called for a section that no
  // subtable decoder claims, as f(handle_ref, table_id, extension) or f(table_id, extension),
  // and may attach a decoder for it.
  template <class F>
  bool attach_demux(F&& on_new_subtable) {
    using Fn = std::decay_t<F>;
    static_assert(std::is_invocable_v<Fn&, handle_ref, std::uint8_t, std::uint16_t> ||
                      std::is_invocable_v<Fn&, std::uint8_t, std::uint16_t>,
                  "attach_demux: the callable takes (handle_ref, table_id, extension) or "
                  "(table_id, extension)");
    auto* b = detail::make_binding<Fn>(detail::binding::kind::new_subtable, st_,
                                       std::forward<F>(on_new_subtable));
    if (b == nullptr) return false;
    const bool ok = sectab_AttachDemux(st_->handle, &detail::on_new_subtable<Fn>, b);
    settle(b, ok, &sectab_DetachDemux);
    return ok;
  }
  // Attaches the demultiplexer without a new-subtable callback.
  bool attach_demux() {
    const bool ok = sectab_AttachDemux(st_->handle, nullptr, nullptr);
    if (ok) st_->remember(&sectab_DetachDemux);
    st_->rethrow_pending();
    return ok;
  }

  // Detaches the subtable decoder of table T for this key. False, without calling the C
  // detach function, when the layer attached another table's decoder under this key.
  template <class T>
  bool detach(std::uint8_t table_id, std::uint16_t extension) {
    static_assert(detail::demultiplexed<T>(), "detach<T>(key) is for demultiplexed tables");
    const std::uint32_t key = detail::subtable_key<T>(table_id, extension);
    const void* type = &detail::type_id<T>;
    for (const detail::binding* b = st_->tables; b != nullptr; b = b->next)
      if (b->what == detail::binding::kind::subtable && b->key == key && b->table_type != type)
        return false;
    table_traits<T>::detach_fn(st_->handle, table_id, extension);
    st_->release_if([&](const detail::binding& b) {
      return b.what == detail::binding::kind::subtable && b.key == key && b.table_type == type;
    });
    st_->rethrow_pending();
    return true;
  }

  // Detaches whatever is attached: a table decoder, or the demultiplexer with every subtable
  // decoder under it, whether the layer or the C API attached it.
  void detach() {
    detach_quietly();
    st_->rethrow_pending();
  }

  // Sets the hook that receives the exceptions thrown by this handle's callables (replacing
  // an earlier one). False when memory runs out.
  template <class F>
  bool on_error(F&& hook) {
    using Fn = std::decay_t<F>;
    static_assert(std::is_invocable_v<Fn&, std::exception_ptr>,
                  "on_error: the hook takes a std::exception_ptr");
    auto* b = detail::make_binding<Fn>(detail::binding::kind::error, st_, std::forward<F>(hook));
    if (b == nullptr) return false;
    if (st_->error != nullptr) st_->error->destroy(st_->error);
    st_->error = b;
    st_->error_call = &detail::on_error<Fn>;
    return true;
  }

  // Pushes every 188-byte packet of a buffer, in order, with sectab_packet_push. The units
  // may be 188, 192 or 204 bytes long (packet_size, or detect); bytes that break the sync are
  // skipped until the sync bytes line up again. Nothing is allocated. An incomplete unit at
  // the end is left: push_result::consumed says where it starts.
  push_result push(bytes buffer, packet_size size = packet_size::detect) {
    sectab_t* h = st_->handle;
    const detail::state* st = st_;
    const push_result r = detail::scan(buffer, size, [h, st](const std::uint8_t* packet) {
      sectab_packet_push(h, packet);
      return !st->has_pending();
    });
    st_->rethrow_pending();
    return r;
  }
#if ZEDERI9_HPP_SPAN
  template <std::size_t Extent>
  push_result push(std::span<const std::uint8_t, Extent> buffer,
                   packet_size size = packet_size::detect) {
    return push(bytes(buffer.data(), buffer.size()), size);
  }
#endif
  // Pushes one 188-byte packet: sectab_packet_push.
  bool push_packet(const std::uint8_t* packet) {
    const bool taken = sectab_packet_push(st_->handle, packet);
    st_->rethrow_pending();
    return taken;
  }

  // The sections of a table (its sections_generate function, with the table's limits after
  // the table: generate(pat, max_programs_per_section)); null when generation failed.
  template <class T, class... Limits, class = std::enable_if_t<detail::is_table<T>::value>>
  section_chain generate(T& table, Limits... limits) {
    using sig = detail::signature<std::decay_t<decltype(table_traits<T>::generate_fn)>>;
    static_assert(sig::arity == 2 + sizeof...(Limits), "generate: give the table's limits");
    section_chain chain = generate_with<T>(table, std::index_sequence_for<Limits...>{}, limits...);
    st_->rethrow_pending();
    return chain;
  }
  template <class T, class... Limits>
  section_chain generate(const owned<T>& table, Limits... limits) {
    return generate(*table.get(), limits...);
  }

 protected:
  explicit handle_ref(detail::state* st) noexcept : st_(st) {}

  void detach_quietly() noexcept {
    sectab_t* h = st_->handle;
    if (const sectab_decoder_t* d = h->p_decoder) {
      void (*fn)(sectab_t*) = nullptr;
      if (d == st_->attached && d->pf_gather == st_->attached_gather) fn = st_->attached_detach;
      if (fn == nullptr) fn = detail::detach_for(d);
      if (fn != nullptr) fn(h);
    }
    if (h->p_decoder == nullptr) {
      st_->release_if([](const detail::binding&) { return true; });
      st_->attached = nullptr;
      st_->attached_gather = nullptr;
      st_->attached_detach = nullptr;
    }
  }

  detail::state* st_;

 private:
  template <class F>
  friend void detail::on_new_subtable(sectab_t*, std::uint8_t, std::uint16_t, void*) noexcept;

  void settle(detail::binding* b, bool ok, detail::detach_fn detach_with) {
    if (ok) {
      st_->link(b);
      if (detach_with != nullptr) st_->remember(detach_with);
    } else {
      b->destroy(b);
    }
    st_->rethrow_pending();
  }

  template <class T, class Tuple, std::size_t... I>
  bool attach_table(Tuple& all, std::index_sequence<I...>) {
    using traits = table_traits<T>;
    using sig = detail::signature<std::decay_t<decltype(traits::attach_fn)>>;
    static_assert(sig::arity == sizeof...(I) + 3,
                  "attach<T>: give the table's keys, then the callable");
    static_assert(
        std::is_same_v<typename sig::template param<sig::arity - 2>, typename traits::callback>,
        "table_traits: attach_fn does not take the table's callback type");
    constexpr std::size_t last = sizeof...(I);
    using Arg = std::tuple_element_t<last, Tuple>;
    using Fn = std::decay_t<Arg>;
    static_assert(std::is_invocable_v<Fn&, owned<T>>, "attach<T>: the callable takes owned<T>");
    constexpr bool demux = detail::demultiplexed<T>();
    auto* b = detail::make_binding<Fn>(
        demux ? detail::binding::kind::subtable : detail::binding::kind::direct, st_,
        std::forward<Arg>(std::get<last>(all)));
    if (b == nullptr) return false;
    b->table_type = &detail::type_id<T>;
    if constexpr (demux) {
      static_assert(sizeof...(I) >= 2, "a demultiplexed table's keys begin with the subtable key");
      b->key = detail::subtable_key<T>(static_cast<std::uint8_t>(std::get<0>(all)),
                                       static_cast<std::uint16_t>(std::get<1>(all)));
    }
    typename traits::callback callback = &detail::on_table<T, Fn>;
    const bool ok = traits::attach_fn(
        st_->handle, static_cast<typename sig::template param<I + 1>>(std::get<I>(all))...,
        callback, b);
    if constexpr (demux) {
      settle(b, ok, nullptr);
    } else {
      settle(b, ok, traits::detach_fn);
    }
    return ok;
  }

  template <class T, std::size_t... I, class... Limits>
  section_chain generate_with(T& table, std::index_sequence<I...>, Limits... limits) {
    using sig = detail::signature<std::decay_t<decltype(table_traits<T>::generate_fn)>>;
    return section_chain(table_traits<T>::generate_fn(
        st_->handle, &table, static_cast<typename sig::template param<I + 2>>(limits)...));
  }
};

// The owner of a C handle (sectab_new / sectab_delete), move-only. Its destructor detaches
// whatever is attached, then deletes the handle. Operations need a handle that is not empty
// (moved from or default-constructed).
class handle : public handle_ref {
 public:
  handle() noexcept : handle_ref(nullptr) {}

  // A handle whose messages up to level go to on_message(int level, const char* text); the
  // text is valid only during the call. Empty when memory runs out.
  template <class F,
            class = std::enable_if_t<std::is_invocable_v<std::decay_t<F>&, int, const char*>>>
  static std::optional<handle> create(F&& on_message, int level = SECTAB_MSG_ERROR) {
    using Fn = std::decay_t<F>;
    auto* st = new (std::nothrow) detail::state();
    if (st == nullptr) return std::nullopt;
    handle h(st);  // owns st from here on
    st->message =
        detail::make_binding<Fn>(detail::binding::kind::message, st, std::forward<F>(on_message));
    if (st->message == nullptr) return std::nullopt;
    if (!h.open(&detail::on_message<Fn>, level)) return std::nullopt;
    return std::optional<handle>(std::move(h));
  }
  // A handle that delivers no message.
  static std::optional<handle> create() {
    auto* st = new (std::nothrow) detail::state();
    if (st == nullptr) return std::nullopt;
    handle h(st);
    if (!h.open(nullptr, SECTAB_MSG_NONE)) return std::nullopt;
    return std::optional<handle>(std::move(h));
  }

  handle(handle&& other) noexcept : handle_ref(std::exchange(other.st_, nullptr)) {}
  handle& operator=(handle&& other) noexcept {
    if (this != &other) {
      close();
      st_ = std::exchange(other.st_, nullptr);
    }
    return *this;
  }
  ~handle() { close(); }

  explicit operator bool() const noexcept { return st_ != nullptr; }

 private:
  explicit handle(detail::state* st) noexcept : handle_ref(st) {}

  bool open(sectab_message_cb on_message, int level) noexcept {
    st_->handle = sectab_new(on_message, level);
    if (st_->handle == nullptr) return false;
    st_->handle->p_user_data = st_;
    return true;
  }

  // Exceptions thrown by callables while the handle closes are dropped (or go to the hook).
  void close() noexcept {
    if (st_ == nullptr) return;
    if (st_->handle != nullptr) {
      detach_quietly();
      sectab_delete(st_->handle);
    }
    delete std::exchange(st_, nullptr);
  }
};

namespace detail {
template <class F>
void on_new_subtable(sectab_t*, std::uint8_t table_id, std::uint16_t extension,
                     void* data) noexcept {
  auto* b = static_cast<bound<F>*>(data);
  b->owner->guard([&] {
    if constexpr (std::is_invocable_v<F&, handle_ref, std::uint8_t, std::uint16_t>) {
      b->fn(handle_ref(b->owner), table_id, extension);
    } else {
      b->fn(table_id, extension);
    }
  });
}
}  // namespace detail

}  // namespace zederi9

#endif
