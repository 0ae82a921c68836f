// pixdim._pixdim: the library's inspections for Python, as dicts with the
// keys and values of a --json record, and as record lines for the scan.
//
// Paths are converted and dicts built with the interpreter's lock held;
// the files are read with it released, on threads of their own.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <pixdim/pixdim.h>

#include "parallel.h"
#include "program_text.h"
#include "records.h"

namespace {

// ---- Dicts ------------------------------------------------------------

enum Key {
  // Each name here is an index into both keyTexts and keys, so the three must keep one order:
  // sofKey is 7 and keyTexts[7] is "sof". keyCount stays last, since it gives the arrays their
  // length (23).
  fileKey, bytesKey, widthKey, heightKey, bitsKey, densityKey, ratioKey,
  sofKey, processKey, formatKey, versionKey, errorKey, messageKey,
  orientationKey, displayWidthKey, displayHeightKey, checkKey, checkOffsetKey, trailingBytesKey, fileBytesKey, xKey, yKey,
  unitKey, keyCount
};
// A text too many here fails to compile, but one too few leaves a null pointer at the end, which
// makeKeys would hand to Python.
const char* const keyTexts[keyCount] = {
    "file", "bytes", "width", "height", "bits", "density", "ratio", "sof",
    "process", "format", "version", "error", "message",
    "orientation", "display_width", "display_height", "check",
    "check_offset", "trailing_bytes", "file_bytes", "x", "y", "unit"};
// Filled by makeKeys at import, one owned reference each. put lends them to the dicts, so none may
// be used before makeKeys has succeeded.
PyObject* keys[keyCount];

bool makeKeys() {
  for (int key = 0; key < keyCount; ++key) {
    // Interned strings are the same objects as equal literals in Python code, so a lookup such as
    // record["width"] can match by identity before it compares any text.
    keys[key] = PyUnicode_InternFromString(keyTexts[key]);
    if (keys[key] == nullptr) return false;
  }
  return true;
}

// Sets dict[key] to `value` and drops the reference; false on failure
// (also where `value` is null, an error set).
bool put(PyObject* dict, Key key, PyObject* value) {
  // Accepting null lets callers pass the result of a creating call straight in and chain puts with
  // &&: the first failure ends the chain with its error still set.
  if (value == nullptr) return false;
  // PyDict_SetItem takes a reference of its own instead of the caller's, so ours is dropped
  // whether or not the call succeeds.
  int failed = PyDict_SetItem(dict, keys[key], value);
  Py_DECREF(value);
  return failed == 0;
}

// Gives a new reference to None, so that put can drop it like the reference of any other value.
PyObject* none() { Py_RETURN_NONE; }

// A negative number in the facts stands for unknown and becomes None; 0 is a value and stays 0.
PyObject* integerOrNone(long long value) {
  return value >= 0 ? PyLong_FromLongLong(value) : none();
}

// The short texts that records repeat (process labels, format names,
// versions, units, error keys and messages), made once: a list of many
// files holds one str of each.  Bounded, and used under the interpreter's
// lock alone.
constexpr size_t sharedTextLength = 24;
// Nothing is evicted: once 256 texts are held, a new one is decoded afresh at each call and not
// kept.
constexpr size_t sharedTextCount = 256;
// Made on first use. The map owns one reference to each str in it, beside those given to callers.
std::unordered_map<std::string, PyObject*>* sharedTexts;

PyObject* sharedText(const std::string& utf8) {
  if (sharedTexts == nullptr) sharedTexts = new std::unordered_map<std::string, PyObject*>();
  auto found = sharedTexts->find(utf8);
  if (found != sharedTexts->end()) {
    // The map keeps its reference, so the caller gets one more, which put will later drop.
    Py_INCREF(found->second);
    return found->second;
  }
  PyObject* text = PyUnicode_DecodeUTF8(
      utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "strict");
  // The reference from the decoding passes to the map, and the caller gets a second one. When the
  // map is full, the caller receives the only reference.
  if (text != nullptr && sharedTexts->size() < sharedTextCount) {
    sharedTexts->emplace(utf8, text);
    Py_INCREF(text);
  }
  return text;
}

// A text of the record as str: recordText of the bytes, null for "".
PyObject* textOrNone(const char* text) {
  if (text == nullptr || *text == '\0') return none();
  // Building the strings and the map entry can throw. The caller expects null with a Python error
  // set, so running out of memory is turned into MemoryError here.
  try {
    std::string utf8 = recordText(text, strlen(text));
    // The length is counted in UTF-8 bytes, not characters: ten three-byte characters make 30 and
    // are not shared.
    if (utf8.size() <= sharedTextLength) return sharedText(utf8);
    return PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()),
                                "strict");
  } catch (const std::bad_alloc&) {
    return PyErr_NoMemory();
  }
}

