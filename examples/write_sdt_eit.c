/* Builds service information in memory and writes it as a transport stream file:
 *
 *   usage: write_sdt_eit OUTPUT.ts
 *
 * Two services, each with a PMT (listed in a PAT), their names in an SDT and a few events of
 * each in an EIT schedule. Every table goes the same way: a record filled with the table's new
 * and add functions, a chain of sections from its generator, 188-byte packets from the
 * packetizer, written to the file. */
#include <stdio.h>
#include <string.h>
#include <zederi9/zederi9.h>

#define TS_ID 1           /* transport_stream_id */
#define NETWORK_ID 0x2345 /* original_network_id */
#define PID_SDT 0x0011    /* the DVB SI PIDs of ETSI EN 300 468 */
#define PID_EIT 0x0012

static const struct {
  uint16_t service_id;
  uint16_t pmt_pid;
  const char* name;
  const char* events[3]; /* three events of 45 minutes from midnight UTC */
} services[] = {
    {101, 0x0100, "Zederi9 News", {"Midnight news", "Weather", "World report"}},
    {102, 0x0101, "Zederi9 Movies", {"The long road", "Short films", "Night movie"}},
};
#define SERVICES (sizeof services / sizeof services[0])

/* The output file and the continuity_counter of each PID, carried from call to call. */
typedef struct {
  FILE* file;
  uint8_t counter[0x2000];
  int failed;
} output_t;

static void on_message(sectab_t* handle, int level, const char* text) {
  (void)handle;
  (void)level;
  fprintf(stderr, "%s\n", text);
}

/* The packetizer hands each packet here; it is valid only during the call. */
static bool write_packet(void* data, const uint8_t* packet) {
  output_t* out = data;
  return fwrite(packet, SECTAB_TS_PACKET_SIZE, 1, out->file) == 1;
}

/* Cuts a chain of sections into packets of one PID, writes them and releases the chain. */
static void write_sections(output_t* out, sectab_psi_section_t* sections, uint16_t pid) {
  if (sections == NULL ||
      sectab_PacketizeSectionsToCallback(sections, pid, SECTAB_PACKETIZE_PACKED, &out->counter[pid],
                                         write_packet, out, NULL) != SECTAB_PACKETIZE_OK)
    out->failed = 1;
  sectab_DeletePSISections(sections); /* the generator's chain is ours */
}

/* A date as the Modified Julian Date of DVB times (ETSI EN 300 468 annex C). */
static uint32_t mjd(int year, int month, int day) {
  int l = (month == 1 || month == 2) ? 1 : 0;
  return (uint32_t)(14956 + day + (int)((year - 1900 - l) * 365.25) +
                    (int)((month + 1 + l * 12) * 30.6001));
}
/* Hours, minutes and seconds as the six BCD digits of DVB times. */
static uint32_t bcd_time(int h, int m, int s) {
  return (uint32_t)((h / 10) << 20 | (h % 10) << 16 | (m / 10) << 12 | (m % 10) << 8 |
                    (s / 10) << 4 | (s % 10));
}

