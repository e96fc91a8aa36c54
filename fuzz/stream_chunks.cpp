// Cuts transport stream files into inputs for the packets target, for local fuzzing only:
//   fuzz_stream_chunks <out-folder> <file.ts>...
// The packets of each PID are kept in stream order and cut into pieces of at most 64 packets,
// one file per piece, at most 16 pieces per PID. scripts/fuzz.sh uses it with FUZZ_STREAMS=1 on the
// captures beside the checkout, into a working corpus of its own that is never merged into
// fuzz/corpus/.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr size_t kPacket = 188;
constexpr size_t kPiece = 64;
constexpr size_t kMostPiecesPerPid = 16;  // enough of a PID that carries audio or video

void write_piece(const std::filesystem::path& out, const std::string& name,
                 const std::vector<uint8_t>& bytes) {
  std::ofstream f(out / name, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s out-folder file.ts...\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out(argv[1]);
  std::filesystem::create_directories(out);
  size_t pieces = 0;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    std::map<int, std::vector<uint8_t>> by_pid;
    for (size_t at = 0; at + kPacket <= bytes.size(); at += kPacket) {
      if (bytes[at] != 0x47) continue;
      const int pid = ((bytes[at + 1] & 0x1F) << 8) | bytes[at + 2];
      if (pid == 0x1FFF) continue;  // null packets
      std::vector<uint8_t>& packets = by_pid[pid];
      packets.insert(packets.end(), bytes.begin() + static_cast<long>(at),
                     bytes.begin() + static_cast<long>(at + kPacket));
    }
    const std::string stem = std::filesystem::path(argv[i]).stem().string();
    for (const auto& [pid, packets] : by_pid) {
      for (size_t at = 0, n = 0; at < packets.size() && n < kMostPiecesPerPid;
           at += kPacket * kPiece, ++n) {
        const size_t end = std::min(packets.size(), at + kPacket * kPiece);
        write_piece(out, stem + "-pid" + std::to_string(pid) + "-" + std::to_string(n),
                    std::vector<uint8_t>(packets.begin() + static_cast<long>(at),
                                         packets.begin() + static_cast<long>(end)));
        ++pieces;
      }
    }
  }
  std::printf("%zu pieces\n", pieces);
  return 0;
}