PyObject* densityOf(const pixdim_facts& facts) {
  if (!facts.has_density) return none();
  PyObject* density = PyDict_New();
  if (density == nullptr) return nullptr;
  // The three values go in one by one. If one fails, the half-filled dict is dropped below and
  // null travels up through the put in factsDict.
  if (put(density, xKey, PyFloat_FromDouble(facts.density_x)) &&
      put(density, yKey, PyFloat_FromDouble(facts.density_y)) &&
      put(density, unitKey, textOrNone(unitText(facts.density_unit))))
    return density;
  Py_DECREF(density);
  return nullptr;
}

// Names skip the shared map, whose few places they would soon fill. The strict decoding relies on
// recordText giving valid UTF-8.
PyObject* nameText(const char* name, size_t length) {
  std::string utf8 = recordText(name, length);
  return PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()),
                              "strict");
}

// The dict of a record: the keys of appendRecordLine, in its order.
PyObject* factsDict(const pixdim_facts& facts, const char* name,
                    size_t nameLength) {
  // A null `name` leaves out both "file" and "file_bytes"; inspect and inspect_stream use this, as
  // they have no path to report.
  PyObject* dict = PyDict_New();
  if (dict == nullptr) return nullptr;
  // The && chain runs from left to right, which gives the dict its key order. It stops at the
  // first failure, so no later call runs with an error pending. An orientation of 0 counts as
  // none, unlike the other integers, where only a negative does.
  bool made =
      (name == nullptr || put(dict, fileKey, nameText(name, nameLength))) &&
      put(dict, bytesKey, integerOrNone(facts.bytes)) &&
      put(dict, widthKey, integerOrNone(facts.width)) &&
      put(dict, heightKey, integerOrNone(facts.height)) &&
      put(dict, bitsKey, integerOrNone(facts.bits)) &&
      put(dict, densityKey, densityOf(facts)) &&
      put(dict, ratioKey,
          facts.has_ratio ? PyFloat_FromDouble(facts.ratio) : none()) &&
      put(dict, sofKey, integerOrNone(facts.sof)) &&
      put(dict, processKey, textOrNone(facts.process)) &&
      put(dict, formatKey, textOrNone(facts.format)) &&
      put(dict, versionKey, textOrNone(facts.version)) &&
      put(dict, errorKey, textOrNone(pixdim_error_key(facts.error))) &&
      put(dict, messageKey, textOrNone(facts.message)) &&
      put(dict, orientationKey,
          facts.orientation > 0 ? integerOrNone(facts.orientation) : none()) &&
      put(dict, displayWidthKey, integerOrNone(facts.display_width)) &&
      put(dict, displayHeightKey, integerOrNone(facts.display_height)) &&
      put(dict, checkKey, textOrNone(pixdim_check_key(facts.check))) &&
      put(dict, checkOffsetKey, integerOrNone(facts.check_offset)) &&
      put(dict, trailingBytesKey, integerOrNone(facts.trailing_bytes));
  // For a name that is not UTF-8 the "file" text cannot hold the exact bytes, so they are added in
  // hexadecimal. An ordinary name has no "file_bytes" key at all.
  if (made && name != nullptr && !isUtf8(name, nameLength)) {
    std::string hex = hexOf(name, nameLength);
    made = put(dict, fileBytesKey,
               PyUnicode_FromStringAndSize(hex.data(),
                                           static_cast<Py_ssize_t>(hex.size())));
  }
  if (made) return dict;
  Py_DECREF(dict);
  return nullptr;
}

PyObject* recordBytes(const std::string& line) {
  return PyBytes_FromStringAndSize(line.data(),
                                   static_cast<Py_ssize_t>(line.size()));
}

// ---- Arguments ------------------------------------------------------------

// A path argument as the bytes the system stores (str in the file-system
// encoding, bytes as they are, os.PathLike through its path).
struct Path {
  // Stays null until convertPath succeeds. The destructor also covers a parse that fails after the
  // path was converted, for instance because a later argument is missing.
  PyObject* bytes = nullptr;  // owned
  ~Path() { Py_XDECREF(bytes); }
  // The pointer is into the bytes object, so it is valid only after a successful conversion and
  // while this Path lives.
  const char* name() const { return PyBytes_AS_STRING(bytes); }
  size_t length() const { return static_cast<size_t>(PyBytes_GET_SIZE(bytes)); }
};

// Called by the argument parser through "O&". The converter sets the error itself, and it refuses
// a name with a zero byte inside, so name() can be used as a C string.
bool convertPath(PyObject* argument, Path* path) {
  return PyUnicode_FSConverter(argument, &path->bytes) != 0;
}