/* A raw descriptor from a typed record. The generators copy the bytes; the record stays ours. */
static sectab_descriptor_t* service_descriptor(const char* name) {
  sectab_service_dr_t service = {0};
  service.i_service_type = 0x01; /* digital television */
  service.i_service_provider_name_length = 7;
  memcpy(service.i_service_provider_name, "Zederi9", 7);
  service.i_service_name_length = (uint8_t)strlen(name);
  memcpy(service.i_service_name, name, service.i_service_name_length);
  return sectab_GenServiceDr(&service, false);
}
static sectab_descriptor_t* short_event_descriptor(const char* title) {
  sectab_short_event_dr_t event = {{'e', 'n', 'g'}, 0, {0}, 0, {0}};
  event.i_event_name_length = (int32_t)strlen(title);
  memcpy(event.i_event_name, title, (size_t)event.i_event_name_length);
  return sectab_GenShortEventDr(&event, false);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s OUTPUT.ts\n", argv[0]);
    return 2;
  }
  static output_t out; /* static: the counters start at 0 */
  out.file = fopen(argv[1], "wb");
  if (out.file == NULL) {
    perror(argv[1]);
    return 2;
  }
  /* Generators take a handle only to report problems through its message callback. */
  sectab_t* h = sectab_new(on_message, SECTAB_MSG_ERROR);
  if (h == NULL) return 1;

  /* A multiplexer repeats its tables; three rounds show the counters going on between calls. */
  for (int round = 0; round < 3; round++) {
    /* PAT: program_number -> PID of its PMT. */
    sectab_pat_t* pat = sectab_pat_new(TS_ID, 0, true);
    for (size_t i = 0; pat != NULL && i < SERVICES; i++)
      sectab_pat_program_add(pat, services[i].service_id, services[i].pmt_pid);
    if (pat != NULL) write_sections(&out, sectab_pat_sections_generate(h, pat, 0), 0x0000);
    sectab_pat_delete(pat);

    /* One PMT per program: a video stream (which carries the PCR) and an audio stream in
     * English, on PIDs 0x200, 0x201 for the first program, 0x210, 0x211 for the second. */
    for (size_t i = 0; i < SERVICES; i++) {
      uint16_t video = (uint16_t)(0x200 + 0x10 * i);
      sectab_pmt_t* pmt = sectab_pmt_new(services[i].service_id, 0, true, video);
      if (pmt == NULL) continue;
      sectab_pmt_es_add(pmt, 0x1B, video); /* H.264 video */
      sectab_pmt_es_t* audio = sectab_pmt_es_add(pmt, 0x04, (uint16_t)(video + 1));
      static const uint8_t english[] = {'e', 'n', 'g', 0}; /* ISO 639 descriptor bytes */
      if (audio != NULL) sectab_pmt_es_descriptor_add(audio, 0x0A, sizeof english, english);
      write_sections(&out, sectab_pmt_sections_generate(h, pmt), services[i].pmt_pid);
      sectab_pmt_delete(pmt);
    }

    /* SDT actual (table_id 0x42): every service with a service descriptor. A generated
     * descriptor joins a list with sectab_AddDescriptor; the table then owns it. */
    sectab_sdt_t* sdt = sectab_sdt_new(0x42, TS_ID, 0, true, NETWORK_ID);
    for (size_t i = 0; sdt != NULL && i < SERVICES; i++) {
      sectab_sdt_service_t* s =
          sectab_sdt_service_add(sdt, services[i].service_id, true, false, 4 /* running */, false);
      sectab_descriptor_t* d = service_descriptor(services[i].name);
      if (s != NULL && d != NULL)
        s->p_first_descriptor = sectab_AddDescriptor(s->p_first_descriptor, d);
      else
        sectab_DeleteDescriptors(d);
    }
    if (sdt != NULL) write_sections(&out, sectab_sdt_sections_generate(h, sdt), PID_SDT);
    sectab_sdt_delete(sdt);

    /* EIT schedule actual (table_id 0x50), one per service. The generator lays the events into
     * one segment, so they stay within the segment's three hours: here from 00:00 UTC. */
    for (size_t i = 0; i < SERVICES; i++) {
      sectab_eit_t* eit = sectab_eit_new(0x50, services[i].service_id, 0, true, TS_ID, NETWORK_ID,
                                         0, 0x50 /* last_table_id */);
      for (int e = 0; eit != NULL && e < 3; e++) {
        /* start_time: 16-bit MJD then six BCD digits, 40 bits in all. */
        uint64_t start = (uint64_t)mjd(2025, 6, 1) << 24 | bcd_time(45 * e / 60, 45 * e % 60, 0);
        sectab_eit_event_t* event = sectab_eit_event_add(
            eit, (uint16_t)(e + 1), start, bcd_time(0, 45, 0), 1 /* not running */, false, 0);
        sectab_descriptor_t* d = short_event_descriptor(services[i].events[e]);
        if (event != NULL && d != NULL)
          event->p_first_descriptor = sectab_AddDescriptor(event->p_first_descriptor, d);
        else
          sectab_DeleteDescriptors(d);
      }
      if (eit != NULL) write_sections(&out, sectab_eit_sections_generate(h, eit, 0x50), PID_EIT);
      sectab_eit_delete(eit);
    }
  }

  sectab_delete(h);
  if (fclose(out.file) != 0) out.failed = 1;
  if (out.failed) {
    fprintf(stderr, "%s: could not write every table\n", argv[1]);
    return 1;
  }
  printf("wrote %s\n", argv[1]);
  return 0;
}
