// The first program again, in C++: an SDT made in memory, cut into TS packets and pushed into a
// handle with a subtable demultiplexer, whose new-subtable callable attaches an SDT decoder;
// the decoded services are printed with their names.
#include <cstdio>
#include <cstring>
#include <vector>
#include <zederi9/zederi9.hpp>

namespace zd = zederi9;

int main() {
  auto h = zd::handle::create(
      [](int level, const char* text) { std::printf("[%d] %s\n", level, text); });
  int services = 0;
  auto print_sdt = [&](zd::owned<sectab_sdt_t> sdt) {
    for (const auto& service : sdt.services())
      for (const auto& d : service.descriptors())
        if (const auto* name = d.as<sectab_service_dr_t>()) {
          std::printf("service %u: %.*s\n", service->i_service_id, name->i_service_name_length,
                      reinterpret_cast<const char*>(name->i_service_name));
          ++services;
        }
  };
  if (!h ||
      !h->attach_demux([&](zd::handle_ref self, std::uint8_t table_id, std::uint16_t extension) {
        if (table_id == 0x42) self.attach<sectab_sdt_t>(table_id, extension, print_sdt);
      }))
    return 1;

  // An SDT of transport stream 1 with one service and its service descriptor.
  auto sdt = zd::make<sectab_sdt_t>(0x42, 1, 0, true, 0x20);
  sectab_sdt_service_t* service =
      sdt ? sectab_sdt_service_add(sdt.get(), 100, false, true, 4, false) : nullptr;
  sectab_service_dr_t record{};
  record.i_service_type = 0x01;
  record.i_service_name_length = 4;
  std::memcpy(record.i_service_name, "News", 4);
  if (!service || !zd::add_descriptor(service->p_first_descriptor, zd::make_descriptor(record)))
    return 1;

  const zd::section_chain sections = h->generate(sdt);
  std::vector<std::uint8_t> packets;
  std::uint8_t continuity_counter = 0;
  if (!sections || sections.packetize(0x11, continuity_counter, packets) != SECTAB_PACKETIZE_OK)
    return 1;
  h->push(packets);
  std::printf("%d service(s) delivered\n", services);
  return services == 1 ? 0 : 1;
}