// Many paths, converted up front so that threads read their bytes alone.
struct Paths {
  std::vector<PyObject*> owned;
  // Dropping references needs the interpreter's lock, so a Paths object must not be destroyed
  // inside a section that has released it.
  ~Paths() {
    for (PyObject* bytes : owned) Py_DECREF(bytes);
  }
  size_t size() const { return owned.size(); }
  // Reads the object without touching its reference count, which is what lets threads call it
  // without the lock, as long as `owned` does not change meanwhile.
  const char* name(size_t index) const { return PyBytes_AS_STRING(owned[index]); }
  size_t length(size_t index) const {
    return static_cast<size_t>(PyBytes_GET_SIZE(owned[index]));
  }
};

// str and bytes are iterable themselves: without this test "ab" would be taken for the two paths
// "a" and "b".
bool isOnePath(PyObject* argument) {
  return PyUnicode_Check(argument) || PyBytes_Check(argument) ||
         PyObject_HasAttrString(argument, "__fspath__");
}

bool convertPaths(PyObject* argument, Paths* paths) {
  if (isOnePath(argument)) {
    PyErr_SetString(PyExc_TypeError,
                    "paths must be an iterable of paths, not one path");
    return false;
  }
  PyObject* iterator = PyObject_GetIter(argument);
  if (iterator == nullptr) return false;
  PyObject* item;
  // PyIter_Next gives null both at the end and when the iterator raised; the error test at the end
  // of the function tells the two apart.
  while ((item = PyIter_Next(iterator)) != nullptr) {
    PyObject* bytes = nullptr;
    int converted = PyUnicode_FSConverter(item, &bytes);
    // The converted bytes have a reference of their own, so the item can go at once, whether or
    // not it was a path.
    Py_DECREF(item);
    if (!converted) break;
    try {
      paths->owned.push_back(bytes);
    } catch (const std::bad_alloc&) {
      // The vector did not take the bytes, so its destructor will not release them. Those already
      // stored are released by Paths.
      Py_DECREF(bytes);
      PyErr_NoMemory();
      break;
    }
  }
  Py_DECREF(iterator);
  // The loop ends in three ways: the items ran out, the iterator or a conversion raised, or memory
  // ran out. Only the first leaves no error set.
  return !PyErr_Occurred();
}

// jobs: None for one thread per processor, else an int of at least 1.
bool convertJobs(PyObject* argument, int* jobs) {
  if (argument == nullptr || argument == Py_None) {
    *jobs = defaultJobs();
    return true;
  }
  // bool is a subclass of int in Python, so True passes this test and means one thread.
  if (!PyLong_Check(argument)) {
    PyErr_Format(PyExc_TypeError, "jobs must be an int or None, not %.100s",
                 Py_TYPE(argument)->tp_name);
    return false;
  }
  // -1 is both a possible value and the sign of an error, hence the extra test. A real -1 or 0
  // goes on to the ValueError, a number too large for long raises OverflowError, and 5000 is cut
  // to 1024.
  long value = PyLong_AsLong(argument);
  if (value == -1 && PyErr_Occurred()) return false;
  if (value < 1) {
    PyErr_SetString(PyExc_ValueError, "jobs must be at least 1");
    return false;
  }
  *jobs = value > 1024 ? 1024 : static_cast<int>(value);
  return true;
}

// file_size: None for unknown (-1), else an int of at least 0.
bool convertFileSize(PyObject* argument, long long* size) {
  *size = -1;
  if (argument == nullptr || argument == Py_None) return true;
  if (!PyLong_Check(argument)) {
    PyErr_Format(PyExc_TypeError,
                 "file_size must be an int or None, not %.100s",
                 Py_TYPE(argument)->tp_name);
    return false;
  }
  *size = PyLong_AsLongLong(argument);
  // Only a conversion that failed leaves an error set; a -1 the caller passed falls through to the
  // ValueError, so it cannot be mistaken for "unknown".
  if (*size == -1 && PyErr_Occurred()) return false;
  if (*size < 0) {
    PyErr_SetString(PyExc_ValueError, "file_size must not be negative");
    return false;
  }
  return true;
}

// ---- Buffers ----------------------------------------------------------

// The facts of bytes that are all the caller has of the file: a header cut
// short is the verdict a file of that length gets, never NEED_MORE.
void inspectWhole(const char* data, size_t length, long long fileSize,
                  pixdim_facts* facts) {
  long long size = fileSize >= 0 ? fileSize : static_cast<long long>(length);
  // With 100 bytes of data and a file_size of 5000, a header cut short gives NEED_MORE, as more
  // bytes exist. The second call names 100 as the length, so the library has to judge the header
  // as it stands.
  if (pixdim_inspect(data, length, size, facts, nullptr) == PIXDIM_NEED_MORE)
    pixdim_inspect(data, length, static_cast<long long>(length), facts, nullptr);
  // The length of the data says nothing about the length of the file here, so the size and the
  // ratio drawn from it are withdrawn and show as None.
  if (fileSize < 0) {
    facts->bytes = -1;
    facts->has_ratio = 0;
  } else {
    // Puts back the length the caller gave, since the second inspection was told only the length
    // of the data.
    facts->bytes = fileSize;
  }
}

