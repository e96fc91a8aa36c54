// The text and JSON renderings of a dump record.
#include <gtest/gtest.h>

#include "render.h"

namespace {

TEST(DumpRender, TextShowsFieldsListsAndDescriptorNames) {
  zddump::Json r = {{"table", "SDT"},
                    {"pid", 17},
                    {"version", 3},
                    {"current_next", true},
                    {"services",
                     zddump::Json::array({{{"service_id", 1},
                                           {"descriptors",
                                            zddump::Json::array({{{"tag", 72},
                                                                  {"name", "service_descriptor"}}})}}})},
                    {"languages", zddump::Json::array({"eng", "fra"})}};
  EXPECT_EQ(zddump::render_text(r),
            "SDT on PID 17\n"
            "  version: 3\n"
            "  current_next: yes\n"
            "  services (1):\n"
            "    [0]\n"
            "      service_id: 1\n"
            "      descriptors (1):\n"
            "        [0] service_descriptor\n"
            "          tag: 72\n"
            "          name: service_descriptor\n"
            "  languages: eng, fra\n");
  EXPECT_EQ(zddump::render_json(r).find('\n'), std::string::npos);
}

TEST(DumpRender, ControlBytesNeverReachTheTerminal) {
  zddump::Json r = {{"table", "EIT"}, {"title", "a\x1b[2Jb\nc"}};
  EXPECT_EQ(zddump::render_text(r), "EIT\n  title: a\xEF\xBF\xBD[2Jb\nc\n");
  EXPECT_NE(zddump::render_json(r).find("\\u001b"), std::string::npos);
}

}  // namespace
