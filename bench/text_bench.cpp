// The DVB string converter on a mix of event texts, against the C library's iconv on the same
// bytes in the same run, interleaved round by round (bench/paired.h):
// - bytes_per_second: the converter's rate over the strings' bytes, selectors included;
// - x_iconv: how many times faster than iconv converting the same strings (each table's
//   conversion opened once before timing, as a caller keeps it).
// The mix: titles and descriptions in ISO/IEC 6937 with non-spacing diacritics (German, French,
// Czech), ISO/IEC 8859-5 (Russian), 8859-7 (Greek), 8859-15 (Finnish, with the euro sign), UTF-8
// and UCS-2.
// Run: build/release/bench/zd_bench --benchmark_filter=DvbText
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <zederi9/text.h>

#include <cstdint>
#include <string>
#include <vector>

#include "paired.h"

namespace {

using zdbench::Rounds;
using zdbench::seconds_for;

struct Sample {
  std::vector<uint8_t> bytes;  // selector included
  const char* iconv_name;
  size_t selector;
};

std::vector<uint8_t> with_selector(std::vector<uint8_t> selector, const std::string& text) {
  selector.insert(selector.end(), text.begin(), text.end());
  return selector;
}

// UTF-16 big-endian of a UTF-8 string of the Basic Multilingual Plane.
std::vector<uint8_t> ucs2(const std::string& utf8) {
  std::vector<uint8_t> out = {0x11};
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<uint8_t>(utf8[i]);
    uint32_t cp = c;
    size_t n = 1;
    if (c >= 0xE0) {
      cp = c & 0x0Fu, n = 3;
    } else if (c >= 0xC0) {
      cp = c & 0x1Fu, n = 2;
    }
    for (size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<uint8_t>(utf8[i + k]) & 0x3Fu);
    out.push_back(static_cast<uint8_t>(cp >> 8));
    out.push_back(static_cast<uint8_t>(cp));
    i += n;
  }
  return out;
}

std::vector<Sample> event_texts() {
  const std::string german =
      "Die gro\xFB"
      "e Reise: Abenteuer im S\xC8"
      "uden. Eine Dokumentation \xC8"
      "uber Stra\xFB"
      "en, Br\xC8"
      "ucken und D\xC8"
      "orfer zwischen M\xC8"
      "unchen und Z\xC8"
      "urich, mit Gespr\xC8"
      "achen und sch\xC8"
      "onen Bildern.";
  const std::string french =
      "Le caf\xC2"
      "e de la gare. T\xC2"
      "el\xC2"
      "efilm fran\xCB"
      "cais: \xC1"
      "a la fen\xC3"
      "etre, No\xC8"
      "el et \xC2"
      "Elise, une histoire d'\xC2"
      "et\xC2"
      "e.";
  const std::string czech =
      "Zpr\xC2"
      "avy: \xCF"
      "Cesk\xC2"
      "a republika, po\xCF"
      "cas\xC2"
      "i a \xCF"
      "r\xC2"
      "ika, p\xCF"
      "r\xC2"
      "ibuzn\xC2"
      "i.";
  const std::string russian =
      "\xBD\xDE\xD2\xDE\xE1\xE2\xD8 \xD4\xDD\xEF: \xDF\xDE\xD3\xDE\xD4"
      "\xD0 \xD8 \xE1\xDF\xDE\xE0\xE2 \xD2 \xE1\xE2\xE3\xD4\xD8\xD8.";
  const std::string greek =
      "\xC5\xE9\xE4\xDE\xF3\xE5\xE9\xF2: \xEA\xE1\xE9\xF1\xFC\xF2 "
      "\xEA\xE1\xE9 \xE1\xE8\xEB\xE7\xF4\xE9\xEA\xDC \xF3\xF4\xE7 "
      "\xE2\xF1\xE1\xE4\xE9\xED\xDE \xE6\xFE\xED\xE7.";
  const std::string finnish =
      "Uutiset ja s\xE4\xE4: hinnat nousevat 5 \xA4, p\xE4\xE4kaupunki "
      "ja Lappi, \xE4\xE4nestys ja ty\xF6llisyys.";
  const std::string utf8 =
      "Caf\xC3\xA9 \xE2\x80\x93 \xC3\x9C"
      "berraschung: \xC5\xBD"
      "ivot na \xC4\x8D"
      "esk\xC3\xA9m venkov\xC4\x9B, 3 \xE2\x82\xAC.";
  return {
      {with_selector({}, german), "ISO_6937", 0},
      {with_selector({}, french), "ISO_6937", 0},
      {with_selector({}, czech), "ISO_6937", 0},
      {with_selector({0x01}, russian), "ISO-8859-5", 1},
      {with_selector({0x03}, greek), "ISO-8859-7", 1},
      {with_selector({0x0B}, finnish), "ISO-8859-15", 1},
      {with_selector({0x15}, utf8), "UTF-8", 1},
      {ucs2(utf8), "UCS-2BE", 1},
  };
}

void DvbText(benchmark::State& state) {
  const std::vector<Sample> samples = event_texts();
  size_t bytes = 0;
  std::vector<iconv_t> conversions;
  for (const Sample& s : samples) {
    bytes += s.bytes.size();
    conversions.push_back(iconv_open("UTF-8", s.iconv_name));
    if (conversions.back() == reinterpret_cast<iconv_t>(-1)) {
      state.SkipWithError("iconv lacks a table of the mix");
      return;
    }
  }
  char out[1024];
  auto own = [&] {
    for (const Sample& s : samples)
      benchmark::DoNotOptimize(sectab_text_dvb_to_utf8(nullptr, s.bytes.data(), s.bytes.size(), 0,
                                                       out, sizeof out, nullptr));
    benchmark::ClobberMemory();
  };
  auto with_iconv = [&] {
    for (size_t k = 0; k < samples.size(); ++k) {
      const Sample& s = samples[k];
      iconv(conversions[k], nullptr, nullptr, nullptr, nullptr);
      char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(s.bytes.data() + s.selector));
      size_t in_left = s.bytes.size() - s.selector;
      char* o = out;
      size_t o_left = sizeof out;
      benchmark::DoNotOptimize(iconv(conversions[k], &in, &in_left, &o, &o_left));
    }
    benchmark::ClobberMemory();
  };
  constexpr size_t kRepeats = 64;
  Rounds mine, reference;
  for (auto _ : state) {
    const double t = seconds_for(own, kRepeats);
    state.SetIterationTime(t);
    mine.add(t);
    if (reference.behind(mine)) reference.add(seconds_for(with_iconv, kRepeats));
  }
  for (iconv_t cd : conversions) iconv_close(cd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kRepeats * bytes));
  state.counters["x_iconv"] = reference.per_round() / mine.per_round();
}

BENCHMARK(DvbText)->UseManualTime();

}  // namespace