// ---- Streams ----------------------------------------------------------

constexpr size_t firstRead = 64 * 1024;
constexpr size_t readMargin = 64 * 1024;  // past what NEED_MORE asks for

// A call of a method with the error it raised cleared; a new reference or
// null.
PyObject* callQuietly(PyObject* object, const char* method, const char* format,
                      long long a = 0, long long b = 0) {
  // A null `format` calls the method without arguments, and `a` and `b` are then unused; "(LL)"
  // passes both as integers.
  PyObject* result = PyObject_CallMethod(object, method, format, a, b);
  if (result == nullptr) PyErr_Clear();
  return result;
}

// Takes over the caller's reference and accepts null, so the result of callQuietly can be passed
// in directly.
long long integerQuietly(PyObject* value) {
  if (value == nullptr || !PyLong_Check(value)) {
    Py_XDECREF(value);
    return -1;
  }
  long long number = PyLong_AsLongLong(value);
  Py_DECREF(value);
  // -1 may mean an overflow or a real -1. Both are returned as -1, and clearing does nothing where
  // no error is set.
  if (number == -1) PyErr_Clear();
  return number;
}

bool saysNotSeekable(PyObject* stream) {
  // A stream without a seekable() method has not said no, so remainingSize still tries to seek.
  if (!PyObject_HasAttrString(stream, "seekable")) return false;
  PyObject* answer = callQuietly(stream, "seekable", nullptr);
  // A seekable() that raises counts as a no, as does an answer whose truth cannot be told.
  if (answer == nullptr) return true;
  int seekable = PyObject_IsTrue(answer);
  Py_DECREF(answer);
  if (seekable < 0) PyErr_Clear();
  return seekable != 1;
}

// The bytes from the stream's position to its end: its `size` (fsspec's
// files know it) less the position, else by a seek to the end and back;
// -1 where neither tells.  Never raises.
long long remainingSize(PyObject* stream) {
  // -1 where tell() fails or gives no integer. The size attribute may still serve then, but no
  // seek is tried.
  long long position = integerQuietly(callQuietly(stream, "tell", nullptr));
  long long size = -1;
  if (PyObject_HasAttrString(stream, "size")) {
    PyObject* attribute = PyObject_GetAttrString(stream, "size");
    if (attribute == nullptr) PyErr_Clear();
    // integerQuietly drops the reference itself, so only the other branch does. A size that is
    // None or a method is ignored, and the seek below gets its turn.
    if (attribute != nullptr && PyLong_Check(attribute))
      size = integerQuietly(attribute);
    else
      Py_XDECREF(attribute);
  }
  // The position must be known before seeking to the end, or there would be no way back to the
  // bytes that are still to be read.
  if (size < 0 && position >= 0 && !saysNotSeekable(stream)) {
    PyObject* moved = callQuietly(stream, "seek", "(LL)", 0, 2);
    if (moved != nullptr) {
      Py_DECREF(moved);
      size = integerQuietly(callQuietly(stream, "tell", nullptr));
      PyObject* back = callQuietly(stream, "seek", "(LL)", position, 0);
      if (back == nullptr) return -1;  // the position is lost: read nothing
      Py_DECREF(back);
    }
  }
  if (size < 0) return -1;
  // A size of 1000 at position 200 leaves 800; at position 1200, past the end, it leaves 0 and not
  // a negative number, which would mean unknown.
  if (position > 0) size = size > position ? size - position : 0;
  return size;
}

// Appends what one read(count) gives; false with an error set.  *ended
// where it gave nothing (the end of the stream).
bool readInto(PyObject* stream, size_t count, std::string* data, bool* ended) {
  PyObject* chunk = PyObject_CallMethod(stream, "read", "n",
                                        static_cast<Py_ssize_t>(count));
  if (chunk == nullptr) return false;
  *ended = true;
  // This counts as the end, with *ended left true, so that inspectStream does not keep asking a
  // stream that has nothing ready.
  if (chunk == Py_None) {  // a non-blocking stream with nothing to give
    Py_DECREF(chunk);
    return true;
  }
  Py_buffer view;
  // Any object with a plain buffer will do, such as bytes, bytearray or memoryview. A str has
  // none, so a file opened in text mode ends here with a TypeError.
  if (PyObject_GetBuffer(chunk, &view, PyBUF_SIMPLE) != 0) {
    Py_DECREF(chunk);
    PyErr_Format(PyExc_TypeError, "read() must return bytes, not %.100s",
                 Py_TYPE(chunk)->tp_name);
    return false;
  }
  bool appended = true;
  try {
    data->append(static_cast<const char*>(view.buf),
                 static_cast<size_t>(view.len));
  } catch (const std::exception&) {
    appended = false;
    PyErr_NoMemory();
  }
  *ended = view.len == 0;
  // The bytes are copied into `data` by now, so the view and the chunk can go. A read shorter than
  // asked is not the end; only an empty one is.
  PyBuffer_Release(&view);
  Py_DECREF(chunk);
  return appended;
}

