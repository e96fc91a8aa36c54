/* Reads a transport stream file and prints its programs (from the PAT) and the elementary
 * streams of each program (from its PMT).
 *
 *   usage: pat_pmt FILE.ts
 *
 * The library never reads files and never looks at PIDs: the program reads 188-byte packets,
 * looks at each packet's PID and pushes it into the handle made for that PID. The PAT arrives
 * on PID 0; it names the PID of every program's PMT, so a handle with a PMT decoder is made for
 * each program as soon as the PAT is known. */
#include <stdio.h>
#include <zederi9/zederi9.h>

#define MAX_PROGRAMS 64

/* One PMT decoder per program: its handle, the PID it listens to and the program it takes. */
typedef struct {
  sectab_t* handle;
  uint16_t pid;
  uint16_t program_number;
} program_t;

typedef struct {
  sectab_t* pat_handle;
  program_t programs[MAX_PROGRAMS];
  int program_count;
  int pats_seen;
} stream_t;

/* The library's messages (a bad CRC, a continuity error...): text valid during the call only. */
static void on_message(sectab_t* handle, int level, const char* text) {
  (void)handle;
  (void)level;
  fprintf(stderr, "%s\n", text);
}

/* A few common stream_type values (ISO/IEC 13818-1 table 2-34 and its users). */
static const struct {
  uint8_t type;
  const char* name;
} stream_types[] = {
    {0x01, "MPEG-1 video"}, {0x02, "MPEG-2 video"},     {0x03, "MPEG-1 audio"},
    {0x04, "MPEG-2 audio"}, {0x05, "private sections"}, {0x06, "private data (subtitles...)"},
    {0x0B, "DSM-CC"},       {0x0F, "AAC audio"},        {0x1B, "H.264 video"},
    {0x24, "HEVC video"},   {0x81, "AC-3 audio"},       {0x86, "SCTE 35 splice information"},
};

static const char* stream_type_name(uint8_t type) {
  for (size_t i = 0; i < sizeof stream_types / sizeof stream_types[0]; i++)
    if (stream_types[i].type == type) return stream_types[i].name;
  return "other";
}

/* Called once per new PMT version. The table is ours: we release it when done. */
static void on_pmt(void* data, sectab_pmt_t* pmt) {
  (void)data;
  printf("program %u: PCR on PID 0x%04x, version %u\n", pmt->i_program_number, pmt->i_pcr_pid,
         pmt->i_version);
  for (sectab_pmt_es_t* es = pmt->p_first_es; es != NULL; es = es->p_next) {
    printf("  PID 0x%04x  stream_type 0x%02x  %s", es->i_pid, es->i_type,
           stream_type_name(es->i_type));
    /* Descriptors stay raw until asked for: decode the language descriptor where there is one.
     * The decoded record belongs to the descriptor and goes away with the table. */
    for (sectab_descriptor_t* d = es->p_first_descriptor; d != NULL; d = d->p_next) {
      sectab_iso639_dr_t* language = sectab_DecodeISO639Dr(d);
      if (language != NULL && language->i_code_count > 0)
        printf("  language %.3s", (const char*)language->p_codes[0].i_iso_639_code);
    }
    printf("\n");
  }
  sectab_pmt_delete(pmt);
}

/* Called once per new PAT version. Program 0 names the network PID; every other entry is a
 * program with the PID of its PMT, for which we start a PMT decoder (once). */
static void on_pat(void* data, sectab_pat_t* pat) {
  stream_t* stream = data;
  stream->pats_seen++;
  printf("PAT: transport_stream_id %u, version %u\n", pat->i_ts_id, pat->i_version);
  for (sectab_pat_program_t* p = pat->p_first_program; p != NULL; p = p->p_next) {
    if (p->i_number == 0) {
      printf("  network PID 0x%04x\n", p->i_pid);
      continue;
    }
    printf("  program %u: PMT on PID 0x%04x\n", p->i_number, p->i_pid);
    int known = 0;
    for (int i = 0; i < stream->program_count; i++)
      if (stream->programs[i].program_number == p->i_number && stream->programs[i].pid == p->i_pid)
        known = 1;
    if (known || stream->program_count == MAX_PROGRAMS) continue;
    /* Making and attaching other handles inside a callback is allowed. */
    program_t* program = &stream->programs[stream->program_count];
    program->handle = sectab_new(on_message, SECTAB_MSG_ERROR);
    if (program->handle == NULL) continue;
    if (!sectab_pmt_attach(program->handle, p->i_number, on_pmt, NULL)) {
      sectab_delete(program->handle);
      continue;
    }
    program->pid = p->i_pid;
    program->program_number = p->i_number;
    stream->program_count++;
  }
  sectab_pat_delete(pat);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FILE.ts\n", argv[0]);
    return 2;
  }
  FILE* file = fopen(argv[1], "rb");
  if (file == NULL) {
    perror(argv[1]);
    return 2;
  }

  stream_t stream = {0};
  stream.pat_handle = sectab_new(on_message, SECTAB_MSG_ERROR);
  if (stream.pat_handle == NULL || !sectab_pat_attach(stream.pat_handle, on_pat, &stream)) return 1;

  uint8_t packet[SECTAB_TS_PACKET_SIZE];
  while (fread(packet, sizeof packet, 1, file) == 1) {
    if (packet[0] != 0x47) continue; /* not a packet start: this simple reader skips it */
    uint16_t pid = (uint16_t)(((packet[1] & 0x1F) << 8) | packet[2]);
    /* Each packet goes to every decoder that listens to its PID; tables arrive through the
     * callbacks during these calls. */
    if (pid == 0x0000) sectab_packet_push(stream.pat_handle, packet);
    for (int i = 0; i < stream.program_count; i++)
      if (stream.programs[i].pid == pid) sectab_packet_push(stream.programs[i].handle, packet);
  }
  fclose(file);

  /* Tear down in reverse: detach each decoder, then release its handle. */
  for (int i = 0; i < stream.program_count; i++) {
    sectab_pmt_detach(stream.programs[i].handle);
    sectab_delete(stream.programs[i].handle);
  }
  sectab_pat_detach(stream.pat_handle);
  sectab_delete(stream.pat_handle);

  if (stream.pats_seen == 0) {
    fprintf(stderr, "%s: no PAT found\n", argv[1]);
    return 1;
  }
  return 0;
}
