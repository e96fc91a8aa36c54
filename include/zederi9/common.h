/** @file
 * zederi9: types and macros shared by every public header.
 *
 * Every header includes this one; a program includes <zederi9/zederi9.h>, which includes all
 * of them. The headers are plain C99 and can be included from C++.
 */
#ifndef ZEDERI9_COMMON_H
#define ZEDERI9_COMMON_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

/** @def SECTAB_API
 * Marks a function that the shared library exports.
 * @def SECTAB_PRINTF
 * Lets the compiler check the arguments of a printf-style function against its format string:
 * fmt is the position of the format argument, args that of the first variable argument.
 * @def SECTAB_BEGIN_DECLS
 * Opens the extern "C" block of a header when compiled as C++; nothing in C.
 * @def SECTAB_END_DECLS
 * Closes the block that SECTAB_BEGIN_DECLS opened.
 */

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