// Reads the stream from its position, as little as the header needs: 64
// KiB first, then what the library asks for and a margin, so that the
// header of a camera file costs one or two reads.  False with an error
// set where the stream raised.
bool inspectStream(PyObject* stream, long long fileSize, pixdim_facts* facts) {
  if (!PyObject_HasAttrString(stream, "read")) {
    PyErr_Format(PyExc_TypeError,
                 "f must be a binary file object with read(), not %.100s",
                 Py_TYPE(stream)->tp_name);
    return false;
  }
  // A length given by the caller wins, and then the stream is asked for neither its position nor
  // its size. The result may still be -1, for unknown.
  long long size = fileSize >= 0 ? fileSize : remainingSize(stream);
  std::string data;
  size_t want = firstRead;
  for (;;) {
    // Never asks past a known end: with a size of 100000 and 65536 bytes held, the next read is at
    // most 34464. With an unknown size `want` stays as it is.
    if (size >= 0 && static_cast<unsigned long long>(size) - data.size() < want)
      want = static_cast<size_t>(size) - data.size();
    // Nothing is left to read where the known length is already held, or is 0. The bytes are then
    // still inspected, without a read.
    bool ended = want == 0;
    if (want > 0 && !readInto(stream, want, &data, &ended)) return false;
    size_t needed = 0;
    // Each round inspects everything read so far from its first byte, not just the new chunk, so
    // `data` has to keep it all.
    int status = pixdim_inspect(data.data(), data.size(), size, facts, &needed);
    if (status != PIXDIM_NEED_MORE) return true;
    // A stream that promised 5000 bytes but gave 300 gets the verdict of a 300-byte file, with
    // "bytes" still 5000.
    if (ended) {  // the stream ended before the length it gave
      inspectWhole(data.data(), data.size(), size, facts);
      return true;
    }
    // `needed` counts from the start of the data. With 200000 needed and 65536 held, 134464 are
    // missing, and the margin makes the next read 200000.
    want = needed - data.size() + readMargin;
  }
}

// ---- The module's functions ----------------------------------------------

PyObject* inspect(PyObject*, PyObject* args, PyObject* kwargs) {
  static const char* keywords[] = {"data", "file_size", nullptr};
  PyObject* data;
  // Left out, the argument stays None, so leaving out file_size and passing None take the same
  // path.
  PyObject* sizeArgument = Py_None;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|O:inspect",
                                   const_cast<char**>(keywords), &data,
                                   &sizeArgument))
    return nullptr;
  long long fileSize;
  // Checked before the buffer is taken, so a wrong size can return without a view to release.
  if (!convertFileSize(sizeArgument, &fileSize)) return nullptr;
  Py_buffer view;
  if (PyObject_GetBuffer(data, &view, PyBUF_SIMPLE) != 0) {
    PyErr_Clear();
    PyErr_Format(PyExc_TypeError,
                 "data must be a bytes-like object, not %.100s",
                 Py_TYPE(data)->tp_name);
    return nullptr;
  }
  pixdim_facts facts;
  inspectWhole(static_cast<const char*>(view.buf),
               static_cast<size_t>(view.len), fileSize, &facts);
  PyBuffer_Release(&view);
  return factsDict(facts, nullptr, 0);
}

PyObject* inspectFile(PyObject*, PyObject* args, PyObject* kwargs) {
  static const char* keywords[] = {"path", nullptr};
  // Declared before the parsing, so that every return from here on releases the converted path.
  Path path;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O&:inspect_file",
                                   const_cast<char**>(keywords), convertPath,
                                   &path))
    return nullptr;
  pixdim_facts facts;
  // No Python object may be changed until the lock is back. The name is only read, and `path`
  // keeps its bytes alive. A file that cannot be read raises nothing here; the facts carry its
  // error.
  Py_BEGIN_ALLOW_THREADS
  pixdim_inspect_file(path.name(), &facts);
  Py_END_ALLOW_THREADS
  return factsDict(facts, path.name(), path.length());
}

