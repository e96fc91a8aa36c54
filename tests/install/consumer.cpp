// A C++ program built against the installed library through the installed zederi9.hpp: a
// table generated and decoded again through the layer.
#include <cstdio>
#include <zederi9/zederi9.hpp>

int main() {
  namespace zd = zederi9;
  auto h = zd::handle::create();
  if (!h) return 1;
  auto pat = zd::make<sectab_pat_t>(7, 1, true);
  if (!pat || !sectab_pat_program_add(pat.get(), 1, 0x100)) return 1;
  const zd::section_chain chain = h->generate(pat, 253);
  if (!chain) return 1;
  std::printf("zederi9.hpp: %zu section bytes\n", chain.data().size());
  return chain.data().size() == 16 ? 0 : 1;
}
