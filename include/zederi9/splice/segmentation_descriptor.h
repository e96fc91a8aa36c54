/** @file
 * zederi9: the segmentation descriptor (splice descriptor tag 0x02, SCTE 35): what a point of
 * the stream begins or ends (a programme, a chapter, an advertisement, a placement
 * opportunity...), with its duration, delivery restrictions and the content identifier (UPID)
 * of the segment. Every UPID type of the 2022 edition is decoded into a typed form. Decoded and
 * generated as avail_descriptor.h describes for every splice descriptor.
 */
#ifndef ZEDERI9_SPLICE_SEGMENTATION_DESCRIPTOR_H
#define ZEDERI9_SPLICE_SEGMENTATION_DESCRIPTOR_H

#include "../descriptor.h"
#include "avail_descriptor.h"

SECTAB_BEGIN_DECLS

/** segmentation_upid_type values. */
enum {
  SECTAB_UPID_NOT_USED = 0x00,        /**< no UPID: length 0 */
  SECTAB_UPID_USER_DEFINED = 0x01,    /**< user defined (deprecated): bytes */
  SECTAB_UPID_ISCI = 0x02,            /**< ISCI (deprecated): 8 characters */
  SECTAB_UPID_AD_ID = 0x03,           /**< Ad-ID: 12 characters */
  SECTAB_UPID_UMID = 0x04,            /**< UMID (SMPTE 330): 32 bytes */
  SECTAB_UPID_ISAN_DEPRECATED = 0x05, /**< ISAN (deprecated, ISO 15706): 8 bytes */
  SECTAB_UPID_ISAN = 0x06, /**< ISAN with version (formerly V-ISAN, ISO 15706-2): 12 bytes */
  SECTAB_UPID_TID = 0x07,  /**< TID (Tribune Media Systems programme id): 12 characters */
  SECTAB_UPID_TI = 0x08,   /**< TI (AiringID): 64 bits */
  SECTAB_UPID_ADI = 0x09,  /**< ADI (CableLabs metadata identifier): characters */
  SECTAB_UPID_EIDR = 0x0A, /**< EIDR, compact binary form: 12 bytes */
  SECTAB_UPID_ATSC = 0x0B, /**< ATSC content identifier (A/57B): at least 4 bytes */
  SECTAB_UPID_MPU = 0x0C,  /**< MPU: format_identifier and private data */
  SECTAB_UPID_MID = 0x0D,  /**< MID: several UPIDs, each type, length and value */
  SECTAB_UPID_ADS = 0x0E,  /**< ADS information: characters */
  SECTAB_UPID_URI = 0x0F,  /**< URI (RFC 3986): characters */
  SECTAB_UPID_UUID = 0x10, /**< UUID (RFC 4122): 16 bytes */
  SECTAB_UPID_SCR = 0x11   /**< SCR (subscriber company reporting): characters */
};

/** One segmentation UPID in typed form. Which fields hold its value depends on i_type:
 * - ISCI, Ad-ID, TID, UMID, UUID, ADI, ADS, URI, SCR, user defined and reserved types: the
 *   bytes in i_data (characters for the text types);
 * - ISAN (both): i_isan_root, i_isan_episode and (0x06 only) i_isan_version;
 * - TI: i_ti;
 * - EIDR: i_eidr_sub_prefix (10.5240 is 5240) and the 10-byte suffix in i_data;
 * - ATSC content identifier: i_atsc_tsid, i_atsc_end_of_day, i_atsc_unique_for and the
 *   content_id in i_data;
 * - MPU: i_mpu_format_identifier and the private data in i_data;
 * - MID: the nested UPIDs at p_mid (a MID nested in a MID keeps its bytes in i_data).
 * The fixed-length types are refused at any other length, by the decoder and the generator. */
typedef struct sectab_splice_upid_s {
  uint8_t i_type;                     /**< segmentation_upid_type */
  uint8_t i_length;                   /**< segmentation_upid_length as decoded; the generator
                                           computes the length from the fields */
  uint64_t i_ti;                      /**< TI */
  uint64_t i_isan_root;               /**< ISAN: root, 48 bits */
  uint16_t i_isan_episode;            /**< ISAN: episode */
  uint32_t i_isan_version;            /**< ISAN 0x06: version */
  uint16_t i_eidr_sub_prefix;         /**< EIDR: the DOI sub-prefix */
  uint16_t i_atsc_tsid;               /**< ATSC: TSID */
  uint8_t i_atsc_end_of_day;          /**< ATSC: end_of_day, 5 bits */
  uint16_t i_atsc_unique_for;         /**< ATSC: unique_for, 9 bits */
  uint32_t i_mpu_format_identifier;   /**< MPU: format_identifier */
  uint8_t i_mid_count;                /**< MID: nested UPIDs at p_mid */
  struct sectab_splice_upid_s* p_mid; /**< MID: the nested UPIDs, in wire order; in a decoded
                                           record they lie behind it in the same allocation */
  uint8_t i_data_length;              /**< bytes of i_data in use */
  uint8_t i_data[256];                /**< the value's bytes, as the list above says; followed by a
                                           0 in a decoded record, so text reads as a C string */
} sectab_splice_upid_t;

