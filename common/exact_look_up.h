// An entry of a listing looked up again by its own path. The ANSI listing
// may show a name through a look-alike ("zzO" for "zzΩ", "2" for a fullwidth
// digit), and Windows' look-up reads a name without regard to letter case:
// only a look-up that finds one entry, named byte for byte as listed, says
// that the listed name addresses the listed entry.
#ifndef COMMON_EXACT_LOOK_UP_H
#define COMMON_EXACT_LOOK_UP_H

#include "ansi_listing.h"
#include "path_buffer.h"
#include "platform/platform.h"

enum ExactLookUp {
    look_up_exact, // one entry, named byte for byte as asked
    look_up_other, // another entry, more than one, or none
    look_up_failed // the look-up itself failed; `error` says why
};

// Looks `path` (no wildcard) up by itself and compares what it finds with
// `name`. `attributes` are the found entry's when the answer is exact, for
// the caller to judge its kind.
ExactLookUp look_up_exactly(const PathBuffer& path, const char* name, DWORD& attributes,
                            DWORD& error);

#endif
