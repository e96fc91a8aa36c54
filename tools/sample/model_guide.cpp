// The programme guide of the two services: what the DVB EITs (present/following and schedule)
// and the ATSC EIT-0 and ETT-0 tell about them.
#include "model_common.h"

namespace zdsample {

namespace {

// The stream starts 1:59:45 into the guide, which is 15 seconds before the event at at(2, 0). The
// change of the present event therefore happens shortly after the stream begins.
constexpr int64_t kGuideStart = kStartUnix - (1 * 3600 + 59 * 60 + 45);  // 18:00:00 UTC
// Hours count from the start of the guide and are not clock hours: at(3, 30) is 21:30 UTC and
// at(6, 0) is midnight.
constexpr int64_t at(int hours, int minutes) { return kGuideStart + hours * 3600 + minutes * 60; }

// Entries must stay in order of start time, because present_index stops at the first later event
// and schedule_layout reads the last segment from the last entry. Each event ends where the next
// begins. A min_age of 0 means no rating, and a null long text means no extended descriptors.
const std::vector<GuideEvent> kFirst = {
    {0x0FFF, at(0, 0), 3600, "Quiz Hour", "Four teams, one buzzer.", 0x31, 0, nullptr},
    {0x1000, at(1, 0), 1800, "Weather and Travel", "The roads and the skies tonight.", 0x21, 0,
     nullptr},
    {0x1001, at(1, 30), 1800, "Evening News", "The day's news at half past seven.", 0x21, 0,
     nullptr},
    {0x1002, at(2, 0), 5400, "The Long Film",
     "A lighthouse keeper and a stranger wait out a storm.", 0x10, 12,
     "On a rock far out at sea, the keeper of a lighthouse takes in a stranger rescued from a "
     "wreck. As the storm rises over three days and nights, the two men find that they have met "
     "before, and that only one of them is who he says he is. A slow, tense chamber piece shot "
     "on the coast where it is set."},
    {0x1003, at(3, 30), 2700, "Night Science", "How glaciers move.", 0x91, 0, nullptr},
    {0x1004, at(4, 15), 2700, "Late Talk", "Guests, music and a quiz.", 0x33, 0, nullptr},
    {0x1005, at(5, 0), 3600, "Jazz Session", "A trio live from the studio.", 0x64, 0, nullptr},
    {0x1006, at(6, 0), 7200, "Night Film", "Two friends cross a desert.", 0x12, 16,
     "Two friends who have not spoken for ten years set out to cross a desert in an old truck, "
     "to bring home the ashes of a third. The road, the heat and what each of them left "
     "unsaid do the rest."},
    {0x1007, at(8, 0), 3600, "News Replay", "The evening news again.", 0x20, 0, nullptr},
    {0x1008, at(9, 0), 10800, "Music Till Dawn", "Music through the night.", 0x60, 0, nullptr},
};

// The same rules hold here. "Nachrichten" is running when the stream starts, with 15 minutes and
// 15 seconds to go.
const std::vector<GuideEvent> kSecond = {
    {0x2001, at(0, 0), 6300, "Kulturzeit", "Theater, Kunst und Literatur.", 0x70, 0, nullptr},
    {0x2002, at(1, 45), 1800, "Nachrichten", "Die Nachrichten des Tages.", 0x20, 0, nullptr},
    {0x2003, at(2, 15), 6300, "Der Fernsehfilm", "Ein Sommer an der See.", 0x10, 12,
     "Eine Familie verbringt einen letzten Sommer im Haus an der See, bevor es verkauft wird. "
     "Drei Generationen, ein Dachboden voller Briefe und ein Geheimnis, das niemand mehr "
     "verschweigen will."},
    {0x2004, at(4, 0), 3600, "Dokumentation", "Die Alpen im Wandel.", 0x23, 0, nullptr},
    {0x2005, at(5, 0), 3600, "Konzert", "Sinfonien am Abend.", 0x62, 0, nullptr},
    {0x2006, at(6, 0), 10800, "Wiederholungen", "Das Beste der Woche.", 0x14, 0, nullptr},
};

}  // namespace

// Any id other than the first program's gets the second guide, also in the two functions below, so
// an unknown id is not reported.
const std::vector<GuideEvent>& guide(uint16_t service_id) {
  return service_id == kPrograms[0].number ? kFirst : kSecond;
}

// Must match the language the guide is written in; extended_event also picks its item label by
// comparing with "deu".
const char* guide_language(uint16_t service_id) {
  return service_id == kPrograms[0].number ? "eng" : "deu";
}

const char* rating_country(uint16_t service_id) {
  return service_id == kPrograms[0].number ? "GBR" : "DEU";
}

// Finds the latest event that has started. Durations are not looked at, so an event stays present
// until the next one begins, and the last one stays for good.
size_t present_index(uint16_t service_id, uint32_t ms) {
  const std::vector<GuideEvent>& events = guide(service_id);
  // Whole seconds only: 14999 ms counts as 14 seconds, and the change at 15 seconds shows from
  // 15000 ms on.
  const int64_t now = kStartUnix + ms / 1000;
  size_t i = 0;
  while (i + 1 < events.size() && events[i + 1].start <= now) ++i;
  return i;
}

}  // namespace zdsample
