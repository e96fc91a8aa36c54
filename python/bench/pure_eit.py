"""A pure-Python DVB EIT reader that does the work the package does for the EIT tables of a
capture, so that the benchmark compares like with like: packets of PID 0x12 cut into
sections, CRC_32 checked, sections gathered into tables by table_id, service and version
(a table delivered once every section of it has arrived, each version once), events
decoded with their start times and durations, every descriptor given its raw bytes, the
descriptors that EIT captures carry decoded (short and extended event, component, content,
parental rating, private data specifier, PDC) with their DVB text converted to str (ISO 6937 and
the ISO 8859 tables, UTF-8). Its records have the shape of the package's EIT records, so the
benchmark checks that both say the same (value labels and the package's position fields
left aside: this reader keeps tables of a few labels only).
"""
import datetime
import unicodedata


def _crc_table():
    table = []
    for i in range(256):
        c = i << 24
        for _ in range(8):
            c = ((c << 1) ^ 0x04C11DB7) if c & 0x80000000 else (c << 1)
        table.append(c & 0xFFFFFFFF)
    return table


CRC_TABLE = _crc_table()


def crc32(data) -> int:
    c = 0xFFFFFFFF
    for b in data:
        c = ((c << 8) & 0xFFFFFFFF) ^ CRC_TABLE[(c >> 24) ^ b]
    return c


# ISO/IEC 6937: the characters of 0xA0-0xFF that stand alone, and the diacritical marks of
# 0xC1-0xCF that combine with the character after them.
_ISO6937 = {
    0xA0: "\u00a0", 0xA1: "¡", 0xA2: "¢", 0xA3: "£", 0xA5: "¥", 0xA7: "§", 0xA8: "¤",
    0xA9: "‘", 0xAA: "“", 0xAB: "«", 0xAC: "←", 0xAD: "↑", 0xAE: "→", 0xAF: "↓", 0xB0: "°",
    0xB1: "±", 0xB2: "²", 0xB3: "³", 0xB4: "×", 0xB5: "µ", 0xB6: "¶", 0xB7: "·", 0xB8: "÷",
    0xB9: "’", 0xBA: "”", 0xBB: "»", 0xBC: "¼", 0xBD: "½", 0xBE: "¾", 0xBF: "¿", 0xD0: "―",
    0xD1: "¹", 0xD2: "®", 0xD3: "©", 0xD4: "™", 0xD5: "♪", 0xD6: "¬", 0xD7: "¦", 0xDC: "⅛",
    0xDD: "⅜", 0xDE: "⅝", 0xDF: "⅞", 0xE0: "\u2126", 0xE1: "Æ", 0xE2: "Đ", 0xE3: "ª", 0xE4: "Ħ",
    0xE6: "Ĳ", 0xE7: "Ŀ", 0xE8: "Ł", 0xE9: "Ø", 0xEA: "Œ", 0xEB: "º", 0xEC: "Þ", 0xED: "Ŧ",
    0xEE: "Ŋ", 0xEF: "ŉ", 0xF0: "ĸ", 0xF1: "æ", 0xF2: "đ", 0xF3: "ð", 0xF4: "ħ", 0xF5: "ı",
    0xF6: "ĳ", 0xF7: "ŀ", 0xF8: "ł", 0xF9: "ø", 0xFA: "œ", 0xFB: "ß", 0xFC: "þ", 0xFD: "ŧ",
    0xFE: "ŋ", 0xFF: "\u00ad",
}
_DIACRITICS = {
    0xC1: "\u0300", 0xC2: "\u0301", 0xC3: "\u0302", 0xC4: "\u0303", 0xC5: "\u0304",
    0xC6: "\u0306", 0xC7: "\u0307", 0xC8: "\u0308", 0xCA: "\u030a", 0xCB: "\u0327",
    0xCD: "\u030b", 0xCE: "\u0328", 0xCF: "\u030c",
}


