// How many threads a piece of work takes, the calling thread among them,
// and how many descriptors the others may hold: the count PIXDIM_JOBS asks
// for, the processors' count and the descriptors kept back for the
// calling thread, for the passes over the files and the walk of folders
// alike.  The rules take the system's answers as values; the queries
// below them ask the system, each only where its answer could change the
// count.
#ifndef PIXDIM_POOL_PLAN_H_
#define PIXDIM_POOL_PLAN_H_

// The most threads that PIXDIM_JOBS can ask for.
constexpr int maximumJobs = 256;

// Descriptors left to the calling thread: its own opens, and what the
// system opens for it on the way (a converter's tables).
constexpr int reservedDescriptors = 4;

// The count of threads that PIXDIM_JOBS's value asks for, at most 256; 0
// for none (no value, not a positive number).
int askedJobCount(const char* value);

// The threads for a pass over `fileCount` files: one for every 128 files
// up to `hardware` threads (0: unknown, taken as 1), or for every 8 up to
// `askedJobs` where that is set; never more than `descriptors`, the
// descriptors that threads reading ahead may hold.  At most 1 means the
// calling thread alone.
int threadCountFor(int fileCount, int askedJobs, unsigned hardware,
                   int descriptors);

// The threads that may list a walk's folders: `askedJobs` where that is
// set, else `hardware` (0: unknown, taken as 1).
int walkThreadCountFor(int askedJobs, unsigned hardware);

// Of `freeDescriptors` free, those that threads beside the calling one may
// hold: all but reservedDescriptors, and never fewer than 0.
int descriptorsBeyondReserve(int freeDescriptors);

// ---- Asked of the system, on the calling thread ---------------------------

// The count that PIXDIM_JOBS asks for in the environment (askedJobCount).
int askedJobs();

// The processors the process may run on, asked of the system once a run
// (0 where it cannot tell).
unsigned processorThreads();

// The descriptors that threads may hold now (descriptorsBeyondReserve of
// freeDescriptorCount), asked anew at every call: descriptors come and go.
int descriptorsForThreads();

// threadCountFor over `fileCount` files for this process; the processors
// and the descriptors are asked only where more than one thread could
// start.  *descriptors is set to the descriptors the threads may hold, 0
// where the calling thread works alone.
int passThreadCount(int fileCount, int* descriptors);

// walkThreadCountFor for this process; the processors are asked only where
// PIXDIM_JOBS sets no count.
int walkThreadCount();

#endif  // PIXDIM_POOL_PLAN_H_
