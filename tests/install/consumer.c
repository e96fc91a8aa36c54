/* A program built against the installed library: checks the version it runs against and
 * pushes one packet through a handle. */
#include <stdio.h>
#include <string.h>
#include <zederi9/zederi9.h>

int main(void) {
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