// Paths and jobs of inspect_files and record_lines.
bool parsePaths(PyObject* args, PyObject* kwargs, const char* format,
                Paths* paths, int* jobs) {
  // jobs is checked before the paths are converted, so a wrong value does not use up a generator
  // passed as `paths`.
  static const char* keywords[] = {"paths", "jobs", nullptr};
  PyObject* pathsArgument;
  PyObject* jobsArgument = Py_None;
  return PyArg_ParseTupleAndKeywords(args, kwargs, format,
                                     const_cast<char**>(keywords),
                                     &pathsArgument, &jobsArgument) &&
         convertJobs(jobsArgument, jobs) && convertPaths(pathsArgument, paths);
}

// The facts of a few thousand files at a time: while the calling thread
// makes the dicts of one batch, other threads read the next, and a long
// list keeps no more than two batches of records beside its dicts.
constexpr size_t batchSize = 2048;

// A run of paths from `first` on: facts[i] belongs to path first + i. `facts` keeps its full size,
// so in the last batch only its first `count` elements count.
struct Batch {
  size_t first = 0;
  size_t count = 0;
  std::vector<pixdim_facts> facts;
};

void readBatch(const Paths* paths, int jobs, Batch* batch) {
  // Runs without the lock, so it touches only the path bytes and the facts. Each index writes its
  // own element, and the threads need no lock among themselves.
  forEachIndex(batch->count, jobs, [paths, batch](size_t index) {
    pixdim_inspect_file(paths->name(batch->first + index), &batch->facts[index]);
  });
}

// Reads the batch on a thread of its own; false where none could be
// started, and then the caller reads it.
bool startReading(const Paths* paths, int jobs, Batch* batch,
                  std::thread* reader) {
  // The thread keeps the pointers it is given, so `paths` and `batch` must outlive it and stay
  // unchanged until it is joined.
  try {
    *reader = std::thread(readBatch, paths, jobs, batch);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool putDicts(const Batch& batch, const Paths& paths, PyObject* list) {
  for (size_t index = 0; index < batch.count; ++index) {
    size_t at = batch.first + index;
    PyObject* dict = factsDict(batch.facts[index], paths.name(at), paths.length(at));
    if (dict == nullptr) return false;
    // PyList_SET_ITEM takes over the reference and does not release what the slot held, which
    // suits a new list whose slots are still empty. After a failure the unfilled slots stay null,
    // and dropping the list copes with that.
    PyList_SET_ITEM(list, static_cast<Py_ssize_t>(at), dict);
  }
  return true;
}

PyObject* inspectFiles(PyObject*, PyObject* args, PyObject* kwargs) {
  Paths paths;
  int jobs;
  if (!parsePaths(args, kwargs, "O|O:inspect_files", &paths, &jobs))
    return nullptr;
  size_t total = paths.size();
  PyObject* list = PyList_New(static_cast<Py_ssize_t>(total));
  // One return serves two cases: null with the error set, or the finished empty list for no paths.
  if (list == nullptr || total == 0) return list;
  Batch batches[2];
  try {
    // Both batches get their memory before any thread runs, and they are reused to the end, so no
    // later step has to grow them.
    for (Batch& batch : batches) batch.facts.resize(total < batchSize ? total : batchSize);
  } catch (const std::bad_alloc&) {
    Py_DECREF(list);
    return PyErr_NoMemory();
  }
  // With 5000 paths the batches start at 0, 2048 and 4096 and hold 2048, 2048 and 904.
  auto place = [total](Batch* batch, size_t first) {
    batch->first = first;
    batch->count = total - first < batchSize ? total - first : batchSize;
  };
  // There are no dicts to make yet, so the calling thread reads the first batch itself, with the
  // lock released.
  place(&batches[0], 0);
  Py_BEGIN_ALLOW_THREADS
  readBatch(&paths, jobs, &batches[0]);
  Py_END_ALLOW_THREADS
  for (int current = 0;; current ^= 1) {
    const Batch& read = batches[current];
    Batch* next = &batches[current ^ 1];
    size_t nextFirst = read.first + read.count;
    bool more = nextFirst < total;
    std::thread reader;
    bool reading = false;
    if (more) {
      // The other batch can be overwritten: its records became dicts in the round before, or it
      // has not been used yet.
      place(next, nextFirst);
      reading = startReading(&paths, jobs, next, &reader);
    }
    // Makes dicts under the lock while the reader fills the other batch without it. A failure is
    // only noted here, because the reader must be joined first.
    bool made = putDicts(read, paths, list);
    // The lock is released for the wait so that other Python threads can run. If no thread could
    // be started, the next batch is read here instead.
    if (more) {
      Py_BEGIN_ALLOW_THREADS
      if (reading)
        reader.join();
      else
        readBatch(&paths, jobs, next);
      Py_END_ALLOW_THREADS
    }
    // Returning before the join would destroy a running std::thread, which ends the process, and
    // the reader would go on writing into batches that are gone.
    if (!made) {
      Py_DECREF(list);
      return nullptr;
    }
    if (!more) return list;
  }
}

PyObject* inspectStreamFunction(PyObject*, PyObject* args, PyObject* kwargs) {
  static const char* keywords[] = {"f", "file_size", nullptr};
  PyObject* stream;
  PyObject* sizeArgument = Py_None;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|O:inspect_stream",
                                   const_cast<char**>(keywords), &stream,
                                   &sizeArgument))
    return nullptr;
  long long fileSize;
  pixdim_facts facts;
  // The size is checked first, so a wrong one leaves the stream unread. The lock stays held
  // throughout, as reading the stream calls Python methods.
  if (!convertFileSize(sizeArgument, &fileSize) ||
      !inspectStream(stream, fileSize, &facts))
    return nullptr;
  return factsDict(facts, nullptr, 0);
}

