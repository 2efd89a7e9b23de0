#pragma once

// Sets the process's memory allocator up for work that takes a lot of memory
// and frees it all at once, over and over: a fiscal document's tree built,
// signed and freed, a PDF's work buffers. Blocks up to 32 MB come from the heap,
// and up to 64 MB of free heap is kept for the next piece of work instead of
// going back to the system (and being faulted in again page by page). Done once
// per process; the XML documents and the PDF writer call it.
void PreparaMemoriaProcesso();
