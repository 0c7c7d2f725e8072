// Wide text and its form in the ANSI code page, each exactly the other: no
// best-fit look-alike ("O" for "Ω", "2" for a fullwidth digit) and no
// default character stands in for a character the code page lacks.
#ifndef COMMON_ANSI_FORM_H
#define COMMON_ANSI_FORM_H

#include <cstddef>

#include "platform/platform.h"

// The exact ANSI form of `wide` (NUL-terminated) in `ansi`, `room` bytes
// with its NUL. False when there is none, or it does not fit. With UTF-8 as
// the ANSI code page (a Windows 10 option) nothing has a look-alike, and the
// conversion refuses the best-fit flag and the default character: there,
// only what UTF-8 cannot encode is refused.
bool to_ansi_exactly(const WCHAR* wide, char* ansi, int room);

// The wide form of `ansi` (NUL-terminated) in `wide`, `room` characters with
// its NUL, that converts back to exactly `ansi`. False when there is none,
// or it does not fit.
bool to_wide_exactly(const char* ansi, WCHAR* wide, int room);

#endif
