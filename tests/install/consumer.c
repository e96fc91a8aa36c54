/* A program built against the installed library: checks the version it runs against, pushes
 * one packet through a handle and reads the installed lists as a C program does. */
#include <stdio.h>
#include <string.h>
#include <zederi9/zederi9.h>

/* The lists in C: every listed descriptor's tag and record size, and every table's name. */
#define ZEDERI9_DESCRIPTOR(tag, contexts, name, record, decoder, generator) sizeof(record),
static const size_t kRecordSizes[] = {
#include <zederi9/descriptors.def>
};
#define ZEDERI9_TABLE(name, record, callback, new_fn, delete_fn, attach_fn, detach_fn, gather_fn, \
                      generate_fn, keyed_by_table_id, where, table_ids)                           \
  name,
static const char* const kTables[] = {
#include <zederi9/tables.def>
};

int main(void) {
  size_t i;
  for (i = 0; i < sizeof kRecordSizes / sizeof kRecordSizes[0]; ++i)
    if (kRecordSizes[i] == 0) return 1;
  if (sizeof kRecordSizes / sizeof kRecordSizes[0] < 50 || sizeof kTables / sizeof kTables[0] < 15)
    return 1;
  if (strcmp(sectab_version(), ZEDERI9_VERSION_STRING) != 0) {
    fprintf(stderr, "headers %s, library %s\n", ZEDERI9_VERSION_STRING, sectab_version());
    return 1;
  }
  sectab_t* h = sectab_new(NULL, SECTAB_MSG_NONE);
  if (h == NULL || !sectab_AttachDemux(h, NULL, NULL)) return 1;
  uint8_t packet[188];
  memset(packet, 0xFF, sizeof packet);
  packet[0] = 0x47;
  packet[3] = 0x10;
  sectab_packet_push(h, packet);
  sectab_DetachDemux(h);
  sectab_delete(h);
  printf("zederi9 %s\n", sectab_version());
  return 0;
}
