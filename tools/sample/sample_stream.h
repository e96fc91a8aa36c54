/* The sample transport stream, embedded at build time (target zd_sample_stream): the bytes
 * that zederi9-sample writes, for the dump tool to show when it is given no input. */
#ifndef ZEDERI9_SAMPLE_STREAM_H
#define ZEDERI9_SAMPLE_STREAM_H

#ifdef __cplusplus
extern "C" {
#endif

extern const unsigned char zederi9_sample_ts[];
extern const unsigned long zederi9_sample_ts_size;

#ifdef __cplusplus
}
#endif

#endif