def _iso6937(data) -> str:
    out = []
    i = 0
    while i < len(data):
        b = data[i]
        i += 1
        if b in _DIACRITICS:
            if i < len(data) and 0x20 <= data[i] < 0x7F:
                out.append(unicodedata.normalize("NFC", chr(data[i]) + _DIACRITICS[b]))
                i += 1
            continue
        if b < 0x20 or b == 0x7F:
            continue
        if b < 0x80:
            out.append(chr(b))
        elif b == 0x8A:
            out.append("\n")
        elif b >= 0xA0 and b in _ISO6937:
            out.append(_ISO6937[b])
    return "".join(out)


def dvb_text(data) -> dict:
    """A DVB string (EN 300 468 annex A) as {"text", "charset"}: the first byte chooses the
    table."""
    if not data or data[0] >= 0x20:
        return {"text": _iso6937(data), "charset": "ISO 6937"}
    first = data[0]
    if 0x01 <= first <= 0x0B:
        part = first + 4
        body = data[1:]
    elif first == 0x10 and len(data) >= 3:
        part = (data[1] << 8) | data[2]
        body = data[3:]
    elif first == 0x15:
        text = bytes(data[1:]).decode("utf-8", "replace")
        return {"text": text.replace("\x8a", "\n"), "charset": "UTF-8"}
    else:
        return {"text": _iso6937(data[1:]), "charset": "ISO 6937"}
    chars = []
    for b in bytes(body).decode(f"iso8859-{part}", "replace"):
        o = ord(b)
        if o == 0x8A:
            chars.append("\n")
        elif o >= 0x20 and not 0x7F <= o < 0xA0:
            chars.append(b)
    return {"text": "".join(chars), "charset": f"ISO 8859-{part}"}


def _language(b) -> str:
    return bytes(b).decode("latin-1")


def _enum(value, labels):
    label = labels.get(value)
    return {"value": value, "label": label} if label is not None else {"value": value}


RUNNING = {0: "undefined", 1: "not running", 2: "starts in a few seconds", 3: "pausing",
           4: "running", 5: "service off-air"}
STREAM_CONTENT = {1: "MPEG-2 video", 2: "MPEG-1 Layer 2 audio", 3: "EBU Teletext or DVB subtitles",
                  4: "AC-3 audio", 5: "H.264/AVC video", 6: "HE-AAC audio", 7: "DTS audio",
                  9: "HEVC video"}
CONTENT_LEVEL_1 = {1: "movie/drama", 2: "news/current affairs", 3: "show/game show",
                   4: "sports", 5: "children's/youth programmes", 6: "music/ballet/dance",
                   7: "arts/culture (without music)", 8: "social/political issues/economics",
                   9: "education/science/factual topics", 10: "leisure hobbies",
                   11: "special characteristics", 15: "user defined"}


def _short_event(b):
    if len(b) < 5 or 4 + b[3] >= len(b) or 5 + b[3] + b[4 + b[3]] > len(b):
        return None
    n = b[3]
    return {"language": _language(b[0:3]), "event_name": dvb_text(b[4:4 + n]),
            "text": dvb_text(b[5 + n:5 + n + b[4 + n]])}


def _extended_event(b):
    if len(b) < 6:
        return None
    items_length = b[4]
    at, end = 5, 5 + items_length
    if end + 1 > len(b):
        return None
    items = []
    while at < end:
        if at + 1 > end or at + 1 + b[at] + 1 > end:
            return None
        dlen = b[at]
        description = b[at + 1:at + 1 + dlen]
        at += 1 + dlen
        ilen = b[at]
        if at + 1 + ilen > end:
            return None
        items.append({"description": dvb_text(description), "item": dvb_text(b[at + 1:at + 1 + ilen])})
        at += 1 + ilen
    tlen = b[end]
    if end + 1 + tlen > len(b):
        return None
    return {"descriptor_number": b[0] >> 4, "last_descriptor_number": b[0] & 0x0F,
            "language": _language(b[1:4]), "items": items, "text": dvb_text(b[end + 1:end + 1 + tlen])}


def _component(b):
    if len(b) < 6:
        return None
    return {"stream_content": _enum(b[0] & 0x0F, STREAM_CONTENT), "stream_content_ext": b[0] >> 4,
            "component_type": {"value": b[1]}, "component_tag": b[2],
            "language": _language(b[3:6]), "text": dvb_text(b[6:])}


