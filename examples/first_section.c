/* A first program: build a section in memory, cut it into TS packets, push them into a handle
 * with a subtable demultiplexer and print what arrives. */
#include <stdio.h>
#include <string.h>
#include <zederi9/zederi9.h>

static void on_message(sectab_t* h, int level, const char* text) {
  (void)h;
  printf("[%d] %s\n", level, text);
}

/* The demultiplexer asks about each (table_id, table_id_extension) that nobody claims. */
static void on_new_subtable(sectab_t* h, uint8_t table_id, uint16_t extension, void* data) {
  (void)h;
  int* seen = data;
  ++*seen;
  printf("section of table_id 0x%02x, table_id_extension 0x%04x arrived\n", table_id, extension);
}

int main(void) {
  /* A long-form section (table_id 0x42, extension 1) with a 4-byte payload. */
  sectab_psi_section_t* section = sectab_NewPSISection(1024);
  if (section == NULL) return 1;
  section->i_table_id = 0x42;
  section->b_syntax_indicator = true;
  section->i_extension = 0x0001;
  section->i_version = 3;
  section->b_current_next = true;
  section->p_payload_start = section->p_data + 8;
  section->p_payload_end = section->p_payload_start;
  const uint8_t payload[] = {0x12, 0x34, 0xFF, 0xFF};
  memcpy(section->p_payload_end, payload, sizeof payload);
  section->p_payload_end += sizeof payload;
  section->i_length = 5 + sizeof payload + 4; /* header after section_length, payload, CRC */

  sectab_t* handle = sectab_new(on_message, SECTAB_MSG_ERROR);
  sectab_BuildPSISection(handle, section);

  /* One packet: header, pointer_field 0, the section, then 0xFF stuffing. */
  uint8_t packet[188];
  memset(packet, 0xFF, sizeof packet);
  packet[0] = 0x47;
  packet[1] = 0x40; /* payload_unit_start_indicator, PID 0x0011 */
  packet[2] = 0x11;
  packet[3] = 0x10; /* payload only, continuity_counter 0 */
  packet[4] = 0x00;
  memcpy(packet + 5, section->p_data, 3u + section->i_length);
  sectab_DeletePSISections(section);

  int seen = 0;
  if (!sectab_AttachDemux(handle, on_new_subtable, &seen)) return 1;
  sectab_packet_push(handle, packet);
  sectab_DetachDemux(handle);
  sectab_delete(handle);
  printf("%d section(s) delivered\n", seen);
  return seen == 1 ? 0 : 1;
}
