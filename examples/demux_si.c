/* Reads the DVB service information of a transport stream file and prints the services (from
 * the SDT) and their events (from the EIT), with the network name, bouquet names and time.
 *
 *   usage: demux_si FILE.ts
 *
 * The SI PIDs each carry several tables, told apart by table_id and table_id_extension: the
 * SDT of this transport stream and of others, one EIT per service and kind... So each PID gets
 * a subtable demultiplexer, and its new-subtable callback attaches a decoder for each
 * (table_id, table_id_extension) the first time a section of it arrives. */
#include <stdio.h>
#include <zederi9/zederi9.h>

/* The DVB SI PIDs of ETSI EN 300 468: NIT, SDT and BAT, EIT, TDT and TOT. */
static const uint16_t si_pids[] = {0x0010, 0x0011, 0x0012, 0x0014};
#define SI_PIDS (sizeof si_pids / sizeof si_pids[0])

static void on_message(sectab_t* handle, int level, const char* text) {
  (void)handle;
  (void)level;
  fprintf(stderr, "%s\n", text);
}

/* DVB times: a 16-bit Modified Julian Date then six BCD digits (ETSI EN 300 468 annex C). */
static void print_time(uint64_t time) {
  int mjd = (int)(time >> 24);
  int y = (int)((mjd - 15078.2) / 365.25);
  int m = (int)((mjd - 14956.1 - (int)(y * 365.25)) / 30.6001);
  int day = mjd - 14956 - (int)(y * 365.25) - (int)(m * 30.6001);
  int k = (m == 14 || m == 15) ? 1 : 0;
  printf("%04d-%02d-%02d %02x:%02x:%02x", 1900 + y + k, m - 1 - k * 12, day,
         (unsigned)(time >> 16 & 0xFF), (unsigned)(time >> 8 & 0xFF), (unsigned)(time & 0xFF));
}

/* Names and texts are the raw bytes of the stream. A first byte below 0x20 selects a character
 * table (ETSI EN 300 468 annex A; 0x10 takes two more bytes): skipped here, and the bytes are
 * printed as they are, control bytes as spaces. The dump tool converts them to UTF-8. */
static void print_text(const uint8_t* text, int length) {
  int i = 0;
  if (length > 0 && text[0] < 0x20) i = text[0] == 0x10 ? 3 : 1;
  putchar('"');
  for (; i < length; i++) putchar(text[i] < 0x20 ? ' ' : text[i]);
  putchar('"');
}

/* The table callbacks own what they receive and release it. */
static void on_sdt(void* data, sectab_sdt_t* sdt) {
  (void)data;
  printf("SDT%s: transport_stream_id %u, original_network_id %u, version %u\n",
         sdt->i_table_id == 0x42 ? " actual" : " other", sdt->i_extension, sdt->i_orig_network_id,
         sdt->i_version);
  for (sectab_sdt_service_t* s = sdt->p_first_service; s != NULL; s = s->p_next) {
    printf("  service %u", s->i_service_id);
    for (sectab_descriptor_t* d = s->p_first_descriptor; d != NULL; d = d->p_next) {
      /* Null for any descriptor that is not a service descriptor (tag 0x48). */
      sectab_service_dr_t* service = sectab_DecodeServiceDr(d);
      if (service == NULL) continue;
      printf(": ");
      print_text(service->i_service_name, service->i_service_name_length);
      printf(" from ");
      print_text(service->i_service_provider_name, service->i_service_provider_name_length);
      printf(", type 0x%02x", service->i_service_type);
    }
    printf("\n");
  }
  sectab_sdt_delete(sdt);
}