def _content(b):
    if len(b) % 2:
        return None
    return {"contents": [{"content_nibble_level_1": _enum(b[i] >> 4, CONTENT_LEVEL_1),
                          "content_nibble_level_2": b[i] & 0x0F, "user_byte": b[i + 1]}
                         for i in range(0, len(b), 2)]}


def _parental(b):
    if len(b) % 4:
        return None
    ratings = []
    for i in range(0, len(b), 4):
        r = b[i + 3]
        label = ("undefined" if r == 0 else f"minimum age {r + 3}" if r <= 0x0F
                 else "defined by the broadcaster")
        ratings.append({"country": _language(b[i:i + 3]), "rating": {"value": r, "label": label}})
    return {"ratings": ratings}


def _pdc(b):
    if len(b) != 3:
        return None
    pil = ((b[0] & 0x0F) << 16) | (b[1] << 8) | b[2]
    return {"programme_identification_label": {"day": pil >> 15, "month": (pil >> 11) & 0x0F,
                                               "hour": (pil >> 6) & 0x1F, "minute": pil & 0x3F}}


def _pds(b):
    if len(b) != 4:
        return None
    return {"private_data_specifier": {"value": int.from_bytes(b, "big")}}


DECODERS = {0x4D: ("short_event_descriptor", _short_event),
            0x4E: ("extended_event_descriptor", _extended_event),
            0x50: ("component_descriptor", _component), 0x54: ("content_descriptor", _content),
            0x55: ("parental_rating_descriptor", _parental),
            0x5F: ("private_data_specifier_descriptor", _pds), 0x69: ("PDC_descriptor", _pdc)}


def _descriptors(s, at, stop):
    out = []
    while at + 2 <= stop:
        tag, length = s[at], s[at + 1]
        if at + 2 + length > stop:
            break
        body = s[at + 2:at + 2 + length]
        name, decode = DECODERS.get(tag, ("unknown_descriptor", None))
        entry = {"tag": tag, "name": name, "length": length, "raw": body.hex()}
        fields = decode(body) if decode else None
        entry["decoded"] = fields is not None
        if fields is not None:
            entry["fields"] = fields
        out.append(entry)
        at += 2 + length
    return out


def _bcd(b) -> int:
    return (b >> 4) * 10 + (b & 0x0F)


def _start_time(b) -> str:
    if b == b"\xff\xff\xff\xff\xff":
        return "undefined"
    mjd = (b[0] << 8) | b[1]
    day = datetime.date(1858, 11, 17) + datetime.timedelta(days=mjd)
    return f"{day.isoformat()}T{_bcd(b[2]):02d}:{_bcd(b[3]):02d}:{_bcd(b[4]):02d}Z"


def _events(s):
    events = []
    at, end = 14, len(s) - 4
    while at + 12 <= end:
        loop = ((s[at + 10] & 0x0F) << 8) | s[at + 11]
        if at + 12 + loop > end:
            break
        events.append({
            "event_id": (s[at] << 8) | s[at + 1],
            "start_time": _start_time(s[at + 2:at + 7]),
            "duration": f"{_bcd(s[at + 7]):02d}:{_bcd(s[at + 8]):02d}:{_bcd(s[at + 9]):02d}",
            "running_status": _enum(s[at + 10] >> 5, RUNNING),
            "free_ca_mode": bool(s[at + 10] & 0x10),
            "nvod_reference": s[at + 2:at + 7] == b"\xff\xff\xff\xff\xff",
            "descriptors": _descriptors(s, at + 12, at + 12 + loop),
        })
        at += 12 + loop
    return events


