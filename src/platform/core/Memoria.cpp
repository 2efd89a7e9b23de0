#include "platform/core/Memoria.h"

#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void PreparaMemoriaProcesso()
{
#ifdef __GLIBC__
    // With the allocator's defaults every free that leaves more than 128 KB at the
    // heap's top hands it back to the system: a note's tree (some hundreds of
    // nodes) freed after signing, or a PDF writer's work buffers, did that each
    // time, and the next one grew the heap again.
    static std::once_flag feito;
    std::call_once(feito, [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    });
#endif
}
