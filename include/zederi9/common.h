/* zederi9: types and macros shared by every public header. */
#ifndef ZEDERI9_COMMON_H
#define ZEDERI9_COMMON_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define SECTAB_API
#elif defined(__GNUC__)
/* The library is built with hidden visibility: only what carries SECTAB_API is exported. */
#define SECTAB_API __attribute__((visibility("default")))
#else
#define SECTAB_API
#endif

#if defined(__GNUC__)
#define SECTAB_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define SECTAB_PRINTF(fmt, args)
#endif

#ifdef __cplusplus
#define SECTAB_BEGIN_DECLS extern "C" {
#define SECTAB_END_DECLS }
#else
#define SECTAB_BEGIN_DECLS
#define SECTAB_END_DECLS
#endif

#endif