static void on_eit(void* data, sectab_eit_t* eit) {
  (void)data;
  printf("EIT 0x%02x: service %u, version %u\n", eit->i_table_id, eit->i_extension, eit->i_version);
  for (sectab_eit_event_t* e = eit->p_first_event; e != NULL; e = e->p_next) {
    printf("  event %u at ", e->i_event_id);
    print_time(e->i_start_time);
    printf(" for %02x:%02x", (unsigned)(e->i_duration >> 16),
           (unsigned)(e->i_duration >> 8 & 0xFF));
    for (sectab_descriptor_t* d = e->p_first_descriptor; d != NULL; d = d->p_next) {
      sectab_short_event_dr_t* event = sectab_DecodeShortEventDr(d); /* tag 0x4D */
      if (event == NULL) continue;
      printf(": ");
      print_text(event->i_event_name, (int)event->i_event_name_length);
      printf(" (%.3s)", (const char*)event->i_iso_639_code);
    }
    printf("\n");
  }
  sectab_eit_delete(eit);
}

static void on_nit(void* data, sectab_nit_t* nit) {
  (void)data;
  printf("NIT: network %u, version %u", nit->i_network_id, nit->i_version);
  for (sectab_descriptor_t* d = nit->p_first_descriptor; d != NULL; d = d->p_next) {
    sectab_network_name_dr_t* name = sectab_DecodeNetworkNameDr(d);
    if (name == NULL) continue;
    printf(", ");
    print_text(name->i_name_byte, name->i_name_length);
  }
  printf("\n");
  sectab_nit_delete(nit);
}

static void on_bat(void* data, sectab_bat_t* bat) {
  (void)data;
  printf("BAT: bouquet %u, version %u", bat->i_extension, bat->i_version);
  for (sectab_descriptor_t* d = bat->p_first_descriptor; d != NULL; d = d->p_next) {
    sectab_bouquet_name_dr_t* name = sectab_DecodeBouquetNameDr(d);
    if (name == NULL) continue;
    printf(", ");
    print_text(name->i_char, name->i_name_length);
  }
  printf("\n");
  sectab_bat_delete(bat);
}

static void on_tot(void* data, sectab_tot_t* tot) {
  (void)data;
  printf("%s: ", tot->i_table_id == 0x70 ? "TDT" : "TOT");
  print_time(tot->i_utc_time);
  printf(" UTC\n");
  sectab_tot_delete(tot);
}

/* The new-subtable callback: a section arrived that no decoder claims. Attaching a decoder for
 * its key here hands it that very section. Attaching from this callback is allowed; detaching
 * the demultiplexer is not. A table_id we do not know is left alone (and asked about again). */
static void on_new_subtable(sectab_t* h, uint8_t table_id, uint16_t extension, void* data) {
  (void)data;
  if (table_id == 0x40 || table_id == 0x41)
    sectab_nit_attach(h, table_id, extension, on_nit, NULL);
  else if (table_id == 0x42 || table_id == 0x46)
    sectab_sdt_attach(h, table_id, extension, on_sdt, NULL);
  else if (table_id == 0x4A)
    sectab_bat_attach(h, table_id, extension, on_bat, NULL);
  else if (table_id >= 0x4E && table_id <= 0x6F)
    sectab_eit_attach(h, table_id, extension, on_eit, NULL);
  else if (table_id == 0x70 || table_id == 0x73)
    sectab_tot_attach(h, table_id, extension, on_tot, NULL);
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

  /* One handle per PID, each with its demultiplexer. */
  sectab_t* handles[SI_PIDS];
  for (size_t i = 0; i < SI_PIDS; i++) {
    handles[i] = sectab_new(on_message, SECTAB_MSG_ERROR);
    if (handles[i] == NULL || !sectab_AttachDemux(handles[i], on_new_subtable, NULL)) return 1;
  }

  uint8_t packet[SECTAB_TS_PACKET_SIZE];
  while (fread(packet, sizeof packet, 1, file) == 1) {
    if (packet[0] != 0x47) continue;
    uint16_t pid = (uint16_t)(((packet[1] & 0x1F) << 8) | packet[2]);
    for (size_t i = 0; i < SI_PIDS; i++)
      if (si_pids[i] == pid) sectab_packet_push(handles[i], packet);
  }
  fclose(file);

  /* Detaching the demultiplexer detaches every decoder attached under it. */
  for (size_t i = 0; i < SI_PIDS; i++) {
    sectab_DetachDemux(handles[i]);
    sectab_delete(handles[i]);
  }
  return 0;
}
