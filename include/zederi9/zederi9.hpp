// zederi9: a thin, header-only C++17 layer over the C API of zederi9.h.
//
// It adds no behaviour of its own: every operation is one or a few calls of the public C
// functions. What it adds is ownership (move-only owners released with the right function),
// callbacks taking any callable, ranges over the linked lists, typed descriptor access and the
// pushing of whole buffers of packets. docs/cpp.md describes it; the C headers stay the
// reference for what each operation does.
//
// The layer lives in cpp/, by concern:
//   owners.hpp       byte views, record views, list ranges and move-only owners
//   packets.hpp      packetizing section chains; walking and pushing buffers of packets
//   tables.hpp       table_traits, made from the table list tables.def, and make<T>
//   descriptors.hpp  descriptor_traits, made from the descriptor list descriptors.def
//   handle.hpp       the handle: attach, detach, push, generate, the callables
// A new table or descriptor is one line in its list; the traits follow from it.
#ifndef ZEDERI9_ZEDERI9_HPP
#define ZEDERI9_ZEDERI9_HPP

#include "cpp/descriptors.hpp"
#include "cpp/handle.hpp"
#include "cpp/owners.hpp"
#include "cpp/packets.hpp"
#include "cpp/tables.hpp"

#endif