def _table(sections, header):
    s = header  # the fixed fields as the first section gathered gives them
    table_id = s[0]
    record = {"table": "eit", "pid": 0x12, "table_id": table_id, "extension": (s[3] << 8) | s[4],
              "version": (s[5] >> 1) & 0x1F, "current_next": bool(s[5] & 1),
              "service_id": (s[3] << 8) | s[4], "transport_stream_id": (s[8] << 8) | s[9],
              "original_network_id": (s[10] << 8) | s[11],
              "actual": table_id == 0x4E or 0x50 <= table_id <= 0x5F,
              "schedule": table_id >= 0x50, "segment_last_section_number": s[12],
              "last_table_id": s[13], "events": []}
    for section in sections:
        record["events"].extend(_events(section))
    return record


class PureEit:
    """Sections of PID 0x12 in, EIT table records out (self.tables)."""

    def __init__(self):
        self.pending = None
        self.gathering = {}
        self.delivered = set()
        self.tables = []

    def _section(self, section):
        if len(section) < 18 or not 0x4E <= section[0] <= 0x6F or crc32(section) != 0:
            return
        key = (section[0], (section[3] << 8) | section[4], (section[8] << 8) | section[9],
               (section[10] << 8) | section[11])
        version = (section[5] >> 1) & 0x1F
        if (key, version) in self.delivered:
            return
        number, last = section[6], section[7]
        got = self.gathering.get(key)
        if got is None or got[0] != version or got[1] != last:
            got = self.gathering[key] = (version, last, {}, section)
        # A schedule may leave whole segments out: its table is complete once every segment
        # is there, or once the carousel comes round again (a section arrives a second time)
        # with every segment that sent anything complete.
        closed = number in got[2]
        got[2][number] = section
        if self._complete(got, closed):
            self.delivered.add((key, version))
            del self.gathering[key]
            self.tables.append(_table([got[2][n] for n in sorted(got[2])], got[3]))

    @staticmethod
    def _complete(got, closed):
        last, sections = got[1], got[2]
        # Every segment (eight section numbers) from which a section came must be there up to
        # its segment_last_section_number.
        segments = {n >> 3 for n in sections}
        if not closed and len(segments) != (last >> 3) + 1:
            return False
        for segment in segments:
            first = sections.get(min(n for n in sections if n >> 3 == segment))
            stop = min(first[12], last, segment * 8 + 7)
            if any(n not in sections for n in range(segment * 8, stop + 1)):
                return False
        return True

    def _cut(self, buf):
        while len(buf) >= 3 and buf[0] != 0xFF:
            length = 3 + (((buf[1] & 0x0F) << 8) | buf[2])
            if len(buf) < length:
                return buf
            self._section(bytes(buf[:length]))
            buf = buf[length:]
        return None

    def push(self, data: bytes, pid: int = 0x12):
        for at in range(0, len(data) - 187, 188):
            p = data[at:at + 188]
            if p[0] != 0x47 or (((p[1] & 0x1F) << 8) | p[2]) != pid or not p[3] & 0x10:
                continue
            i = 4 + (1 + p[4] if p[3] & 0x20 else 0)
            if i >= 188:
                continue
            if p[1] & 0x40:
                pointer = p[i]
                if self.pending is not None:
                    self._cut(self.pending + p[i + 1:i + 1 + pointer])
                self.pending = self._cut(bytearray(p[i + 1 + pointer:]))
            elif self.pending is not None:
                self.pending = self._cut(self.pending + p[i:])
        return self.tables


def read(data: bytes):
    return PureEit().push(data)


def _without_labels(value):
    if isinstance(value, dict):
        return {k: _without_labels(v) for k, v in value.items() if k != "label"}
    if isinstance(value, list):
        return [_without_labels(v) for v in value]
    return value


def same_records(pure, package) -> tuple:
    """How many of the pure reader's tables equal the package's EIT tables of the same key
    (labels aside, the package's extra position fields aside), and how many there are."""
    theirs = {}
    for r in package:
        if r.get("table") == "eit":
            theirs[(r["table_id"], r["service_id"], r["version"])] = _without_labels(r)
    equal = 0
    for r in pure:
        other = theirs.get((r["table_id"], r["service_id"], r["version"]))
        mine = _without_labels(r)
        if other is not None and all(other.get(k) == v for k, v in mine.items()):
            equal += 1
    return equal, len(pure)
