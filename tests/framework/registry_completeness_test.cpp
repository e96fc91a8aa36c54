// The lists are complete: every descriptor decoder and generator and every table attach
// function that the public headers declare stands in its list (descriptors.def, tables.def),
// and every name of the lists is a public function. The headers are read at test time, as
// they are installed, so a new decoder that is not listed fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace {

using Names = std::set<std::string>;

// Every public header, comments and preprocessor lines removed, as one text.
std::string public_declarations() {
  std::string all;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(ZEDERI9_PUBLIC_HEADERS_DIR)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string code = std::regex_replace(text.str(), std::regex(R"(/\*[\s\S]*?\*/)"), " ");
    code = std::regex_replace(code, std::regex(R"(//[^\n]*)"), " ");
    code = std::regex_replace(code, std::regex(R"((^|\n)[ \t]*#[^\n]*)"), "\n");
    all += code;
    all += '\n';
  }
  return all;
}

// The first capture group of every match.
Names declared(const std::string& text, const std::string& pattern) {
  Names names;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it)
    names.insert((*it)[1].str());
  return names;
}

// The descriptor list's decoders and generators, by their names.
#define ZEDERI9_NO_GENERATOR no_generator
#define ZEDERI9_STRING(x) #x
#define ZEDERI9_DESCRIPTOR(tag, contexts, name, record, decoder, generator) \
  {ZEDERI9_STRING(decoder), ZEDERI9_STRING(generator)},
#define ZEDERI9_DESCRIPTOR_ALIAS ZEDERI9_DESCRIPTOR
const std::pair<const char*, const char*> kDescriptorLines[] = {
#include <zederi9/descriptors.def>
};

#define ZEDERI9_TABLE(name, record, callback, new_fn, delete_fn, attach_fn, detach_fn, gather_fn, \
                      generate_fn, keyed, where, table_ids)                                       \
  ZEDERI9_STRING(attach_fn),
const char* const kTableAttachFunctions[] = {
#include <zederi9/tables.def>
};
#undef ZEDERI9_STRING

TEST(RegistryCompleteness, EveryPublicDescriptorDecoderIsListed) {
  const std::string text = public_declarations();
  // Dr* name(sectab_descriptor_t* ...): the decoders, whatever they are called.
  const Names decoders = declared(
      text, R"(SECTAB_API\s+sectab_\w+_dr_t\s*\*\s*(\w+)\s*\(\s*sectab_descriptor_t\s*\*)");
  ASSERT_FALSE(decoders.empty()) << "no decoder found under " << ZEDERI9_PUBLIC_HEADERS_DIR;
  Names listed;
  for (const auto& [decoder, generator] : kDescriptorLines) listed.insert(decoder);
  for (const std::string& d : decoders) EXPECT_EQ(listed.count(d), 1u) << d << " is not listed";
  for (const std::string& d : listed) EXPECT_EQ(decoders.count(d), 1u) << d << " is not public";
}

TEST(RegistryCompleteness, EveryPublicDescriptorGeneratorIsListed) {
  const std::string text = public_declarations();
  // sectab_descriptor_t* name(Dr* ..., bool ...): the generators.
  const Names generators = declared(
      text,
      R"(SECTAB_API\s+sectab_descriptor_t\s*\*\s*(\w+)\s*\(\s*sectab_\w+_dr_t\s*\*\s*\w+\s*,\s*bool)");
  ASSERT_FALSE(generators.empty());
  Names listed;
  for (const auto& [decoder, generator] : kDescriptorLines)
    if (std::string(generator) != "no_generator") listed.insert(generator);
  for (const std::string& g : generators) EXPECT_EQ(listed.count(g), 1u) << g << " is not listed";
  for (const std::string& g : listed) EXPECT_EQ(generators.count(g), 1u) << g << " is not public";
}

TEST(RegistryCompleteness, EveryPublicTableAttachFunctionIsListed) {
  const std::string text = public_declarations();
  // bool name(sectab_t* ..., ...callback...): every attach function but the demultiplexer's.
  Names attach = declared(text, R"(SECTAB_API\s+bool\s+(sectab_\w*(?:attach|Attach)\w*)\s*\()");
  attach.erase("sectab_AttachDemux");
  ASSERT_FALSE(attach.empty());
  const Names listed(std::begin(kTableAttachFunctions), std::end(kTableAttachFunctions));
  for (const std::string& a : attach) EXPECT_EQ(listed.count(a), 1u) << a << " is not listed";
  for (const std::string& a : listed) EXPECT_EQ(attach.count(a), 1u) << a << " is not public";
}

}  // namespace