// The record lines of many files, one bytes object, read on threads; each
// thread builds the lines of the files it read.
PyObject* recordLines(PyObject*, PyObject* args, PyObject* kwargs) {
  Paths paths;
  int jobs;
  if (!parsePaths(args, kwargs, "O|O:record_lines", &paths, &jobs))
    return nullptr;
  // One string per path: each thread writes only the line of its own index, and the output keeps
  // the order of the paths whichever file is done first.
  std::vector<std::string> lines;
  try {
    lines.resize(paths.size());
  } catch (const std::bad_alloc&) {
    return PyErr_NoMemory();
  }
  // A Python error can be set only with the lock held, so the threads just raise this flag and it
  // becomes a MemoryError once the lock is back.
  std::atomic<bool> outOfMemory{false};
  std::string text;
  Py_BEGIN_ALLOW_THREADS
  forEachIndex(paths.size(), jobs, [&](size_t index) {
    pixdim_facts facts;
    pixdim_inspect_file(paths.name(index), &facts);
    try {
      appendRecordLine(&lines[index], paths.name(index), paths.length(index),
                       facts);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;  // any one thread's word is enough
    }
  });
  // The lines are joined while the lock is still released. An exception must be caught here, or it
  // would skip the macro that takes the lock back.
  try {
    size_t total = 0;
    for (const std::string& line : lines) total += line.size();
    // The exact total is reserved first, so the appends below do not move the text again and
    // again.
    text.reserve(total);
    for (std::string& line : lines) {
      text += line;
      // Swapping with an empty string frees the line's memory at once, where clear() could keep
      // it, so the copied lines do not pile up beside the full text.
      std::string().swap(line);
    }
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  }
  Py_END_ALLOW_THREADS
  if (outOfMemory) return PyErr_NoMemory();
  return recordBytes(text);
}

PyObject* streamRecordLine(PyObject*, PyObject* args, PyObject* kwargs) {
  static const char* keywords[] = {"name", "f", "file_size", nullptr};
  Path name;
  PyObject* stream;
  PyObject* sizeArgument = Py_None;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O&O|O:stream_record_line",
                                   const_cast<char**>(keywords), convertPath,
                                   &name, &stream, &sizeArgument))
    return nullptr;
  long long fileSize;
  pixdim_facts facts;
  if (!convertFileSize(sizeArgument, &fileSize) ||
      !inspectStream(stream, fileSize, &facts))
    return nullptr;
  std::string line;
  appendRecordLine(&line, name.name(), name.length(), facts);
  return recordBytes(line);
}

PyObject* errorRecordLine(PyObject*, PyObject* args, PyObject* kwargs) {
  static const char* keywords[] = {"name", "error", nullptr};
  Path name;
  const char* error;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O&s:error_record_line",
                                   const_cast<char**>(keywords), convertPath,
                                   &name, &error))
    return nullptr;
  // The two names accepted are mapped to the library's error kinds; any other text gives -1, which
  // the test below turns into a ValueError.
  int kind = strcmp(error, "missing") == 0        ? PIXDIM_MISSING
             : strcmp(error, "inaccessible") == 0 ? PIXDIM_INACCESSIBLE
                                                  : -1;
  if (kind < 0) {
    PyErr_SetString(PyExc_ValueError,
                    "error must be \"missing\" or \"inaccessible\"");
    return nullptr;
  }
  std::string line;
  // No file is opened: the facts come from the error kind alone, and the name need not exist.
  appendRecordLine(&line, name.name(), name.length(), errorFacts(kind));
  return recordBytes(line);
}