/** One component of a component segmentation (program_segmentation_flag 0). */
typedef struct sectab_segmentation_component_s {
  uint8_t i_component_tag; /**< component_tag */
  uint64_t i_pts_offset;   /**< pts_offset, 33 bits, 90 kHz ticks */
} sectab_segmentation_component_t;

/** The most components a segmentation descriptor can carry in 255 bytes. */
#define SECTAB_SEGMENTATION_COMPONENTS_MAX 39

/** A segmentation descriptor. A cancelled event (b_cancel) carries only its id and the
 * compliance flag: every later field reads 0 and is not written. The delivery restriction flags
 * are carried when b_delivery_not_restricted is false. Allocated zero-filled. */
typedef struct sectab_segmentation_dr_s {
  uint32_t i_event_id;            /**< segmentation_event_id */
  bool b_cancel;                  /**< segmentation_event_cancel_indicator */
  bool b_event_id_compliance;     /**< segmentation_event_id_compliance_indicator (a reserved bit,
                                       1, before the 2022 edition) */
  bool b_program_segmentation;    /**< program_segmentation_flag: the whole programme */
  bool b_duration;                /**< segmentation_duration_flag */
  bool b_delivery_not_restricted; /**< delivery_not_restricted_flag */
  bool b_web_delivery_allowed;    /**< web_delivery_allowed_flag */
  bool b_no_regional_blackout;    /**< no_regional_blackout_flag */
  bool b_archive_allowed;         /**< archive_allowed_flag */
  uint8_t i_device_restrictions;  /**< device_restrictions, 2 bits */
  uint8_t i_component_count;      /**< component_count: entries of components in use */
  sectab_segmentation_component_t components[SECTAB_SEGMENTATION_COMPONENTS_MAX];
  uint64_t i_duration;             /**< segmentation_duration, 40 bits, 90 kHz ticks */
  sectab_splice_upid_t upid;       /**< segmentation_upid */
  uint8_t i_type_id;               /**< segmentation_type_id (sectab_segmentation_type_name) */
  uint8_t i_segment_num;           /**< segment_num */
  uint8_t i_segments_expected;     /**< segments_expected */
  bool b_sub_segments;             /**< sub_segment_num and sub_segments_expected are present:
                                        only for the types that carry them
                                        (sectab_segmentation_type_has_sub_segments), which may end
                                        without them as cues of earlier editions do */
  uint8_t i_sub_segment_num;       /**< sub_segment_num */
  uint8_t i_sub_segments_expected; /**< sub_segments_expected */
} sectab_segmentation_dr_t;

/** The decoded record of a splice descriptor with tag 0x02 and identifier "CUEI", cached in
 * p_descriptor and owned by it (nested MID UPIDs included); null for a null descriptor, another
 * tag or identifier, a descriptor cut short or longer than its fields, a component count or a
 * UPID running past it, a UPID whose length is not its type's, or out of memory. */
SECTAB_API sectab_segmentation_dr_t* sectab_DecodeSegmentationDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor (tag 0x02), owned by the caller until it is added to an SIS record; null
 * when the fields exceed 255 bytes, a count exceeds its array or field, a UPID's data does not
 * have its type's length, b_sub_segments is set for a type that does not carry them, or out of
 * memory. When b_duplicate is true, a copy of the record is attached as the descriptor's decoded
 * form, nested MID UPIDs behind it included when they lay behind the original. */
SECTAB_API sectab_descriptor_t* sectab_GenSegmentationDr(sectab_segmentation_dr_t* p_decoded,
                                                         bool b_duplicate);

/** The name of a segmentation_type_id ("Program Start", "Provider Placement Opportunity
 * Start"...), "Reserved" for values the 2022 edition does not define. A static string. */
SECTAB_API const char* sectab_segmentation_type_name(uint8_t i_type_id);
/** Whether a segmentation_type_id carries sub_segment_num and sub_segments_expected: 0x34,
 * 0x36, 0x38, 0x3A, 0x44 and 0x46. */
SECTAB_API bool sectab_segmentation_type_has_sub_segments(uint8_t i_type_id);
/** The name of a segmentation_upid_type ("ISCI", "Ad-ID", "TI", "MID"...), "Reserved" for
 * values the 2022 edition does not define. A static string. */
SECTAB_API const char* sectab_splice_upid_type_name(uint8_t i_type);

SECTAB_END_DECLS

#endif