PyObject* programTextFunction(PyObject*, PyObject* argument) {
  // METH_O passes the argument itself and not a tuple, so its type has to be checked by hand. A
  // str is refused, because the text is worked out from the stored bytes.
  if (!PyBytes_Check(argument)) {
    PyErr_Format(PyExc_TypeError, "name must be bytes, not %.100s",
                 Py_TYPE(argument)->tp_name);
    return nullptr;
  }
  std::string text;
  if (!programText(PyBytes_AS_STRING(argument),
                   static_cast<size_t>(PyBytes_GET_SIZE(argument)), &text))
    return PyErr_NoMemory();
  // Returned as bytes and not str, since the text is in code page 932 and not in UTF-8.
  return recordBytes(text);
}

PyObject* version(PyObject*, PyObject*) {
  return PyUnicode_FromString(pixdim_version());
}

// These functions take three parameters where PyCFunction has two; METH_KEYWORDS in the table
// makes Python call them with all three. Every function with keywords therefore needs both this
// macro and that flag. The step through void (*)() keeps compilers from warning about the cast.
#define KEYWORDS(function) reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function))

// Python keeps pointing into this table while the module lives, so it has to be static, and the
// null entry at its end marks where it stops.
PyMethodDef methods[] = {
    {"inspect", KEYWORDS(inspect), METH_VARARGS | METH_KEYWORDS,
     "inspect(data, file_size=None) -> dict\n\n"
     "The facts of a JPEG file whose bytes, or leading bytes, are `data`\n"
     "(any bytes-like object), with the keys and values of a --json record\n"
     "less \"file\".  `file_size` is the whole file's length; without it\n"
     "\"bytes\" and \"ratio\" are None.  A header cut short is \"unreadable\"."},
    {"inspect_file", KEYWORDS(inspectFile), METH_VARARGS | METH_KEYWORDS,
     "inspect_file(path) -> dict\n\n"
     "The facts of the file at `path` (str, bytes or os.PathLike), read\n"
     "from its header alone, as the record --json writes for it: a missing\n"
     "or unreadable path gives the record's \"error\" and \"message\"."},
    {"inspect_files", KEYWORDS(inspectFiles), METH_VARARGS | METH_KEYWORDS,
     "inspect_files(paths, jobs=None) -> list[dict]\n\n"
     "inspect_file of every path, in order, read on `jobs` threads (one per\n"
     "processor by default) without the interpreter's lock."},
    {"inspect_stream", KEYWORDS(inspectStreamFunction),
     METH_VARARGS | METH_KEYWORDS,
     "inspect_stream(f, file_size=None) -> dict\n\n"
     "The facts of the JPEG file that a binary file object holds from its\n"
     "position on, read through f.read() as far as the header needs: 64 KiB\n"
     "first, then what is missing and a margin.  The length is `file_size`,\n"
     "else f.size (fsspec's files), else found by seeking to the end;\n"
     "where none tells, \"bytes\" and \"ratio\" are None.  Errors that f's\n"
     "methods raise are raised."},
    {"record_lines", KEYWORDS(recordLines), METH_VARARGS | METH_KEYWORDS,
     "record_lines(paths, jobs=None) -> bytes\n\n"
     "The --json record lines of the files, in order, as one UTF-8 text."},
    {"stream_record_line", KEYWORDS(streamRecordLine),
     METH_VARARGS | METH_KEYWORDS,
     "stream_record_line(name, f, file_size=None) -> bytes\n\n"
     "The --json record line of inspect_stream(f, file_size) for `name`."},
    {"error_record_line", KEYWORDS(errorRecordLine),
     METH_VARARGS | METH_KEYWORDS,
     "error_record_line(name, error) -> bytes\n\n"
     "The --json record line of a name that gave no file: `error` is\n"
     "\"missing\" or \"inaccessible\"."},
    {"program_text", programTextFunction, METH_O,
     "program_text(name) -> bytes\n\n"
     "The code page 932 text by which the program orders a stored name:\n"
     "the locale's characters converted, each one code page 932 lacks and\n"
     "each byte that is no character as \"?\"."},
    {"version", version, METH_NOARGS,
     "version() -> str\n\nThe library's version, \"MAJOR.MINOR\"."},
    {nullptr, nullptr, 0, nullptr}};

// The -1 says that the module keeps its state in globals, here keys and sharedTexts, and so does
// not support sub-interpreters.
PyModuleDef moduleDefinition = {
    PyModuleDef_HEAD_INIT, "pixdim._pixdim",
    "The facts of JPEG files read from their headers alone.", -1, methods,
    nullptr, nullptr, nullptr, nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__pixdim(void) {
  // The keys must exist before any function of the module can be called. Null with the error set
  // makes the import fail.
  if (!makeKeys()) return nullptr;
  return PyModule_Create(&moduleDefinition);
}
